// TSituationTable: the financial situation as the table shows it.
//
// Columns: the distinct dates of the stored situation values, collected in
// stored order until the table holds the book's maximum number of
// situations, then kept in increasing order. A date added by the user that
// holds no value yet stays a column of this table until the table is
// destroyed (it is not stored in the book until a value is).
//
// Rows, grouped by agency label: the situation accounts in book order; the
// agency label without trailing spaces is the group key, compared exactly;
// each new key opens a caption row with the label and the next group number
// (1, 2, ...) and closes the previous group with a "Total" row; after the
// last account, its group's "Total" and "Total Général". Grouped by type:
// "Comptes courants" (type 0, group 1), "Emprunts" (2, group 2), "Dépôts"
// (1, group 3), "Autres" (9 and any unknown type, group 4), each followed by
// its accounts in book order and, when it has at least one, a "Total" row;
// "Autres" is left out when empty; then "Total Général".
//
// Cells hold the value converted into the display currency (CellValue).
// Group totals sum the account cells of their group, the grand total all of
// them; a total cell always has a figure, an account cell only when a value
// is stored at that date.
//
// The table points into the book: after any change of the situation
// accounts or values it must be rebuilt before its records are read again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/kdate.h"

namespace ledgora {

class TDatabase;
class TSituationAccountRecord;
class TSituationValueRecord;

enum class TSituationRowKind : int { Caption = 0, Account = 1, GrandTotal = 2, GroupTotal = 3 };

// "PRCFilter": 0 by agency label, non-zero by type.
enum class TSituationGrouping : int { ByAgency = 0, ByType = 1 };

// The bounds of the book's maximum number of situations (options page),
// 365 being the hidden upper bound. A damaged header holding another figure
// is taken as the nearest bound.
inline constexpr std::size_t kMinSituationColumns = 5;
inline constexpr std::size_t kMaxSituationColumns = 365;

struct TSituationRow {
  TSituationRowKind kind = TSituationRowKind::Caption;
  std::string caption;
  int group = 0;
  TSituationAccountRecord* account = nullptr;  // account rows only
  std::string currency;                        // the account's currency
  // One entry per column: the figure in the display currency, none for an
  // account cell without value.
  std::vector<std::optional<double>> cells;
  // Account rows: the stored value of each column, or null.
  std::vector<TSituationValueRecord*> values;
};

class TSituationTable {
 public:
  TSituationTable() = default;

  // Rebuilds columns, rows and cells from the book. Throws TXOrvanet (20905,
  // the book's damage) when a stored value has an invalid date; the table is
  // then empty.
  void Build(TDatabase& db);

  TSituationGrouping Grouping() const { return grouping_; }
  void SetGrouping(TSituationGrouping grouping) { grouping_ = grouping; }
  // The display currency code ("EUR", "FRF", ...).
  const std::string& DisplayCurrency() const { return display_; }
  void SetDisplayCurrency(std::string code);

  const std::vector<KDate>& Columns() const { return columns_; }
  const std::vector<TSituationRow>& Rows() const { return rows_; }
  // The room of the column array: the book's maximum, within the bounds.
  std::size_t Capacity() const { return capacity_; }
  bool Full() const { return columns_.size() >= capacity_; }
  // The column of a date, or none.
  std::optional<std::size_t> ColumnOf(const KDate& date) const;
  // The first account row of a situation account, or none.
  std::optional<std::size_t> RowOf(std::uint32_t account_id) const;

  // A column without value yet, added by the user (kept until the table is
  // destroyed; rebuilds keep it). False when the date is already a column,
  // is invalid, or the table is full.
  bool AddEmptyColumn(const KDate& date);
  // Forgets an empty column (its values are deleted by the caller).
  void ForgetEmptyColumn(const KDate& date);

  // How many times Build ran (the views check they rebuild once per change).
  int Generation() const { return generation_; }
  // How many cells were converted by the currency library since the table
  // was made: a rebuild converts again only the values whose amount, rate,
  // date or currencies changed since the previous build.
  std::uint64_t Conversions() const { return conversions_; }

  // The four rules of a cell: 0 for an amount of 0; the amount itself in the
  // display currency; a currency outside the euro circle (not "EUR"): the
  // amount divided by a positive rate gives euros, converted into the
  // display currency with its decimals, 0 when the rate is not positive; a
  // currency of the euro circle or "EUR": dated before 01/01/1999 as the
  // previous rule, from that date on converted at the fixed parities. A
  // conversion the library refuses, and an amount or rate that is not a
  // finite number, give 0.
  static double CellValue(const TSituationValueRecord& value, const std::string& account_currency,
                          const std::string& display_currency);

 private:
  void BuildRows(TDatabase& db);
  void Totals();

  TSituationGrouping grouping_ = TSituationGrouping::ByAgency;
  std::string display_ = "EUR";
  std::size_t capacity_ = 30;
  std::vector<KDate> columns_;
  std::vector<KDate> empty_columns_;
  std::vector<TSituationRow> rows_;
  int generation_ = 0;
  // The cells of the last build by value identifier, with what they were
  // computed from.
  struct TCellEntry {
    double amount = 0;
    double rate = 0;
    std::uint32_t day = 0;
    std::string currency;
    std::string display;
    double cell = 0;
  };
  std::unordered_map<std::uint32_t, TCellEntry> cells_;
  std::uint64_t conversions_ = 0;
};

// The currencies of the "Devise" list: francs (index 0), euros (1), then
// the other legacy currencies of the euro zone in the library's order; at
// most 31 entries. Each with its plural label.
struct TDisplayCurrency {
  std::string code;
  std::string label;
};
const std::vector<TDisplayCurrency>& SituationDisplayCurrencies();
// The code of an index of that list; an index outside it gives "EUR".
std::string SituationCurrencyOfIndex(long index);
// The index of a code in that list, or none.
std::optional<long> SituationIndexOfCurrency(const std::string& code);

}  // namespace ledgora
