/*
 * Builds the expense synthesis: a "Divers" row, a credit block and a debit block of category and
 * subcategory rows each headed by its total, and an overall total, over twelve monthly slots that
 * end with the month before the reference month. Build runs four phases in order: it creates the
 * rows, makes one pass over the operations of the included accounts, adds up the block and overall
 * totals, and finally fills the budget in the display currency. It must run before any accessor is
 * used. The accessors then derive cells, totals and averages from the stored realised and budget
 * arrays according to the display mode. Amounts that are not finite are counted and left out, and
 * refused conversions are counted and kept unconverted.
 */
#include "analysis/synthesis_table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "foundation/nocase.h"
#include "operations/classification.h"
#include "operations/counter_values.h"
#include "storage/database.h"

namespace ledgora {

namespace {

// Category identifier to row index: a flat table for the identifiers a book
// usually has, a hash map beyond.
class TRowIndex {
 public:
  // Identifiers below 65536 go into a vector that grows on demand, with the gaps filled by kNone;
  // larger ones go into the hash map.
  void Add(std::uint32_t id, std::size_t row) {
    if (id < kFlatLimit) {
      if (flat_.size() <= id) flat_.resize(id + 1, kNone);
      flat_[id] = row;
    } else {
      map_[id] = row;
    }
  }
  std::size_t Find(std::uint32_t id) const {
    // The vector only grows for identifiers below the limit, so an identifier inside it is never
    // also in the map, and a small one beyond it was never added.
    if (id < flat_.size()) return flat_[id];
    if (id < kFlatLimit) return kNone;
    auto it = map_.find(id);
    return it == map_.end() ? kNone : it->second;
  }
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

 private:
  static constexpr std::uint32_t kFlatLimit = 1u << 16;
  std::vector<std::size_t> flat_;
  std::unordered_map<std::uint32_t, std::size_t> map_;
};

// Conversions of one build, remembered by amount: a book repeats its
// amounts, and each conversion goes through the exact decimal arithmetic.
class TConversionCache {
 public:
  explicit TConversionCache(std::string target) : target_(std::move(target)) {}
  // Keyed by the bit pattern of the amount for each source currency, so 0.0 and -0.0 are separate
  // entries. A refusal (none) is cached too and is not retried within the build.
  std::optional<double> Convert(double amount, const std::string& from) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &amount, sizeof bits);
    auto& per_currency = cache_[from];
    auto it = per_currency.find(bits);
    if (it != per_currency.end()) return it->second;
    std::optional<double> result = ConvertAmount(amount, from, target_);
    per_currency.emplace(bits, result);
    return result;
  }

 private:
  std::string target_;
  std::unordered_map<std::string, std::unordered_map<std::uint64_t, std::optional<double>>> cache_;
};

// Replaces a non-finite value with 0 and counts it in the caller's counter.
double Finite(double value, std::size_t& ignored) {
  if (std::isfinite(value)) return value;
  ++ignored;
  return 0;
}

}  // namespace

// The band includes both bounds: with -0.10 and 0.10, a deviation of -0.10 is neutral, -0.11 is a
// loss and 0.2 is an excess.
TDeviationColour DeviationColour(double deviation, double lower, double upper) {
  if (deviation >= lower && deviation <= upper) return TDeviationColour::Neutral;
  // A deviation that is not a number is drawn neutral: it says nothing.
  if (!(deviation == deviation)) return TDeviationColour::Neutral;
  return deviation < 0 ? TDeviationColour::Loss : TDeviationColour::Excess;
}

// The tables are indexed by the month itself (1 to 12); any other month gives an empty view.
std::string_view MonthAbbreviation(unsigned month) {
  return month >= 1 && month <= 12 ? kMonthAbbreviations[month] : std::string_view();
}

std::string_view MonthName(unsigned month) {
  return month >= 1 && month <= 12 ? kMonthNames[month] : std::string_view();
}

void TSynthesisTable::Build(TDatabase& db, TAnalysisState& state,
                            const TSynthesisOptions& options) {
  // The options are copied with the month count clamped and the counters are reset, so every build
  // starts from nothing.
  options_ = options;
  options_.months = ClampMonths(options.months);
  rows_.clear();
  parent_names_.clear();
  unconverted_ = 0;
  ignored_ = 0;

  // The reference month: its first day; an invalid date means this month.
  KDate ref = options.reference.IsValid() ? options.reference : KDate::Today();
  // Slots are measured from the first day of the reference month.
  reference_ = KDate(1, ref.Month(), ref.Year());
  const unsigned ref_month = reference_.Month();
  const unsigned ref_year = reference_.Year();
  // Slot boundaries: the first day of each slot's month, then the reference.
  std::array<std::uint32_t, 13> bounds{};
  for (int i = 0; i < 12; ++i) {
    unsigned m = ref_month + static_cast<unsigned>(i);  // slot i+1 is ref_month + i, a year back
    unsigned y = ref_year - 1;
    if (m > 12) {
      m -= 12;
      ++y;
    }
    bounds[static_cast<std::size_t>(i)] = KDate::ToDayNumber(m, 1, y);
  }
  // The end bound is exclusive. For a reference in March 2024 the slots run from March 2023 to
  // February 2024, and the reference month itself is left out.
  bounds[12] = reference_.DayNumber();

  // Phase 1: the rows, in order.
  TRowIndex index;
  // Budget months that are not finite are counted through a local and then added to ignored_.
  // has_subcategories is set only for top-level rows with a non-empty list. parent_names_ runs
  // parallel to rows_, with an empty name for every row that is not a subcategory.
  auto add_category = [&](TCategoryRecord& c, int kind, const std::string& parent) {
    TSynthesisRow row;
    row.kind = kind;
    row.category = &c;
    row.debit = c.debit != 0;
    const TRecordList* subs = c.SubCategoriesIfAny();
    row.has_subcategories = kind == kRowCategory && subs != nullptr && !subs->Empty();
    std::size_t ignored_budget = 0;
    for (std::size_t m = 0; m < 12; ++m) row.budget_euro[m] = Finite(c.budget[m], ignored_budget);
    ignored_ += ignored_budget;
    row.budget_franc = state.Francs(c);
    for (double& f : row.budget_franc) f = Finite(f, ignored_);
    index.Add(c.id, rows_.size());
    rows_.push_back(row);
    parent_names_.push_back(parent);
  };
  auto add_plain = [&](int kind, bool debit) {
    TSynthesisRow row;
    row.kind = kind;
    row.debit = debit;
    rows_.push_back(row);
    parent_names_.emplace_back();
  };
  // Row 0 is always "Divers": phase 2 falls back to it for an operation without a category or with
  // an unknown one.
  add_plain(kRowWithoutCategory, false);
  std::size_t credit_total = 0;
  std::size_t debit_total = 0;
  // Each block's total row comes before its categories. A subcategory goes by its own debit flag,
  // so it can land in the other block than its parent; it is still listed at its parent's position
  // in that block.
  for (const bool debit : {false, true}) {
    (debit ? debit_total : credit_total) = rows_.size();
    add_plain(debit ? kRowDebitTotal : kRowCreditTotal, debit);
    for (TCategoryRecord& c : db.Categories().Records<TCategoryRecord>()) {
      if ((c.debit != 0) == debit) add_category(c, kRowCategory, {});
      if (const TRecordList* subs = c.SubCategoriesIfAny()) {
        for (TCategoryRecord& s : subs->Records<TCategoryRecord>()) {
          if ((s.debit != 0) == debit) add_category(s, kRowSubCategory, c.name);
        }
      }
    }
  }
  const std::size_t overall = rows_.size();
  add_plain(kRowOverallTotal, false);

  // Phase 2: one pass over the operations of the included accounts.
  const bool converting = IsEuroCompatible(options_.currency);
  TConversionCache cache(options_.currency);
  const std::uint32_t first_day = bounds[0];
  const std::uint32_t end_day = bounds[12];
  for (TAccountRecord& account : db.Accounts().Records<TAccountRecord>()) {
    if (!state.Included(account)) continue;
    const bool convert = converting && !EqualsNoCase(account.currency, options_.currency);
    for (TOperationRecord& op : account.Operations().Records<TOperationRecord>()) {
      const std::uint32_t day = op.date.DayNumber();
      // Operations before the first slot or from the reference month onward are dropped, and so
      // are euro-conversion operations and operations of another project when a project filter is
      // set.
      if (day < first_day || day >= end_day) continue;
      if (op.kind == kOpEuroConversion) continue;
      if (options_.project != 0 && op.project != options_.project) continue;
      // The slot is the last bound at or before the day. For a reference in March 2024, 15
      // February 2024 is past every one of the twelve bounds, so the result is 12 - 1 = 11. The
      // first_day check keeps the result from going below 0.
      const std::size_t slot = static_cast<std::size_t>(
          std::upper_bound(bounds.begin(), bounds.begin() + 12, day) - bounds.begin() - 1);
      // When the library refuses a conversion, the amount is added unconverted and counted in
      // unconverted_. Category 0 and identifiers that have no row go to row 0.
      auto add = [&](std::uint32_t category, double amount) {
        if (!std::isfinite(amount)) {
          ++ignored_;
          return;
        }
        if (convert) {
          if (std::optional<double> converted = cache.Convert(amount, account.currency)) {
            amount = *converted;
          } else {
            ++unconverted_;
          }
        }
        std::size_t row = category != 0 ? index.Find(category) : TRowIndex::kNone;
        if (row == TRowIndex::kNone) row = 0;
        rows_[row].realised[slot] += amount;
      };
      // Each split line takes the sign of its operation: for an operation of -50, a line of 20
      // adds -20 to its category.
      if (op.kind == kOpSplit) {
        const double sign = op.amount < 0 ? -1.0 : 1.0;
        for (TSplitLineRecord& line : db.LoadSplitLines(op).Records<TSplitLineRecord>()) {
          add(line.category, sign * line.amount);
        }
      } else {
        // Transfer halves always go to "Divers", whatever category they carry.
        add(IsTransferHalf(op) ? 0 : op.category, op.amount);
      }
    }
  }

  // Phase 3: the totals of the blocks, slot by slot, budgets month by month.
  for (std::size_t r = 0; r < rows_.size(); ++r) {
    TSynthesisRow& row = rows_[r];
    if (row.kind != kRowCategory && row.kind != kRowSubCategory) continue;
    TSynthesisRow& block = rows_[row.debit ? debit_total : credit_total];
    for (std::size_t i = 0; i < 12; ++i) {
      block.realised[i] += row.realised[i];
      block.budget_euro[i] += row.budget_euro[i];
      block.budget_franc[i] += row.budget_franc[i];
    }
  }
  // The overall total is "Divers" plus both block totals; it must run after the block totals above
  // are complete.
  for (std::size_t part : {std::size_t{0}, credit_total, debit_total}) {
    for (std::size_t i = 0; i < 12; ++i) {
      rows_[overall].realised[i] += rows_[part].realised[i];
      rows_[overall].budget_euro[i] += rows_[part].budget_euro[i];
      rows_[overall].budget_franc[i] += rows_[part].budget_franc[i];
    }
  }

  // Phase 4: the budget in the display currency.
  const bool francs = EqualsNoCase(options_.currency, "FRF");
  const bool other_zone = converting && !francs && !EqualsNoCase(options_.currency, "EUR");
  for (TSynthesisRow& row : rows_) {
    for (std::size_t m = 0; m < 12; ++m) {
      if (francs) {
        row.budget_shown[m] = row.budget_franc[m];
      } else if (other_zone && row.budget_euro[m] != 0) {
        row.budget_shown[m] = ConvertAmount(row.budget_euro[m], "EUR", options_.currency)
                                  .value_or(row.budget_euro[m]);
      } else {
        row.budget_shown[m] = row.budget_euro[m];
      }
    }
  }
}

void TSynthesisTable::SetMonths(int months) {
  options_.months = ClampMonths(months);
}

// For reference March, slot 1 gives (3 + 1 - 2) % 12 + 1 = 3 and slot 12 gives 13 % 12 + 1 = 2.
unsigned TSynthesisTable::SlotMonth(int slot) const {
  return (reference_.Month() + static_cast<unsigned>(slot) - 2) % 12 + 1;
}

// For reference March 2024, slot 1 is in 2023 (month 3), and slot 11 is in 2024 because month 13
// is past 12.
unsigned TSynthesisTable::SlotYear(int slot) const {
  const unsigned month = reference_.Month() + static_cast<unsigned>(slot) - 1;
  return reference_.Year() - 1 + (month > 12 ? 1 : 0);
}

// Budgets belong to calendar months, so the budget display shows the abbreviation alone; the other
// displays add the two-digit year, as in the abbreviation followed by " 23".
std::string TSynthesisTable::SlotHeader(int slot) const {
  const std::string_view abbr = MonthAbbreviation(SlotMonth(slot));
  if (options_.display == TSynthesisDisplay::Budget) return std::string(abbr);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.*s %02u", static_cast<int>(abbr.size()), abbr.data(),
                SlotYear(slot) % 100);
  return buf;
}

std::string TSynthesisTable::Title() const {
  std::string title;
  switch (options_.display) {
    case TSynthesisDisplay::Realised:
      title = "Répartition par catégorie (";
      break;
    case TSynthesisDisplay::Budget:
      title = "Données du budget (";
      break;
    case TSynthesisDisplay::Deviation:
      title = "Ecart au budget (";
      break;
  }
  return title + options_.currency + ")";
}

// Indexed by calendar month, not by slot, so the same budget applies to that month in any year.
double TSynthesisTable::BudgetOf(const TSynthesisRow& row, unsigned month) const {
  if (month < 1 || month > 12) return 0;
  return row.budget_shown[month - 1];
}

// Slots outside 1 to 12 give 0. A deviation is the slot's realised amount minus the budget of the
// slot's calendar month.
double TSynthesisTable::Cell(const TSynthesisRow& row, int slot) const {
  if (slot < 1 || slot > 12) return 0;
  const double realised = row.realised[static_cast<std::size_t>(slot - 1)];
  switch (options_.display) {
    case TSynthesisDisplay::Realised:
      return realised;
    case TSynthesisDisplay::Budget:
      return BudgetOf(row, SlotMonth(slot));
    case TSynthesisDisplay::Deviation:
      return realised - BudgetOf(row, SlotMonth(slot));
  }
  return 0;
}

double TSynthesisTable::Total(const TSynthesisRow& row) const {
  double total = 0;
  // Sums the last N slots: with 6 months, slots 7 to 12. Since months is clamped to at least 1,
  // Average never divides by zero.
  for (int slot = 13 - options_.months; slot <= 12; ++slot) total += Cell(row, slot);
  return total;
}

double TSynthesisTable::Average(const TSynthesisRow& row) const {
  return Total(row) / options_.months;
}

std::string TSynthesisTable::RowName(const TSynthesisRow& row) const {
  switch (row.kind) {
    case kRowWithoutCategory:
      return "Divers";
    case kRowCreditTotal:
      return "Total des recettes";
    case kRowDebitTotal:
      return "Total des dépenses";
    case kRowOverallTotal:
      return "Total";
    default:
      return row.category ? row.category->name : std::string();
  }
}

std::string TSynthesisTable::RowText(const TSynthesisRow& row) const {
  if (row.kind == kRowSubCategory) {
    // The row must be an element of Rows(), because its position there finds the parent name,
    // giving "Parent:Child".
    const std::size_t i = static_cast<std::size_t>(&row - rows_.data());
    if (i < parent_names_.size() && !parent_names_[i].empty()) {
      return parent_names_[i] + ":" + RowName(row);
    }
  }
  return RowName(row);
}

// Only the budget display allows assigning, and only to leaves: subcategories, and categories
// without subcategories.
bool TSynthesisTable::CanAssign(const TSynthesisRow& row) const {
  if (options_.display != TSynthesisDisplay::Budget) return false;
  return row.kind == kRowSubCategory || (row.kind == kRowCategory && !row.has_subcategories);
}

}  // namespace ledgora
