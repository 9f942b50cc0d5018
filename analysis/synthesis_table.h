// TSynthesisTable: the expense synthesis of mode 2 (and of its graph, mode
// 5): one row per category and sub-category of the book with the realised
// amounts of the twelve months before a reference month, their total and
// average over the last N of them, the monthly budget and the deviation.
//
// Rows, in order: the without-category row; the credit total; every credit
// category, each followed by its credit sub-categories in book order; the
// debit total; every debit category with its debit sub-categories; the
// overall total. A sub-category is placed by its own debit flag (a damaged
// tree may give it another kind than its parent's): nothing is left out, and
// every category row is added into the total of its kind.
//
// Slots: slot 1 is the calendar month one year before the reference month,
// slot 12 the month just before it. An operation dated in [first day of the
// reference month one year earlier, first day of the reference month) goes
// to its month's slot; the reference month itself is outside.
//
// Which operations count: those of the included accounts (TAnalysisState),
// only those of the filtered project when a project filter is set, every
// kind but EuroConversion. A Split contributes each of its lines to the
// line's category with the operation's sign; a transfer half carries no
// category (its category field names the other half) and counts without
// category, as does an operation whose category is not in the book.
//
// Currency: when the display currency is the euro or a euro-zone currency,
// the amount of an account of another currency is converted by the currency
// library; a conversion that fails leaves the amount as it is and is counted
// in unconverted(). With any other display currency nothing is converted.
// An amount that is not a finite number (a damaged record) is left out and
// counted in ignored(): the totals never carry a NaN.
//
// The build is one pass over the operations; a slot is found from the day
// number, never by walking the book once per category. Lines of splits are
// read on first use (TXOrvanet).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/synthesis_settings.h"
#include "foundation/kdate.h"

namespace ledgora {

class TAccountRecord;
class TCategoryRecord;
class TDatabase;

enum TSynthesisRowKind : int {
  kRowWithoutCategory = 0,
  kRowCreditTotal = 1,
  kRowDebitTotal = 2,
  kRowOverallTotal = 3,
  kRowCategory = 4,
  kRowSubCategory = 5,
};

struct TSynthesisRow {
  int kind = kRowWithoutCategory;
  TCategoryRecord* category = nullptr;  // kinds 4 and 5
  bool debit = false;
  bool has_subcategories = false;
  std::array<double, 12> realised{};      // slots 1..12, oldest first
  std::array<double, 12> budget_euro{};   // January..December
  std::array<double, 12> budget_franc{};  // January..December
  // The budget in the display currency (see BudgetOf), January..December.
  std::array<double, 12> budget_shown{};
};

enum class TDeviationColour { Neutral, Loss, Excess };
// Neutral when lower <= d <= upper, else Loss for a negative d, Excess for
// a positive one.
TDeviationColour DeviationColour(double deviation, double lower, double upper);

// "Jan" ... "Déc" for month 1..12.
std::string_view MonthAbbreviation(unsigned month);
// "Janvier" ... "Décembre".
std::string_view MonthName(unsigned month);

struct TSynthesisOptions {
  KDate reference;                 // any day of the reference month
  TSynthesisDisplay display = TSynthesisDisplay::Realised;
  int months = 6;                  // N, clamped to 1..12
  std::string currency = "EUR";    // display currency code
  std::uint32_t project = 0;       // 0: every project
};

class TSynthesisTable {
 public:
  // Builds the rows for db with the inclusion flags of state.
  void Build(TDatabase& db, TAnalysisState& state, const TSynthesisOptions& options);
  // Recomputes totals and averages for another N (no walk of the book).
  void SetMonths(int months);
  void SetDisplay(TSynthesisDisplay display) { options_.display = display; }

  const std::vector<TSynthesisRow>& Rows() const { return rows_; }
  const TSynthesisOptions& Options() const { return options_; }
  int Months() const { return options_.months; }
  // The first day of the reference month.
  KDate Reference() const { return reference_; }

  // The calendar month (1..12) and year of a slot 1..12.
  unsigned SlotMonth(int slot) const;
  unsigned SlotYear(int slot) const;
  // "Jan 25" in realised and deviation display, "Jan" in budget display.
  std::string SlotHeader(int slot) const;
  // "Répartition par catégorie (EUR)", "Données du budget (EUR)",
  // "Ecart au budget (EUR)".
  std::string Title() const;

  // The budget of a row for a calendar month 1..12 in the display currency:
  // the franc budget for francs, the euro budget converted for another
  // euro-zone currency, the euro budget otherwise.
  double BudgetOf(const TSynthesisRow& row, unsigned month) const;
  // The value a cell shows in the current display, slot 1..12.
  double Cell(const TSynthesisRow& row, int slot) const;
  // Sum of the cells of slots 13 - N .. 12, and that sum divided by N.
  double Total(const TSynthesisRow& row) const;
  double Average(const TSynthesisRow& row) const;

  // The category path "Cat" or "Cat:Sub" of a row, the row's text otherwise
  // ("Sans catégorie", "Total recettes", "Total dépenses", "Total").
  std::string RowText(const TSynthesisRow& row) const;
  // Row name as the table shows it: the category name, a sub-category's
  // name alone.
  std::string RowName(const TSynthesisRow& row) const;

  // Amounts that could not be converted (counted as they were), amounts
  // left out for not being numbers, budgets read as 0 for the same reason.
  std::size_t Unconverted() const { return unconverted_; }
  std::size_t Ignored() const { return ignored_; }

  // Whether a budget amount may be typed for a row: budget display, a
  // sub-category, or a category without sub-categories.
  bool CanAssign(const TSynthesisRow& row) const;

 private:
  std::vector<TSynthesisRow> rows_;
  TSynthesisOptions options_;
  KDate reference_;
  std::vector<std::string> parent_names_;  // per row: the parent's name of a sub-category
  std::size_t unconverted_ = 0;
  std::size_t ignored_ = 0;
};

}  // namespace ledgora
