// The settings of the expense synthesis (section "Setup" of the profile),
// the display currencies of the "Devise" popup, and the state of a book that
// the analysis views share while it is open: which accounts are included,
// the project filter, and the budget amounts in French francs.
//
// Keys (defaults in brackets):
//   "Budget"             display: 0 realised, 1 budget, 2 deviation [0]; any
//                        other value is read as 0
//   "nMonth"             N, the slots of "Total" and "Moyenne" [6]; above 12
//                        is read as 12, below 1 as 1
//   "StatControlDisplay" display currency: an index of DisplayCurrencies(),
//                        or 99 for the active account's currency [1]; an index
//                        outside the list is read as 1 (euros)
//   "BorneInfEcart", "BorneSupEcart"  the neutral band of a deviation, as
//                        amount texts ["-0,10", "0,10"]; a text that is not an
//                        amount is read as its default, and bounds given the
//                        wrong way round are swapped
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/kdate.h"

namespace ledgora {

class TAccountRecord;
class TCategoryRecord;
class TDatabase;

enum class TSynthesisDisplay : int { Realised = 0, Budget = 1, Deviation = 2 };

inline constexpr long kActiveAccountCurrency = 99;
inline constexpr long kDefaultDisplayIndex = 1;  // euros

// The currencies of the "Devise" popup, in order: francs, euros, then the
// other legacy currencies of the euro zone in the library's table order.
struct TSynthesisCurrency {
  std::string code;
  std::string label;  // plural label
};
const std::vector<TSynthesisCurrency>& DisplayCurrencies();
// The index of a code in that list, none when it is not there.
std::optional<long> DisplayCurrencyIndex(std::string_view code);

// Whether a text is an amount: an optional sign, digits grouped by spaces or
// not, and at most one "," or "." followed by digits.
bool IsAmountText(std::string_view text);

struct TSynthesisSettings {
  TSynthesisDisplay display = TSynthesisDisplay::Realised;
  int months = 6;
  long currency_index = kDefaultDisplayIndex;
  double lower_bound = -0.10;
  double upper_bound = 0.10;

  static TSynthesisSettings Load();
  // Writes "Budget", "nMonth" and "StatControlDisplay".
  void Save() const;

  // The code of the display currency: the list's entry, or the account's
  // currency for 99 ("EUR" when there is no account).
  std::string CurrencyCode(const TAccountRecord* active) const;
};

// Clamps a count of months to 1..12.
int ClampMonths(long months);

// --- The state of an open book shared by modes 2, 5 and 6 ---------------------

// Kept in memory while the book is open (ForgetBookState when it closes).
class TAnalysisState {
 public:
  static TAnalysisState& Of(const TDatabase& db);
  static void Forget(const TDatabase& db);

  // The inclusion flag of an account: initialised from its stored synthesis
  // flag when first asked for.
  bool Included(const TAccountRecord& account);
  // Sets the flag in memory only (mode 6).
  void SetIncluded(const TAccountRecord& account, bool included);
  // Sets the flag and the stored synthesis flag, saving the account when
  // the stored flag changes (mode 2). TXOrvanet.
  void SetIncludedStored(TDatabase& db, TAccountRecord& account, bool included);

  // The project filter: 0 for all projects.
  std::uint32_t project = 0;
  // The reference month of the synthesis while the book is open (shared by
  // the table and its graph); invalid until first moved: the current month.
  KDate reference;

  // The twelve budget amounts of a category in francs. They are kept beside
  // the euro amounts of the record they were paired with; when the record's
  // euro amount of a month is no longer the one of the pair (changed
  // elsewhere), the franc amount is computed again from it.
  std::array<double, 12> Francs(const TCategoryRecord& category);
  void SetFranc(const TCategoryRecord& category, int month0, double euro, double franc);
  void ForgetCategory(std::uint32_t id) { francs_.erase(id); }

 private:
  struct TPair {
    std::array<double, 12> euro{};
    std::array<double, 12> franc{};
  };
  std::unordered_map<std::uint32_t, bool> included_;
  std::unordered_map<std::uint32_t, TPair> francs_;
};

// Mode 2 entered from the operation list with an active account: the
// accounts are chosen by the active account's currency. For the euro or a
// euro-zone currency, every euro or euro-zone account takes its stored
// synthesis flag and every other account is excluded (a stored flag that
// was set is cleared and the account saved), and a display currency of 99
// becomes the index of the active account's currency. For another currency
// the display currency becomes 99, every euro or euro-zone account is
// excluded the same way and the accounts of the active account's currency
// take their stored flags. The display currency is written to
// "StatControlDisplay" and returned. TXOrvanet.
long ChooseAccountsByCurrency(TDatabase& db, TAnalysisState& state, const TAccountRecord& active,
                              long currency_index);

}  // namespace ledgora
