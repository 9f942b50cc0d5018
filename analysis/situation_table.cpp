/*
 * Builds the financial situation grid from the book. It holds one column per distinct value date,
 * plus the user's empty dates, up to a clamped capacity. Account rows are grouped by agency label
 * or by type, with caption and total rows, and the grand total comes last. Build fills the columns
 * first, then the rows through BuildRows, then the cells converted to the display currency, then
 * Totals. ColumnOf needs the columns kept sorted. A per-value cache keeps a converted cell until
 * its figures or currencies change.
 */
#include "analysis/situation_table.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "eurolib/orveuro32.h"
#include "foundation/nocase.h"
#include "storage/database.h"
#include "storage/situation_account_record.h"
#include "storage/situation_value_record.h"
#include "storage/xorvanet.h"

namespace ledgora {
namespace {

// 01/01/1999: from this day on the euro-circle currencies convert at the
// fixed parities.
const std::uint32_t kEuroDay = KDate::ToDayNumber(1, 1, 1999);

std::string TrimRight(const std::string& text) {
  std::size_t end = text.size();
  while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
  return text.substr(0, end);
}

// Two decimals are used unless euro_CurrencyNbDecimales writes another count.
int DecimalsOf(const std::string& code) {
  int decimals = 2;
  euro_CurrencyNbDecimales(code.c_str(), decimals);
  return decimals;
}

// euro_Conversion with the decimals of both currencies; 0 when refused.
double Convert(double amount, const std::string& from, const std::string& to) {
  double result = 0;
  // A non-zero return means the conversion was refused, and a non-finite result is also turned
  // into 0, so a cell never holds NaN or infinity.
  if (euro_Conversion(amount, DecimalsOf(from), from.c_str(), result, to.c_str(), DecimalsOf(to)) !=
      0) {
    return 0;
  }
  return std::isfinite(result) ? result : 0;
}

// The rate is taken as account currency units per euro: 300 at rate 1.5 gives 200 euros, which are
// then converted to the display currency. A missing, negative or zero rate gives 0.
double ByRate(double amount, double rate, const std::string& display) {
  if (!(rate > 0) || !std::isfinite(rate)) return 0;
  const double euros = amount / rate;
  if (!std::isfinite(euros)) return 0;
  // Euros carry two decimals before the conversion.
  return Convert(euros, "EUR", display);
}

bool IsEuro(const std::string& code) {
  return EqualsNoCase(code, "EUR");
}

}  // namespace

double TSituationTable::CellValue(const TSituationValueRecord& value,
                                  const std::string& account_currency,
                                  const std::string& display_currency) {
  const double amount = value.amount;
  // 1.
  if (amount == 0 || !std::isfinite(amount)) return 0;
  // 2.
  if (EqualsNoCase(account_currency, display_currency)) return amount;
  // 3.
  const bool circle = EstDansCercleEuro(account_currency.c_str()) == 1 || IsEuro(account_currency);
  // A currency outside the euro circle has no fixed parity, so the value's own stored rate is
  // used.
  if (!circle) return ByRate(amount, value.rate, display_currency);
  // 4. (5: a refused conversion gives 0.)
  if (value.date.DayNumber() < kEuroDay) return ByRate(amount, value.rate, display_currency);
  return Convert(amount, account_currency, display_currency);
}

void TSituationTable::SetDisplayCurrency(std::string code) {
  display_ = code.empty() ? std::string("EUR") : std::move(code);
}

std::optional<std::size_t> TSituationTable::ColumnOf(const KDate& date) const {
  // Binary search, valid only because Build and AddEmptyColumn keep columns_ sorted.
  auto it = std::lower_bound(columns_.begin(), columns_.end(), date);
  if (it == columns_.end() || !(*it == date)) return std::nullopt;
  return static_cast<std::size_t>(it - columns_.begin());
}

std::optional<std::size_t> TSituationTable::RowOf(std::uint32_t account_id) const {
  // Rows without an account, meaning captions and totals, are skipped. The first matching row is
  // returned.
  for (std::size_t r = 0; r < rows_.size(); ++r) {
    if (rows_[r].account && rows_[r].account->id == account_id) return r;
  }
  return std::nullopt;
}

bool TSituationTable::AddEmptyColumn(const KDate& date) {
  // An invalid date, an existing column or a full table is refused. The date is also remembered in
  // empty_columns_ so that the next Build keeps it.
  if (!date.IsValid() || ColumnOf(date) || Full()) return false;
  empty_columns_.push_back(date);
  const auto at = std::lower_bound(columns_.begin(), columns_.end(), date);
  const std::size_t index = static_cast<std::size_t>(at - columns_.begin());
  columns_.insert(at, date);
  for (TSituationRow& row : rows_) {
    const bool total =
        row.kind == TSituationRowKind::GroupTotal || row.kind == TSituationRowKind::GrandTotal;
    // Each row gets a cell at the new index so cells stay aligned with columns. Totals get 0 and
    // other rows get an empty cell.
    row.cells.insert(row.cells.begin() + static_cast<std::ptrdiff_t>(index),
                     total ? std::optional<double>(0.0) : std::nullopt);
    if (row.kind == TSituationRowKind::Account) {
      // Account rows also get a null value pointer, keeping values index-aligned with cells.
      row.values.insert(row.values.begin() + static_cast<std::ptrdiff_t>(index), nullptr);
    }
  }
  return true;
}

void TSituationTable::ForgetEmptyColumn(const KDate& date) {
  // Only the remembered date is dropped, and the column itself stays until the next Build.
  std::erase(empty_columns_, date);
}

void TSituationTable::Build(TDatabase& db) {
  ++generation_;
  columns_.clear();
  rows_.clear();
  // The configured column count is forced into the allowed range before any column is taken.
  capacity_ = std::clamp<std::size_t>(db.Settings().max_situations, kMinSituationColumns,
                                      kMaxSituationColumns);
  TRecordList& values = db.LoadSituationValues();

  // Columns: each date once, in stored order, while there is room.
  for (const TSituationValueRecord& v : values.Records<TSituationValueRecord>()) {
    if (!v.date.IsValid()) {
      // Rows were already cleared, so the table is left empty when a damaged date throws.
      columns_.clear();
      throw TXOrvanet(kOrvDamaged, db.BookPath());
    }
    // continue rather than break, so that the remaining values still have their dates checked for
    // damage.
    if (columns_.size() >= capacity_) continue;
    // Values are stored by date: a date is most often the last one seen.
    if (!columns_.empty() && columns_.back() == v.date) continue;
    if (std::find(columns_.begin(), columns_.end(), v.date) == columns_.end()) {
      columns_.push_back(v.date);
    }
  }
  // The user's empty columns, while they hold no value and there is room.
  std::erase_if(empty_columns_, [&](const KDate& d) {
    return std::find(columns_.begin(), columns_.end(), d) != columns_.end();
  });
  for (const KDate& d : empty_columns_) {
    if (columns_.size() < capacity_) columns_.push_back(d);
  }
  // Stored order and appended empty dates are merged into date order here.
  std::sort(columns_.begin(), columns_.end());

  // BuildRows sizes every row's cells to the column count, so it must run after the columns are
  // final.
  BuildRows(db);

  // Cells: each value whose account has a row and whose date is a column.
  std::unordered_map<std::uint32_t, std::size_t> row_of;
  row_of.reserve(rows_.size());
  for (std::size_t r = 0; r < rows_.size(); ++r) {
    if (rows_[r].kind == TSituationRowKind::Account) row_of.emplace(rows_[r].account->id, r);
  }
  for (TSituationValueRecord& v : values.Records<TSituationValueRecord>()) {
    auto row = row_of.find(v.situation_account);
    if (row == row_of.end()) continue;
    const std::optional<std::size_t> column = ColumnOf(v.date);
    if (!column) continue;
    TSituationRow& r = rows_[row->second];
    // Two values of one account at one date (a book written elsewhere): the
    // first stored one is shown, as every command looks that one up.
    if (r.values[*column] != nullptr) continue;
    r.values[*column] = &v;
    // The cache is keyed by value id. The conversion is redone only when the amount, rate, date,
    // account currency or display currency differ, and conversions_ counts those recomputations.
    TCellEntry& entry = cells_[v.id];
    // The same figures as last time give the same cell (NaN never does).
    if (entry.amount != v.amount || entry.rate != v.rate || entry.day != v.date.DayNumber() ||
        entry.currency != r.currency || entry.display != display_) {
      entry.amount = v.amount;
      entry.rate = v.rate;
      entry.day = v.date.DayNumber();
      entry.currency = r.currency;
      entry.display = display_;
      entry.cell = CellValue(v, r.currency, display_);
      ++conversions_;
    }
    r.cells[*column] = entry.cell;
  }
  // Totals run last because they read the filled account cells.
  Totals();
}

void TSituationTable::BuildRows(TDatabase& db) {
  const std::size_t n = columns_.size();
  auto caption = [&](std::string text, int group) {
    TSituationRow row;
    row.kind = TSituationRowKind::Caption;
    row.caption = std::move(text);
    row.group = group;
    row.cells.assign(n, std::nullopt);
    rows_.push_back(std::move(row));
  };
  auto total = [&](TSituationRowKind kind, int group) {
    TSituationRow row;
    row.kind = kind;
    row.caption = kind == TSituationRowKind::GrandTotal ? "Total Général" : "Total";
    row.group = group;
    row.cells.assign(n, 0.0);
    rows_.push_back(std::move(row));
  };
  auto account = [&](TSituationAccountRecord& a, int group) {
    TSituationRow row;
    row.kind = TSituationRowKind::Account;
    row.caption = a.label;
    row.group = group;
    row.account = &a;
    // An account without a currency is treated as euros, matching SetDisplayCurrency's default.
    row.currency = a.currency.empty() ? std::string("EUR") : a.currency;
    row.cells.assign(n, std::nullopt);
    row.values.assign(n, nullptr);
    rows_.push_back(std::move(row));
  };

  TRecordList& accounts = db.LoadSituationAccounts();
  // Consecutive accounts with the same trimmed agency label share a group, and a label change
  // closes the previous group with its total. Agencies A, A, B, A give three groups: A, B, then A
  // again.
  if (grouping_ == TSituationGrouping::ByAgency) {
    int group = 0;
    std::string key;
    for (TSituationAccountRecord& a : accounts.Records<TSituationAccountRecord>()) {
      const std::string label = TrimRight(a.agency);
      // The first account always opens a group, even under an empty label.
      if (group == 0 || label != key) {
        if (group > 0) total(TSituationRowKind::GroupTotal, group);
        key = label;
        caption(label, ++group);
      }
      account(a, group);
    }
    if (group > 0) total(TSituationRowKind::GroupTotal, group);
  } else {
    struct TTypeGroup {
      const char* caption;
      std::uint16_t type;
      int group;
      bool shown_empty;
    };
    // The fixed order is current accounts, loans, deposits, others. The first three captions
    // appear even when empty, but without a total. Others is left out entirely when it is empty.
    static const TTypeGroup kGroups[] = {{"Comptes courants", kSituationCurrent, 1, true},
                                         {"Emprunts", kSituationLoan, 2, true},
                                         {"Dépôts", kSituationDeposit, 3, true},
                                         {"Autres", kSituationUnknown, 4, false}};
    auto group_of = [](std::uint16_t type) {
      switch (type) {
        case kSituationCurrent:
          return 1;
        case kSituationLoan:
          return 2;
        case kSituationDeposit:
          return 3;
        default:
          return 4;  // "Inconnu" and any type the book should not hold
      }
    };
    for (const TTypeGroup& g : kGroups) {
      std::vector<TSituationAccountRecord*> members;
      for (TSituationAccountRecord& a : accounts.Records<TSituationAccountRecord>()) {
        if (group_of(a.type) == g.group) members.push_back(&a);
      }
      if (members.empty() && !g.shown_empty) continue;
      caption(g.caption, g.group);
      for (TSituationAccountRecord* a : members) account(*a, g.group);
      if (!members.empty()) total(TSituationRowKind::GroupTotal, g.group);
    }
  }
  // The grand total is always the last row, under group 0, even when there are no accounts.
  total(TSituationRowKind::GrandTotal, 0);
}

void TSituationTable::Totals() {
  const std::size_t n = columns_.size();
  std::unordered_map<int, std::vector<double>> groups;
  std::vector<double> grand(n, 0.0);
  for (const TSituationRow& row : rows_) {
    if (row.kind != TSituationRowKind::Account) continue;
    // Sums are kept per group number, so each group total receives only its own accounts. Empty
    // cells add nothing.
    std::vector<double>& sums = groups[row.group];
    sums.resize(n, 0.0);
    for (std::size_t c = 0; c < n; ++c) {
      if (!row.cells[c]) continue;
      sums[c] += *row.cells[c];
      grand[c] += *row.cells[c];
    }
  }
  for (TSituationRow& row : rows_) {
    if (row.kind == TSituationRowKind::GrandTotal) {
      for (std::size_t c = 0; c < n; ++c) row.cells[c] = grand[c];
    } else if (row.kind == TSituationRowKind::GroupTotal) {
      auto it = groups.find(row.group);
      for (std::size_t c = 0; c < n; ++c) {
        // A group with no account rows, such as an empty type caption's group, totals 0.
        row.cells[c] = it == groups.end() ? 0.0 : it->second[c];
      }
    }
  }
}

const std::vector<TDisplayCurrency>& SituationDisplayCurrencies() {
  // The list is built once on first call. It holds FRF and EUR at indexes 0 and 1, then each
  // euro_CurrencyInfo entry that succeeds with a non-empty code other than FRF. It is capped at 31
  // entries.
  static const std::vector<TDisplayCurrency> list = [] {
    std::vector<TDisplayCurrency> l;
    char label[kEuroLabelSize] = {};
    euro_CurrencyLabelPluriel("FRF", label);
    l.push_back({"FRF", label});
    euro_CurrencyLabelPluriel("EUR", label);
    l.push_back({"EUR", label});
    for (int row = 0; row < 32; ++row) {
      char code[kEuroCodeSize] = {};
      double parity = 0;
      if (euro_CurrencyInfo(row, code, label, parity) != 0 || code[0] == '\0') continue;
      if (std::string(code) == "FRF") continue;
      euro_CurrencyLabelPluriel(code, label);
      l.push_back({code, label});
    }
    if (l.size() > 31) l.resize(31);
    return l;
  }();
  return list;
}

std::string SituationCurrencyOfIndex(long index) {
  const auto& list = SituationDisplayCurrencies();
  // Any out-of-range index, including a negative one, yields euros.
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return "EUR";
  return list[static_cast<std::size_t>(index)].code;
}

std::optional<long> SituationIndexOfCurrency(const std::string& code) {
  const auto& list = SituationDisplayCurrencies();
  for (std::size_t i = 0; i < list.size(); ++i) {
    // The comparison ignores case, and the first matching entry's index is returned.
    if (EqualsNoCase(list[i].code, code)) return static_cast<long>(i);
  }
  return std::nullopt;
}

}  // namespace ledgora
