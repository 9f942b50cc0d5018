/*
 * Reads and writes the synthesis keys of the profile's "Setup" section, builds the list of display
 * currencies once from the euro library, and keeps each open book's analysis state in a
 * process-wide map keyed by the book's address. Load replaces or clamps every value it reads, so
 * callers never get an out-of-range month count, an unknown currency index or an inverted
 * deviation band. A book's state is reached only through TAnalysisState::Of, which starts the
 * state afresh when the book at that address has another working copy; Forget drops it. Francs
 * keeps franc budgets beside the euro amounts they came from and converts again only the months
 * whose euro amount changed.
 */
#include "analysis/synthesis_settings.h"

#include <cmath>
#include <cstring>
#include <map>
#include <utility>

#include "eurolib/orveuro32.h"
#include "foundation/amount.h"
#include "foundation/nocase.h"
#include "operations/counter_values.h"
#include "platform/configuration.h"
#include "storage/database.h"

namespace ledgora {

namespace {

constexpr std::string_view kSetup = "Setup";

// A profile text that is not an amount is replaced by the default text before parsing, so
// ParseAmount only ever sees amount texts: "abc" under "BorneInfEcart" is read as "-0,10".
double BoundOf(std::string_view key, std::string_view fallback) {
  const std::string text = platform::ProfileReadText(kSetup, key, fallback);
  return ParseAmount(IsAmountText(text) ? std::string_view(text) : fallback);
}

}  // namespace

const std::vector<TSynthesisCurrency>& DisplayCurrencies() {
  // Built on the first call only. Francs and euros are pushed first, so index 0 is "FRF" and index
  // 1 is "EUR", which is what kDefaultDisplayIndex relies on. The label buffer is reused for every
  // entry.
  static const std::vector<TSynthesisCurrency> list = [] {
    std::vector<TSynthesisCurrency> out;
    char label[kEuroLabelSize] = {};
    euro_CurrencyLabelPluriel("FRF", label);
    out.push_back({"FRF", label});
    euro_CurrencyLabelPluriel("EUR", label);
    out.push_back({"EUR", label});
    for (int row = 0; row < 32; ++row) {
      char code[kEuroCodeSize] = {};
      double parity = 0;
      // A library row whose lookup fails or that has an empty code is skipped, and "FRF" is
      // skipped because it is already entry 0.
      if (euro_CurrencyInfo(row, code, label, parity) != 0 || code[0] == '\0') continue;
      if (EqualsNoCase(code, "FRF")) continue;
      euro_CurrencyLabelPluriel(code, label);
      out.push_back({code, label});
    }
    return out;
  }();
  return list;
}

// Linear search that ignores case; the first match wins.
std::optional<long> DisplayCurrencyIndex(std::string_view code) {
  const auto& list = DisplayCurrencies();
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (EqualsNoCase(list[i].code, code)) return static_cast<long>(i);
  }
  return std::nullopt;
}

// Leading spaces and one sign are skipped first. A space counts as grouping only after a digit and
// before the separator, and a second separator fails the text: "1 234,5" and ",5" are amounts,
// "1,2,3" and "1, 5" are not.
bool IsAmountText(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  bool digits = false;
  bool separator = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      digits = true;
    } else if (c == ' ' && !separator && digits) {
      // grouping; a trailing space is allowed too
    } else if ((c == ',' || c == '.') && !separator) {
      separator = true;
    } else {
      return false;
    }
  }
  // At least one digit is required, so "", "-" and "," are not amounts.
  return digits;
}

int ClampMonths(long months) {
  if (months > 12) return 12;
  if (months < 1) return 1;
  return static_cast<int>(months);
}

// "Budget" values 1 and 2 select budget and deviation, and any other value selects realised. Index
// 99 is kept, while any other index outside the list becomes 1. Bounds read as "0,2" and "-0,1"
// end up as lower -0.1 and upper 0.2.
TSynthesisSettings TSynthesisSettings::Load() {
  TSynthesisSettings s;
  const long display = platform::ProfileReadInt(kSetup, "Budget", 0);
  s.display = display == 1   ? TSynthesisDisplay::Budget
              : display == 2 ? TSynthesisDisplay::Deviation
                             : TSynthesisDisplay::Realised;
  s.months = ClampMonths(platform::ProfileReadInt(kSetup, "nMonth", 6));
  const long index = platform::ProfileReadInt(kSetup, "StatControlDisplay", kDefaultDisplayIndex);
  const long count = static_cast<long>(DisplayCurrencies().size());
  s.currency_index =
      index == kActiveAccountCurrency || (index >= 0 && index < count) ? index
                                                                       : kDefaultDisplayIndex;
  s.lower_bound = BoundOf("BorneInfEcart", "-0,10");
  s.upper_bound = BoundOf("BorneSupEcart", "0,10");
  if (s.lower_bound > s.upper_bound) std::swap(s.lower_bound, s.upper_bound);
  return s;
}

// Writes the display as its int value, the form Load reads back; the deviation bounds are never
// written here.
void TSynthesisSettings::Save() const {
  platform::ProfileWriteInt(kSetup, "Budget", static_cast<int>(display));
  platform::ProfileWriteInt(kSetup, "nMonth", months);
  platform::ProfileWriteInt(kSetup, "StatControlDisplay", currency_index);
}

// For 99 without an account, and for any index outside the list, the code is "EUR".
std::string TSynthesisSettings::CurrencyCode(const TAccountRecord* active) const {
  if (currency_index == kActiveAccountCurrency) return active ? active->currency : "EUR";
  const auto& list = DisplayCurrencies();
  if (currency_index >= 0 && currency_index < static_cast<long>(list.size())) {
    return list[static_cast<std::size_t>(currency_index)].code;
  }
  return "EUR";
}

// --- TAnalysisState ---------------------------------------------------------------

namespace {

struct TStateEntry {
  std::string path;  // the book's working copy: a new book at the same address starts afresh
  TAnalysisState state;
};

// Entries stay in the map until Forget erases them.
std::map<const TDatabase*, TStateEntry>& States() {
  static std::map<const TDatabase*, TStateEntry> states;
  return states;
}

}  // namespace

// operator[] creates an empty entry for an address not seen before. When the stored path differs
// from the book's working copy, the state is reset, so a new book that reuses a freed address does
// not inherit the old inclusion flags or francs.
TAnalysisState& TAnalysisState::Of(const TDatabase& db) {
  TStateEntry& entry = States()[&db];
  if (entry.path != db.WorkingCopyPath()) {
    entry.state = TAnalysisState();
    entry.path = db.WorkingCopyPath();
  }
  return entry.state;
}

void TAnalysisState::Forget(const TDatabase& db) {
  States().erase(&db);
}

// try_emplace inserts only when the id is absent, so the stored synthesis flag seeds the value
// once; a later SetIncluded wins over the record.
bool TAnalysisState::Included(const TAccountRecord& account) {
  auto [it, added] = included_.try_emplace(account.id, account.synthesis != 0);
  return it->second;
}

void TAnalysisState::SetIncluded(const TAccountRecord& account, bool included) {
  included_[account.id] = included;
}

// The account is saved only when its stored flag actually changes, so setting the same value twice
// costs no write.
void TAnalysisState::SetIncludedStored(TDatabase& db, TAccountRecord& account, bool included) {
  included_[account.id] = included;
  const std::uint16_t stored = included ? 1 : 0;
  if (account.synthesis != stored) {
    account.synthesis = stored;
    db.ModifyAccount(account);
  }
}

// For a category seen for the first time the pair starts at zeros, so a month whose euro amount is
// 0 keeps franc 0 without a conversion. A month whose euro amount changed gets 0 when that amount
// is zero or not finite; otherwise it is converted, and a refused conversion also gives 0.
std::array<double, 12> TAnalysisState::Francs(const TCategoryRecord& category) {
  TPair& pair = francs_[category.id];
  for (int m = 0; m < 12; ++m) {
    const double euro = category.budget[static_cast<std::size_t>(m)];
    double& franc = pair.franc[static_cast<std::size_t>(m)];
    double& paired = pair.euro[static_cast<std::size_t>(m)];
    // Bitwise comparison: a NaN read from a damaged record pairs with itself.
    if (std::memcmp(&paired, &euro, sizeof euro) == 0) continue;
    paired = euro;
    if (!std::isfinite(euro) || euro == 0) {
      franc = 0;
    } else {
      franc = ConvertAmount(euro, "EUR", "FRF").value_or(0);
    }
  }
  return pair.franc;
}

// Stores the euro amount together with the franc amount, so Francs keeps this franc figure until
// the record's euro amount for that month changes; month0 counts from 0.
void TAnalysisState::SetFranc(const TCategoryRecord& category, int month0, double euro,
                              double franc) {
  TPair& pair = francs_[category.id];
  pair.euro[static_cast<std::size_t>(month0)] = euro;
  pair.franc[static_cast<std::size_t>(month0)] = franc;
}

// In the euro zone, zone accounts take their stored flag and every other account is excluded and
// stored. Outside it, accounts of exactly the active currency take their stored flag, zone
// accounts are excluded and stored, and accounts of any other currency keep whatever flag they
// had.
long ChooseAccountsByCurrency(TDatabase& db, TAnalysisState& state, const TAccountRecord& active,
                              long currency_index) {
  const bool euro_zone = IsEuroCompatible(active.currency);
  for (TAccountRecord& account : db.Accounts().Records<TAccountRecord>()) {
    const bool account_zone = IsEuroCompatible(account.currency);
    if (euro_zone ? account_zone : EqualsNoCase(account.currency, active.currency)) {
      state.SetIncluded(account, account.synthesis != 0);
    } else if (euro_zone || account_zone) {
      state.SetIncludedStored(db, account, false);
    }
  }
  if (euro_zone) {
    if (currency_index == kActiveAccountCurrency) {
      // 99 becomes the active currency's position in the list, or 1 (euros) when that currency is
      // not listed.
      currency_index = DisplayCurrencyIndex(active.currency).value_or(kDefaultDisplayIndex);
    }
  } else {
    currency_index = kActiveAccountCurrency;
  }
  platform::ProfileWriteInt(kSetup, "StatControlDisplay", currency_index);
  return currency_index;
}

}  // namespace ledgora
