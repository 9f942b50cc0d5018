/*
 * Keeps each category's twelve monthly budget amounts in euros on the record and in francs in the
 * analysis state. SetFranc writes both of a pair together, and ModifyCategory then saves the
 * record. AssignBudget, CopyBudgetMonth and ResetBudget change cells directly. AutomaticBudget
 * first sums three years of operations per category and month, then fills the empty months and
 * saves them through SaveCategoryBudget. The bulk operations walk the list from AllCategories,
 * whose pointers refer to the book's own records, so edits made through them are what
 * ModifyCategory saves; the interactive ones change nothing unless the port's answer is Yes.
 */
#include "analysis/budget_rules.h"

#include <array>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "analysis/synthesis_settings.h"
#include "analysis/synthesis_table.h"
#include "foundation/nocase.h"
#include "operations/counter_values.h"
#include "platform/user_port.h"
#include "storage/database.h"

namespace ledgora {

namespace {

// A zero or non-finite amount gives 0 without calling the currency library, and a conversion that
// yields no value also gives 0, so callers always get a plain number.
double ConvertedOrZero(double amount, std::string_view from, std::string_view to) {
  if (amount == 0 || !std::isfinite(amount)) return 0;
  return ConvertAmount(amount, from, to).value_or(0);
}

// Every category and sub-category of the book, in tree order.
std::vector<TCategoryRecord*> AllCategories(TDatabase& db) {
  // Only two levels are walked: each top-level category is followed at once by its own
  // sub-categories, so a parent always comes before its children.
  std::vector<TCategoryRecord*> out;
  for (TCategoryRecord& c : db.Categories().Records<TCategoryRecord>()) {
    out.push_back(&c);
    if (const TRecordList* subs = c.SubCategoriesIfAny()) {
      for (TCategoryRecord& s : subs->Records<TCategoryRecord>()) out.push_back(&s);
    }
  }
  return out;
}

}  // namespace

bool AcceptsBudget(const TCategoryRecord& category) {
  const TRecordList* subs = category.SubCategoriesIfAny();
  // A sub-category (parent set) always accepts; a top-level category accepts only while it has no
  // sub-category list or an empty one.
  return category.parent != 0 || subs == nullptr || subs->Empty();
}

bool AssignBudget(TDatabase& db, TAnalysisState& state, TCategoryRecord& category, double amount,
                  bool in_francs, std::optional<unsigned> month) {
  if (!AcceptsBudget(category) || !std::isfinite(amount)) return false;
  if (month && (*month < 1 || *month > 12)) return false;
  // The sign is applied before either conversion, so both currencies carry it: 100 typed in euros
  // for a debit category becomes -100 euros and -655.96 francs.
  if (category.debit != 0) amount = -amount;
  // Only the currency that was not typed is converted; the typed one keeps the exact value, e.g.
  // 100 typed in francs stays 100 francs while the euros become 15.24.
  const double euro = in_francs ? ConvertedOrZero(amount, "FRF", "EUR") : amount;
  const double franc = in_francs ? amount : ConvertedOrZero(amount, "EUR", "FRF");
  // With a month, first equals last and only that cell changes; without one, the loop covers
  // 1..12.
  const unsigned first = month ? *month : 1;
  const unsigned last = month ? *month : 12;
  for (unsigned m = first; m <= last; ++m) {
    // m is 1-based, while both arrays are indexed from 0.
    category.budget[m - 1] = euro;
    state.SetFranc(category, static_cast<int>(m - 1), euro, franc);
  }
  db.ModifyCategory(category);
  return true;
}

void SaveCategoryBudget(TDatabase& db, TAnalysisState& state, TCategoryRecord& category) {
  for (int m = 0; m < 12; ++m) {
    const double euro = category.budget[static_cast<std::size_t>(m)];
    // Francs are always recomputed from the euro value here, so any franc amount typed earlier for
    // a month is replaced by the converted one.
    state.SetFranc(category, m, euro, ConvertedOrZero(euro, "EUR", "FRF"));
  }
  db.ModifyCategory(category);
}

bool AutomaticBudget(TDatabase& db, TAnalysisState& state, TUserPort& port) {
  if (port.Ask(std::string(kBudgetAutoQuestion), TButtons::YesNo) != TButton::Yes) return false;
  // Step 1: three arrays of twelve amounts per category (this year first).
  using TYears = std::array<std::array<double, 12>, 3>;
  // Indexed by category id, then by years back (0 for this year, 1, 2), then by month minus one.
  std::unordered_map<std::uint32_t, TYears> sums;
  const std::vector<TCategoryRecord*> categories = AllCategories(db);
  // Also serves as the set of known ids when checking the categories of split lines.
  std::unordered_map<std::uint32_t, bool> debit_of;
  for (TCategoryRecord* c : categories) {
    sums.emplace(c->id, TYears{});
    debit_of[c->id] = c->debit != 0;
  }
  const unsigned this_year = KDate::Today().Year();
  auto add = [&](std::uint32_t category, double amount, const std::string& currency,
                 unsigned year, unsigned month) {
    auto it = sums.find(category);
    // An id that is not a category of the book, or a non-finite amount, adds nothing.
    if (it == sums.end() || !std::isfinite(amount)) return;
    const double euro = EqualsNoCase(currency, "EUR") ? amount : ConvertedOrZero(amount, currency, "EUR");
    // The caller has already limited year to this year or the two before, so the first index is
    // 0..2.
    it->second[this_year - year][month - 1] += euro;
  };
  // Step 2: the operations of the euro accounts over the three years.
  for (TAccountRecord& account : db.Accounts().Records<TAccountRecord>()) {
    // Only the currency decides; the account's inclusion in the analysis plays no part here.
    if (!IsEuroCompatible(account.currency)) continue;
    for (TOperationRecord& op : account.Operations().Records<TOperationRecord>()) {
      if (!op.date.IsValid()) continue;
      const unsigned year = op.date.Year();
      // The future is rejected first, so the unsigned subtraction cannot wrap.
      if (year > this_year || this_year - year > 2) continue;
      const unsigned month = op.date.Month();
      if (op.kind == kOpSplit) {
        for (TSplitLineRecord& line : db.LoadSplitLines(op).Records<TSplitLineRecord>()) {
          auto debit = debit_of.find(line.category);
          if (debit == debit_of.end()) continue;
          // The line's own sign is dropped; the category's kind decides whether it subtracts or
          // adds.
          const double magnitude = std::fabs(line.amount);
          add(line.category, debit->second ? -magnitude : magnitude, account.currency, year,
              month);
        }
      } else if (op.kind == kOpNormal && op.category != 0) {
        add(op.category, op.amount, account.currency, year, month);
      }
    }
  }
  // Step 3: the months without a budget take the average of the years that
  // had an amount; Step 4: each changed category saved in both currencies.
  for (TCategoryRecord* c : categories) {
    // Step 1 created an entry for every category, so this lookup never inserts.
    const TYears& years = sums[c->id];
    bool changed = false;
    for (std::size_t m = 0; m < 12; ++m) {
      // A month with a finite non-zero budget is kept; a zero or non-finite one is recomputed.
      if (c->budget[m] != 0 && std::isfinite(c->budget[m])) continue;
      double total = 0;
      int count = 0;
      for (const auto& year : years) {
        // Years with a zero sum are left out of the average, not counted as zero: -500 in 2025,
        // -400 in 2024 and nothing in 2023 give -450.
        if (year[m] != 0) {
          total += year[m];
          ++count;
        }
      }
      // Rounded to cents; a month with no history at all gives 0.
      const double value = count == 0 ? 0.0 : std::round(total / count * 100.0) / 100.0;
      // Only a real change marks the category, so categories whose values are unchanged are not
      // saved.
      if (value != c->budget[m] || !std::isfinite(c->budget[m])) {
        c->budget[m] = value;
        changed = true;
      }
    }
    if (changed) SaveCategoryBudget(db, state, *c);
  }
  return true;
}

bool ResetBudget(TDatabase& db, TAnalysisState& state, TUserPort& port) {
  if (port.Ask(std::string(kBudgetResetQuestion), TButtons::YesNo) != TButton::Yes) return false;
  for (TCategoryRecord* c : AllCategories(db)) {
    // Every category is cleared in both currencies and saved, even one that was already zero.
    c->budget.fill(0);
    for (int m = 0; m < 12; ++m) state.SetFranc(*c, m, 0, 0);
    db.ModifyCategory(*c);
  }
  return true;
}

std::string CopyMonthTitle(unsigned from) {
  // Only April and October take the elided "d'"; every other month, August included, takes "de ".
  const bool apostrophe = from == 4 || from == 10;
  std::string title = "Choisissez le mois vers lequel copier le budget d";
  title += apostrophe ? "'" : "e ";
  title += MonthName(from);
  title += ".";
  return title;
}

bool CopyBudgetMonth(TDatabase& db, TAnalysisState& state, unsigned from, unsigned to) {
  if (from < 1 || from > 12 || to < 1 || to > 12 || from == to) return false;
  for (TCategoryRecord* c : AllCategories(db)) {
    // A copy taken before any write, so the source cell is read as it was.
    const std::array<double, 12> francs = state.Francs(*c);
    const double euro = c->budget[from - 1];
    // A category whose target month already matches in both currencies is skipped and not saved.
    if (c->budget[to - 1] == euro && francs[to - 1] == francs[from - 1]) continue;
    c->budget[to - 1] = euro;
    // The source month's francs are copied as they are rather than reconverted: 100 francs typed
    // in March for a debit category arrive in July as -100 francs beside -15.24 euros.
    state.SetFranc(*c, static_cast<int>(to - 1), euro, francs[from - 1]);
    db.ModifyCategory(*c);
  }
  return true;
}

}  // namespace ledgora
