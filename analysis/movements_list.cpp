/*
 * Builds the list of movements across accounts. TMovementsSettings loads and stores the sort,
 * filter, display currency and category column in the "Setup" profile section.
 * TMovementsList::Build turns every included account's operations into rows, giving one row per
 * line of a split, then filters them, converts each amount into the display currency and sums the
 * results. Build finishes by calling Sort and composing the title, selection and description
 * texts. Sort can also be called again alone with new settings; it, like the row text helpers,
 * relies on the database pointer kept by Build and does nothing without it.
 */
#include "analysis/movements_list.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "analysis/synthesis_settings.h"
#include "foundation/amount.h"
#include "foundation/nocase.h"
#include "operations/classification.h"
#include "operations/counter_values.h"
#include "platform/configuration.h"
#include "storage/database.h"

namespace ledgora {

namespace {

constexpr std::string_view kSetup = "Setup";
// Initial widths in column order, indexed by the TMovementColumn value.
constexpr std::array<int, kMovementColumnCount> kWidths = {105, 63, 154, 110, 222, 25, 101, 88};

}  // namespace

int MovementColumnWidth(TMovementColumn column) {
  const int i = static_cast<int>(column);
  // A value outside the eight columns gives width 0.
  return i >= 0 && i < kMovementColumnCount ? kWidths[static_cast<std::size_t>(i)] : 0;
}

std::optional<TMovementSortKey> SortKeyOfColumn(TMovementColumn column) {
  switch (column) {
    case TMovementColumn::Account:
      return TMovementSortKey::Account;
    case TMovementColumn::Date:
      return TMovementSortKey::Date;
    case TMovementColumn::Category:
      return TMovementSortKey::Category;
    case TMovementColumn::Project:
      return TMovementSortKey::Project;
    case TMovementColumn::Label:
      return TMovementSortKey::Label;
    case TMovementColumn::Amount:
      return TMovementSortKey::Amount;
    // Pointed and CounterValue have no sort key.
    default:
      return std::nullopt;
  }
}

TMovementsSettings TMovementsSettings::Load() {
  TMovementsSettings s;
  const long sort = platform::ProfileReadInt(kSetup, "TriRecapCat", 0);
  // A stored key outside 0..5 falls back to Account.
  s.sort = sort >= 0 && sort <= 5 ? static_cast<TMovementSortKey>(sort) : TMovementSortKey::Account;
  s.ascending = platform::ProfileReadInt(kSetup, "ModeTriRecapCat", 1) != 0;
  s.filter = TGeneralFilter::Load(kRecapFilterKeys);  // "FiltreActifRecapCat": 0
  const long index = platform::ProfileReadInt(kSetup, "RecapCatDisplay", 1);
  // An index past the end of the currency list falls back to 1; CurrencyCode still guards that
  // index.
  s.currency_index =
      index >= 0 && index < static_cast<long>(DisplayCurrencies().size()) ? index : 1;
  s.show_category = platform::ProfileReadInt(kSetup, "ShowCatColRecapCat", 1) != 0;
  return s;
}

void TMovementsSettings::SaveSort() const {
  platform::ProfileWriteInt(kSetup, "TriRecapCat", static_cast<int>(sort));
  platform::ProfileWriteInt(kSetup, "ModeTriRecapCat", ascending ? 1 : 0);
}

bool TMovementsSettings::ClickColumn(TMovementColumn column) {
  const std::optional<TMovementSortKey> key = SortKeyOfColumn(column);
  if (!key) return false;
  // The current key flips direction and a new key starts ascending: two clicks on Amount give
  // ascending, then descending.
  if (*key == sort) {
    ascending = !ascending;
  } else {
    sort = *key;
    ascending = true;
  }
  // Written at once, so the next Load returns the same sort.
  SaveSort();
  return true;
}

std::string TMovementsSettings::CurrencyCode() const {
  const auto& list = DisplayCurrencies();
  if (currency_index >= 0 && currency_index < static_cast<long>(list.size())) {
    return list[static_cast<std::size_t>(currency_index)].code;
  }
  // The fallback when the index does not fit the list.
  return "EUR";
}

std::string FilterDescription(const TGeneralFilter& filter) {
  std::string out;
  const bool on = filter.Active();
  // An inactive filter's bounds are ignored entirely, so it is described as "Toutes dates, tous
  // montants".
  const std::optional<KDate> from = on ? filter.DateInf() : std::nullopt;
  const std::optional<KDate> to = on ? filter.DateSup() : std::nullopt;
  if (from && to) {
    out = "Entre le " + from->Format() + " et le " + to->Format();
  } else if (from) {
    out = "Depuis le " + from->Format();
  } else if (to) {
    out = "Jusqu'au " + to->Format();
  } else {
    out = "Toutes dates";
  }
  const std::optional<double> low = on ? filter.AmountInf() : std::nullopt;
  const std::optional<double> high = on ? filter.AmountSup() : std::nullopt;
  if (low && high) {
    out += ", montants entre " + FormatAmount(*low) + " et " + FormatAmount(*high);
  } else if (high) {
    out += ", montants inférieurs à " + FormatAmount(*high);
  } else if (low) {
    out += ", montants supérieurs à " + FormatAmount(*low);
  } else {
    out += ", tous montants";
  }
  return out;
}

std::string CountText(std::size_t count) {
  // Only counts above 1 take the plural, so 0 and 1 stay singular.
  return " - " + std::to_string(count) + " opération" + (count > 1 ? "s" : "");
}

void TMovementsList::Build(TDatabase& db, TAnalysisState& state,
                           const TMovementsSelection& selection,
                           const TMovementsSettings& settings) {
  // Kept for later Sort and text calls, so the database must outlive the list.
  db_ = &db;
  // Everything is reset so that a rebuild starts from nothing.
  rows_.clear();
  total_ = 0;
  unconverted_ = 0;
  ignored_ = 0;
  currency_ = settings.CurrencyCode();
  const TGeneralFilter& filter = settings.filter;
  const bool filtering = filter.Active();
  const bool all_categories = selection.categories.empty();

  auto keep = [&](const TOperationRecord& op, std::uint32_t category, double amount) {
    // The category selection applies even when the filter is off.
    if (!all_categories && selection.categories.count(category) == 0) return false;
    if (!filtering) return true;
    if (filter.DateInf() && op.date < *filter.DateInf()) return false;
    if (filter.DateSup() && op.date > *filter.DateSup()) return false;
    // Written as negations, so a NaN amount fails any bound that is set. Amounts are compared in
    // the account's currency: -655.96 francs fail "supérieurs à -100" even though they are worth
    // -100 euros.
    if (filter.AmountInf() && !(amount >= *filter.AmountInf())) return false;
    if (filter.AmountSup() && !(amount <= *filter.AmountSup())) return false;
    if (!filter.Label().empty() &&
        ToUpperNoCase(FullLabel(op)).find(filter.Label()) == std::string::npos) {
      return false;
    }
    return true;
  };

  for (TAccountRecord& account : db.Accounts().Records<TAccountRecord>()) {
    // Inclusion comes from the analysis state, not from the stored account record.
    if (!state.Included(account)) continue;
    const bool same = EqualsNoCase(account.currency, currency_);
    for (TOperationRecord& op : account.Operations().Records<TOperationRecord>()) {
      // The project is tested per operation, so the lines of a split all share the operation's
      // project.
      if (selection.project != 0 && op.project != selection.project) continue;
      auto add = [&](std::uint32_t category, double amount, const std::string& label) {
        if (!keep(op, category, amount)) return;
        TMovementRow row;
        row.account = &account;
        row.op = &op;
        row.category = category;
        row.amount = amount;
        row.label = label;
        // A non-finite amount is counted as ignored and gets no counter-value, so it is in neither
        // the total nor the unconverted count.
        if (!std::isfinite(amount)) {
          ++ignored_;
        } else if (same) {
          row.counter_value = amount;
        } else {
          row.counter_value = ConvertAmount(amount, account.currency, currency_);
          // A failed conversion leaves the counter-value empty and is counted, as for an amount in
          // dollars.
          if (!row.counter_value) ++unconverted_;
        }
        // The total sums only counter-values: -100 - 500 - 40 - 70 - 30 = -740 in the test, with
        // the dollar row left out.
        if (row.counter_value) total_ += *row.counter_value;
        rows_.push_back(std::move(row));
      };
      if (op.kind == kOpSplit) {
        const double sign = op.amount < 0 ? -1.0 : 1.0;
        for (TSplitLineRecord& line : db.LoadSplitLines(op).Records<TSplitLineRecord>()) {
          add(line.category, sign * std::fabs(line.amount),
              line.label.empty() ? FullLabel(op) : line.label);
        }
      } else {
        // A transfer half gets category 0, so CategoryText shows its classification, and a
        // non-empty category selection drops it.
        add(IsTransferHalf(op) ? 0 : op.category, op.amount, FullLabel(op));
      }
    }
  }
  // Rows are sorted before the texts are composed; ties keep their book order.
  Sort(settings);

  // Title and selection line.
  std::string chosen;
  if (selection.categories.size() == 1) {
    // A single chosen category gives its text; otherwise chosen stays empty and is not used.
    chosen = ledgora::CategoryText(db, *selection.categories.begin());
  }
  // The category the window was opened on decides the title, whatever the selection holds.
  if (selection.opened_category != 0) {
    title_ = "Mouvements liés à la catégorie [" +
             ledgora::CategoryText(db, selection.opened_category) + "]";
  } else {
    title_ = all_categories ? "Liste des mouvements multi-comptes (toutes catégories)"
                            : "Liste des mouvements multi-comptes (multi-catégories)";
  }
  selection_text_ = all_categories                    ? std::string("Toutes les catégories")
                    : selection.categories.size() > 1 ? std::string("Catégories multiples")
                                                      : chosen;
  const std::string project = ProjectLabel(db, selection.project);
  // Project 0, or a project whose label is empty, reads "Tous projets".
  selection_text_ += " - " + (selection.project == 0 || project.empty() ? "Tous projets" : project);
  // The count is taken after filtering.
  description_ = FilterDescription(filter) + CountText(rows_.size());
}

void TMovementsList::Sort(const TMovementsSettings& settings) {
  // Before any Build there are no rows and no book to look up.
  if (db_ == nullptr) return;
  const TDatabase& db = *db_;
  // The texts compared, computed once per row (a category or project text
  // is a lookup in the book).
  std::vector<std::string> texts(rows_.size());
  std::unordered_map<std::uint32_t, std::string> projects;
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const TMovementRow& row = rows_[i];
    switch (settings.sort) {
      case TMovementSortKey::Account:
        texts[i] = row.account->name;
        break;
      case TMovementSortKey::Label:
        texts[i] = row.label;
        break;
      case TMovementSortKey::Category:
        texts[i] = CategoryText(row);
        break;
      case TMovementSortKey::Project: {
        // Each project's label is looked up once and then reused for every row of that project.
        auto [it, added] = projects.try_emplace(row.op->project);
        if (added) it->second = ProjectLabel(db, row.op->project);
        texts[i] = it->second;
        break;
      }
      default:
        break;
    }
  }
  auto compare = [&](std::size_t ia, std::size_t ib) -> int {
    const TMovementRow& a = rows_[ia];
    const TMovementRow& b = rows_[ib];
    switch (settings.sort) {
      case TMovementSortKey::Date:
        return a.op->date.DayNumber() < b.op->date.DayNumber()   ? -1
               : a.op->date.DayNumber() > b.op->date.DayNumber() ? 1
                                                                 : 0;
      case TMovementSortKey::Amount:
        // A NaN amount (a damaged record) sorts as the lowest.
        if (std::isnan(a.amount) || std::isnan(b.amount)) {
          // Two NaN amounts compare equal; in descending order the NaN rows come last.
          return std::isnan(a.amount) == std::isnan(b.amount) ? 0 : std::isnan(a.amount) ? -1 : 1;
        }
        return a.amount < b.amount ? -1 : a.amount > b.amount ? 1 : 0;
      default:
        return CompareNoCase(texts[ia], texts[ib]);
    }
  };
  // Indices are sorted so that compare can read rows_ and texts in place; the rows are moved into
  // order afterwards.
  std::vector<std::size_t> order(rows_.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  const bool ascending = settings.ascending;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const int c = compare(a, b);
    // Descending uses c > 0 rather than reversing the result, so equal rows keep book order in
    // both directions.
    return ascending ? c < 0 : c > 0;
  });
  std::vector<TMovementRow> sorted;
  sorted.reserve(rows_.size());
  for (std::size_t i : order) sorted.push_back(std::move(rows_[i]));
  rows_ = std::move(sorted);
}

std::string TMovementsList::TotalText() const {
  std::string text = "Total : " + FormatAmount(total_) + " " + currency_;
  if (unconverted_ > 0) {
    // The plural applies to both "montant" and "convertible".
    text += " (sans " + std::to_string(unconverted_) + " montant" +
            (unconverted_ > 1 ? "s" : "") + " non convertible" + (unconverted_ > 1 ? "s" : "") +
            ")";
  }
  return text;
}

std::string TMovementsList::CategoryText(const TMovementRow& row) const {
  if (db_ == nullptr) return {};
  if (row.category == 0) {
    // A category-less transfer half shows its classification; any other category 0 shows "Divers".
    if (IsTransferHalf(*row.op)) return ClassificationText(*db_, *row.account, *row.op, false);
    return "Divers";
  }
  const std::string text = ledgora::CategoryText(*db_, row.category);
  // An id with no text, such as one absent from the book, also shows "Divers".
  return text.empty() ? std::string("Divers") : text;
}

std::string TMovementsList::ProjectText(const TMovementRow& row) const {
  // Empty before any Build.
  return db_ ? ProjectLabel(*db_, row.op->project) : std::string();
}

}  // namespace ledgora
