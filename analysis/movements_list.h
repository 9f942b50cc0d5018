// TMovementsList: the movements of several accounts (mode 6), with its sort
// order, its filter, its category and project selection, its display
// currency and its total line.
//
// Settings (section "Setup"; defaults in brackets, also for a stored value
// out of range): "TriRecapCat" sort key 0 account, 1 date, 2 label, 3
// amount, 4 category, 5 project [0]; "ModeTriRecapCat" 1 ascending, 0
// descending [1]; the filter under the recap keys of TGeneralFilter
// ("FiltreActifRecapCat", "DateInfRecapCat", ...); "RecapCatDisplay" the
// display currency as an index of DisplayCurrencies() [1, euros];
// "ShowCatColRecapCat" [1].
//
// Building: every operation of every included account is examined; a split
// contributes each of its lines with the line's category and its amount
// (the operation's sign applied to the line's magnitude); with a category
// selection only the rows of a chosen category remain, with a project
// filter only the operations of that project; with the filter active, the
// dates outside its bounds, the amounts outside its bounds and the labels
// without its fragment are left out. The counter-value of each amount is
// computed by the currency library into the display currency; one that
// cannot be computed is left empty and the total, the sum of the
// counter-values, says how many it leaves out. Lines of splits are read on
// first use (TXOrvanet).
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "foundation/kdate.h"
#include "operations/general_filter.h"

namespace ledgora {

class TAccountRecord;
class TAnalysisState;
class TDatabase;
class TOperationRecord;

enum class TMovementSortKey : int {
  Account = 0,
  Date = 1,
  Label = 2,
  Amount = 3,
  Category = 4,
  Project = 5,
};

// The columns, in order, with their initial widths.
enum class TMovementColumn : int {
  Account = 0,
  Date,
  Category,
  Project,
  Label,
  Pointed,
  Amount,
  CounterValue,
};
inline constexpr int kMovementColumnCount = 8;
int MovementColumnWidth(TMovementColumn column);
// The sort key of a column; none for "P" and the counter-value column.
std::optional<TMovementSortKey> SortKeyOfColumn(TMovementColumn column);

struct TMovementsSettings {
  TMovementSortKey sort = TMovementSortKey::Account;
  bool ascending = true;
  TGeneralFilter filter;
  long currency_index = 1;
  bool show_category = true;

  static TMovementsSettings Load();
  // "TriRecapCat" and "ModeTriRecapCat".
  void SaveSort() const;
  // The sort after a click on a column header: the sorted column reverses
  // the direction, another one sorts ascending; both are written. False for
  // a column that does not sort.
  bool ClickColumn(TMovementColumn column);
  std::string CurrencyCode() const;
};

struct TMovementRow {
  TAccountRecord* account = nullptr;
  TOperationRecord* op = nullptr;
  std::uint32_t category = 0;  // the line's category for a split line
  double amount = 0;           // in the account's currency
  std::optional<double> counter_value;
  std::string label;
};

// What the window was opened on, and the categories chosen.
struct TMovementsSelection {
  std::uint32_t opened_category = 0;  // "Mouvements liés à la catégorie [%s]"
  std::set<std::uint32_t> categories;  // empty: all
  std::uint32_t project = 0;           // 0: all projects
};

class TMovementsList {
 public:
  void Build(TDatabase& db, TAnalysisState& state, const TMovementsSelection& selection,
             const TMovementsSettings& settings);
  // Sorts the rows by the settings' key and direction (ties keep the book
  // order).
  void Sort(const TMovementsSettings& settings);

  const std::vector<TMovementRow>& Rows() const { return rows_; }
  double Total() const { return total_; }
  std::size_t Unconverted() const { return unconverted_; }
  std::size_t Ignored() const { return ignored_; }

  // "Mouvements liés à la catégorie [%s]", "Liste des mouvements
  // multi-comptes (toutes catégories)" or "(multi-catégories)".
  std::string Title() const { return title_; }
  // "Toutes les catégories", "Catégories multiples" or the category's text,
  // then " - " and the project's label or "Tous projets".
  std::string SelectionText() const { return selection_text_; }
  // The filter's dates and amounts and " - %i opération%s".
  std::string Description() const { return description_; }
  // "Total : " and the total in the display currency.
  std::string TotalText() const;

  // The texts of a row's columns.
  std::string CategoryText(const TMovementRow& row) const;
  std::string ProjectText(const TMovementRow& row) const;

 private:
  const TDatabase* db_ = nullptr;
  std::vector<TMovementRow> rows_;
  double total_ = 0;
  std::size_t unconverted_ = 0;
  std::size_t ignored_ = 0;
  std::string currency_;
  std::string title_;
  std::string selection_text_;
  std::string description_;
};

// The filter part of the description: "Toutes dates", "Depuis le ...",
// "Jusqu'au ...", "Entre le ... et le ..."; then ", tous montants",
// ", montants inférieurs à %s", ", montants supérieurs à %s" or
// ", montants entre %s et %s". An inactive filter is described as none.
std::string FilterDescription(const TGeneralFilter& filter);
// " - %i opération%s".
std::string CountText(std::size_t count);

}  // namespace ledgora
