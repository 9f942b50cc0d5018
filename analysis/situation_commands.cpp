/*
 * Implements the commands of the financial situation table: creating, changing and deleting
 * situation accounts, adding and deleting date columns, and setting balances by hand or from the
 * book's own accounts. Account input passes through Normalise and NameTaken before any record is
 * touched. Every balance write goes through StoreBalance, which works out the counter-value and,
 * when asked, records a TBalanceAdded or TBalanceModified in the undo slot. Retrieval runs
 * FindSituationSource, then BalanceAtDate, then RetrievedAmount, and either asks the user
 * (RetrieveSituationBalance) or stores without asking (UpdateSituationColumn). Commands that
 * delete or update several values clear the undo slot first and group their writes in one
 * TWritePhase.
 */
#include "analysis/situation_commands.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "analysis/situation_table.h"
#include "eurolib/orveuro32.h"
#include "foundation/amount.h"
#include "foundation/cp1252.h"
#include "foundation/nocase.h"
#include "operations/counter_values.h"
#include "operations/refresh.h"
#include "operations/undo_slot.h"
#include "platform/user_port.h"
#include "storage/database.h"
#include "storage/situation_account_record.h"
#include "storage/situation_value_record.h"
#include "storage/write_phase.h"

namespace ledgora {
namespace {

// Only the first "%s" is replaced, and text without one comes back unchanged; "[%s]" with "EUR000"
// gives "[EUR000]".
std::string Fill(std::string text, const std::string& value) {
  const std::size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, value);
  return text;
}

// Shortens text to max_chars through Utf8Prefix; Normalise uses it for the field limits the header
// gives (name 26, agency and label 40).
std::string Cut(const std::string& text, std::size_t max_chars) {
  return std::string(Utf8Prefix(text, max_chars));
}

// Only the Yes button counts as agreement, so any other answer the port reports is taken as a
// refusal. The buttons are labelled in French to match the questions.
bool YesNo(TDatabase& db, const std::string& text) {
  TMessage m;
  m.text = text;
  m.icon = TIcon::Question;
  m.buttons = TButtons::YesNo;
  m.labels = {"&Oui", "&Non"};
  return db.Port().Message(m).button == TButton::Yes;
}

// The counter-value kept with a value: the amount in the other currency of
// the franc/euro pair, 0 for other currencies or when the library refuses.
double CounterValueOf(double amount, const std::string& currency) {
  // A zero amount, or a currency with no counterpart, gives 0 without calling the conversion; a
  // conversion the library refuses also gives 0 through value_or.
  const std::string_view other = CounterValueCurrency(currency);
  if (other.empty() || amount == 0) return 0;
  return ConvertAmount(amount, currency, other).value_or(0);
}

// The input as it is stored, or the message that refuses it.
std::optional<std::string> Normalise(TSituationAccountInput& in) {
  // Cutting comes before the checks, so NameTaken and the stored record both see the shortened
  // name.
  in.name = Cut(in.name, 26);
  in.agency = Cut(in.agency, 40);
  in.label = Cut(in.label, 40);
  // A blank currency field becomes "EUR" before the length check, so it is accepted rather than
  // refused.
  if (in.currency.empty()) in.currency = "EUR";
  if (in.currency.size() != 3) return std::string(kSituationCurrencyInvalid);
  // The loop both checks each character and upper-cases it in place: "eur" becomes "EUR", and
  // "E1R" is refused at '1'. A refused input is never stored, so the half-converted code does not
  // matter.
  for (char& c : in.currency) {
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) {
      return std::string(kSituationCurrencyInvalid);
    }
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  // A name that is empty or made only of spaces counts as missing. The currency is checked first,
  // so a bad currency's message wins over a missing name.
  if (in.name.find_first_not_of(' ') == std::string::npos) {
    return std::string(kSituationNameMissing);
  }
  // Type codes other than the three known ones are not refused; they are stored as
  // kSituationUnknown.
  if (in.type != kSituationCurrent && in.type != kSituationDeposit && in.type != kSituationLoan) {
    in.type = kSituationUnknown;
  }
  return std::nullopt;
}

// except is compared by address, so ModifySituationAccount can keep an account's own name without
// it counting as a clash. The comparison ignores case.
bool NameTaken(TDatabase& db, const std::string& name, const TSituationAccountRecord* except) {
  for (const TSituationAccountRecord& a :
       db.LoadSituationAccounts().Records<TSituationAccountRecord>()) {
    if (&a != except && EqualsNoCase(a.name, name)) return true;
  }
  return false;
}

// --- Undo of a balance ----------------------------------------------------------------------

// A balance added: its undo deletes it.
class TBalanceAdded final : public TUndoAction {
 public:
  explicit TBalanceAdded(std::uint32_t id) : id_(id) {}
  TUndoKind Kind() const override { return TUndoKind::Added; }
  std::uint32_t Subject() const override { return kUndoSubjectBalance; }
  // The value is looked up by identifier because it may have been deleted since. When it is gone,
  // nothing is deleted, but the undo still reports success and still asks for a refresh.
  bool Undo(TUndoContext& context) override {
    if (TRecordNode* node = context.db.LoadSituationValues().FindById(id_)) {
      context.db.DeleteSituationValue(node->As<TSituationValueRecord>());
    }
    if (context.notify) context.notify(kRefreshMainPane | kRefreshSidePanes);
    return true;
  }

 private:
  std::uint32_t id_;
};

// A balance changed: its undo gives back the saved copy's figures to the
// value with the same identifier.
class TBalanceModified final : public TUndoAction {
 public:
  // Keeps a full copy of the record; StoreBalance builds it before changing the value, so the copy
  // holds the figures from before the change.
  explicit TBalanceModified(const TSituationValueRecord& saved) : saved_(saved) {}
  TUndoKind Kind() const override { return TUndoKind::Modified; }
  std::uint32_t Subject() const override { return kUndoSubjectBalance; }
  bool Undo(TUndoContext& context) override {
    // Only amount, rate and counter-value are written back. The date and account stay as found,
    // since the value is matched by identifier.
    if (TRecordNode* node = context.db.LoadSituationValues().FindById(saved_.id)) {
      auto& v = node->As<TSituationValueRecord>();
      v.amount = saved_.amount;
      v.rate = saved_.rate;
      v.counter_value = saved_.counter_value;
      context.db.ModifySituationValue(v);
    }
    if (context.notify) context.notify(kRefreshMainPane | kRefreshSidePanes);
    return true;
  }

 private:
  TSituationValueRecord saved_;
};

// Stores amount and rate at date, recording the change for undo.
TSituationValueRecord& StoreBalance(TDatabase& db, TSituationAccountRecord& account,
                                    const KDate& date, double amount, double rate,
                                    bool record_undo) {
  TUndoSlot& slot = TUndoSlot::Of(db);
  if (TSituationValueRecord* v = FindSituationValue(db, account.id, date)) {
    // The action is recorded before the fields change, so TBalanceModified copies the old figures.
    if (record_undo) slot.RecordAction(std::make_unique<TBalanceModified>(*v));
    v->amount = amount;
    v->rate = rate;
    // The counter-value is worked out again from the new amount, in the account's currency.
    v->counter_value = CounterValueOf(amount, account.currency);
    try {
      db.ModifySituationValue(*v);
    } catch (...) {
      if (record_undo) slot.Clear();
      throw;
    }
    return *v;
  }
  // For a new value, the undo is recorded only after AddSituationValue returns, because the action
  // needs the identifier of the stored record. A throwing add therefore records nothing.
  auto fresh = std::make_unique<TSituationValueRecord>();
  fresh->situation_account = account.id;
  fresh->date = date;
  fresh->amount = amount;
  fresh->rate = rate;
  fresh->counter_value = CounterValueOf(amount, account.currency);
  TSituationValueRecord& added = db.AddSituationValue(std::move(fresh));
  if (record_undo) slot.RecordAction(std::make_unique<TBalanceAdded>(added.id));
  return added;
}

// Rejects 0, negative numbers, NaN and both infinities.
bool ValidRate(double rate) {
  return std::isfinite(rate) && rate > 0;
}

// The key is the book account's currency, bank code, branch code and account number joined
// together. For example, "EUR" + "30002" + "00550" + "123" matches the name "EUR3000200550123" in
// any case. The first match in list order wins.
TAccountRecord* AccountNamed(TDatabase& db, const std::string& name, const std::string& currency) {
  // An empty name matches nothing, not even an account whose joined key is empty.
  if (name.empty()) return nullptr;
  for (TAccountRecord& a : db.Accounts().Records<TAccountRecord>()) {
    const std::string key = a.currency + a.bank_code + a.branch_code + a.account_number;
    if (EqualsNoCase(key, name)) return &a;
  }
  (void)currency;
  return nullptr;
}

// The rate of an account's latest value, or none.
std::optional<double> LatestRate(TDatabase& db, std::uint32_t account_id) {
  // Walks every value in stored order and keeps the last valid rate, so "latest" means last
  // stored, not latest date. Values with invalid rates are skipped.
  std::optional<double> rate;
  for (const TSituationValueRecord& v : db.LoadSituationValues().Records<TSituationValueRecord>()) {
    if (v.situation_account == account_id && ValidRate(v.rate)) rate = v.rate;
  }
  return rate;
}

}  // namespace

// --- Accounts -----------------------------------------------------------------------------

TSituationAccountRecord* NewSituationAccount(TDatabase& db, const TSituationAccountInput& input) {
  // Works on a copy, so normalising never alters the caller's input.
  TSituationAccountInput in = input;
  if (auto refusal = Normalise(in)) {
    db.Port().Show(*refusal, TIcon::Exclamation);
    return nullptr;
  }
  // The clash check uses the normalised name, so two names that differ only after the 26th
  // character clash.
  if (NameTaken(db, in.name, nullptr)) {
    db.Port().Show(kSituationSameRibOnCreate, TIcon::Exclamation);
    return nullptr;
  }
  auto a = std::make_unique<TSituationAccountRecord>();
  a->type = in.type;
  a->name = in.name;
  a->agency = in.agency;
  a->label = in.label;
  a->currency = in.currency;
  return &db.AddSituationAccount(std::move(a));
}

bool ModifySituationAccount(TDatabase& db, TSituationAccountRecord& account,
                            const TSituationAccountInput& input) {
  // On either refusal the account is left exactly as it was; its fields are assigned only after
  // both checks pass, and the old name and old currency are never touched.
  TSituationAccountInput in = input;
  if (auto refusal = Normalise(in)) {
    db.Port().Show(*refusal, TIcon::Exclamation);
    return false;
  }
  if (NameTaken(db, in.name, &account)) {
    db.Port().Show(kSituationSameRibOnModify, TIcon::Exclamation);
    return false;
  }
  account.type = in.type;
  account.name = in.name;
  account.agency = in.agency;
  account.label = in.label;
  account.currency = in.currency;
  db.ModifySituationAccount(account);
  return true;
}

bool DeleteSituationAccount(TDatabase& db, TSituationAccountRecord& account) {
  // Nothing changes before the user agrees; a refusal also leaves the undo slot as it is.
  if (!YesNo(db, "Confirmez-vous la suppression de la ligne ?")) return false;
  // The slot is cleared because this deletion cannot be undone, and a recorded balance action may
  // point at a value about to disappear.
  TUndoSlot::Of(db).Clear();
  // Pointers are gathered first and deleted afterwards, so the value list is not changed while it
  // is being walked.
  std::vector<TSituationValueRecord*> values;
  for (TSituationValueRecord& v : db.LoadSituationValues().Records<TSituationValueRecord>()) {
    if (v.situation_account == account.id) values.push_back(&v);
  }
  // One write phase covers all the deletes; the account's values go before the account itself.
  TWritePhase phase(db);
  for (TSituationValueRecord* v : values) db.DeleteSituationValue(*v);
  db.DeleteSituationAccount(account);
  return true;
}

// --- Columns ------------------------------------------------------------------------------

bool AddSituationColumn(TDatabase& db, TSituationTable& table, const KDate& date, bool prefill) {
  // An invalid date is refused silently, with no message.
  if (!date.IsValid()) return false;
  if (table.ColumnOf(date)) {
    db.Port().Show(kSituationColumnExists, TIcon::Information);
    return false;
  }
  if (table.Full()) {
    // The table has room for the book's maximum only: a column more would
    // not be shown, so it is refused rather than lost.
    char text[512];
    // The capacity is formatted into the message's %i; snprintf cuts off anything longer than the
    // 512-character buffer.
    std::snprintf(text, sizeof text, kSituationTableFull, static_cast<int>(table.Capacity()));
    db.Port().Show(text, TIcon::Information);
    return false;
  }
  // Without prefill the column exists only in the table and no value is stored. Prefill runs
  // UpdateSituationColumn, which also empties the undo slot.
  table.AddEmptyColumn(date);
  if (prefill) UpdateSituationColumn(db, table, date);
  return true;
}

std::string DeleteColumnQuestion(const KDate& date) {
  return "Confirmez-vous la suppression de la colonne '" + date.Format(KD_MONTHABBR) + "' ?";
}

bool DeleteSituationColumn(TDatabase& db, TSituationTable& table, const KDate& date) {
  if (!date.IsValid()) return false;
  if (!YesNo(db, DeleteColumnQuestion(date))) return false;
  // Clearing the slot comes before anything else, even when the date holds no values.
  TUndoSlot::Of(db).Clear();
  std::vector<TSituationValueRecord*> values;
  for (TSituationValueRecord& v : db.LoadSituationValues().Records<TSituationValueRecord>()) {
    // Every value at that date is taken, whatever account it belongs to.
    if (v.date == date) values.push_back(&v);
  }
  // The table forgets the column even when no value is deleted; with no values, no write phase is
  // opened.
  table.ForgetEmptyColumn(date);
  if (values.empty()) return true;
  TWritePhase phase(db);
  for (TSituationValueRecord* v : values) db.DeleteSituationValue(*v);
  return true;
}

// --- Balances -----------------------------------------------------------------------------

bool SituationNeedsRate(const std::string& currency) {
  // The comparison ignores case. An empty currency counts as needing a rate, but
  // SituationFixedRate gives it 1.0.
  return !EqualsNoCase(currency, "FRF") && !EqualsNoCase(currency, "EUR");
}

std::optional<double> SituationFixedRate(const std::string& currency) {
  if (EqualsNoCase(currency, "EUR") || currency.empty()) return 1.0;
  // Only a currency for which EstDansCercleEuro returns 1 gets a fixed rate; any other result
  // means none.
  if (EstDansCercleEuro(currency.c_str()) != 1) return std::nullopt;
  double rate = 0;
  // Converts one euro into the currency with 6 decimals; a non-zero return or a rate that is not
  // positive gives none. The tests expect 1.95583 for "DEM".
  if (euro_Conversion(1.0, 2, "EUR", rate, currency.c_str(), 6) != 0 || !ValidRate(rate)) {
    return std::nullopt;
  }
  return rate;
}

TSituationValueRecord* FindSituationValue(TDatabase& db, std::uint32_t account_id,
                                          const KDate& date) {
  // Returns the first value for the account and date in stored order.
  for (TSituationValueRecord& v : db.LoadSituationValues().Records<TSituationValueRecord>()) {
    if (v.situation_account == account_id && v.date == date) return &v;
  }
  return nullptr;
}

TSituationValueRecord* SetSituationBalance(TDatabase& db, TSituationAccountRecord& account,
                                           const KDate& date, double amount,
                                           std::optional<double> rate) {
  // An invalid date gives null without a message. A non-finite amount is stored as 0.
  if (!date.IsValid()) return nullptr;
  if (!std::isfinite(amount)) amount = 0;
  double stored_rate = 1.0;
  if (SituationNeedsRate(account.currency)) {
    // When no rate is typed, a legacy euro currency takes its fixed rate; a currency outside the
    // euro circle has none and is refused.
    if (!rate) rate = SituationFixedRate(account.currency);
    if (!rate || !ValidRate(*rate)) {
      db.Port().Show(kSituationRateInvalid, TIcon::Exclamation);
      return nullptr;
    }
    stored_rate = *rate;
  } else {
    // For "FRF" and "EUR" any typed rate is ignored: francs store the library's rate, even when
    // 2.0 was typed.
    stored_rate = SituationFixedRate(account.currency).value_or(1.0);
  }
  // Setting a balance by hand is always recorded for undo.
  return &StoreBalance(db, account, date, amount, stored_rate, true);
}

// --- Balances retrieved from the book -----------------------------------------------------

TSituationSource FindSituationSource(TDatabase& db, const TSituationAccountRecord& account,
                                     const KDate& date) {
  TSituationSource source;
  // A name shorter than a currency code and one character names no account.
  if (account.name.size() < 4) {
    source.failure = kRetrieveFailed;
    return source;
  }
  TAccountRecord* current = AccountNamed(db, account.name, account.currency);
  // An account counts as converted only when both its old name and old currency are filled in.
  const bool converted = !account.old_name.empty() && !account.old_currency.empty();
  if (!converted) {
    if (!current) {
      source.failure =
          Fill("Le compte [%s] n'a pas été trouvé dans la liste de vos comptes.", account.name);
    }
    source.account = current;
    return source;
  }
  // The old account serves when no current account matches, or when the current account has a
  // valid conversion date later than date. For a conversion on 01/03/2001, 28/02/2001 takes the
  // old account and 01/03/2001 the new one. A current account with an invalid conversion date
  // always serves.
  const bool before = !current || (current->conversion_date.IsValid() &&
                                   date.DayNumber() < current->conversion_date.DayNumber());
  if (!before) {
    source.account = current;
    return source;
  }
  source.account = AccountNamed(db, account.old_name, account.old_currency);
  if (!source.account) {
    source.failure =
        "L'ancien compte du compte converti n'a pas été trouvé dans la liste de vos comptes.";
  }
  return source;
}

// Stops at the first operation dated after date, so it depends on the operation list being kept in
// date order.
double BalanceAtDate(const TAccountRecord& account, const KDate& date) {
  const bool card = account.account_type == kCardAccount;
  double balance = account.initial_balance;
  for (TRecordNode* n = account.Operations().Head(); n; n = n->Next()) {
    const TOperationRecord& op = n->As<TOperationRecord>();
    if (op.date.DayNumber() > date.DayNumber()) break;
    // A card account skips its Pointed operations and subtracts the others. An opening balance of
    // 0 with 20 unpointed and 30 pointed gives -20.
    if (card && op.pointing == kPointed) continue;
    balance += card ? -op.amount : op.amount;
  }
  return balance;
}

namespace {

// The balance of the source in the situation account's currency; none with
// the message shown when no account serves.
std::optional<double> RetrievedAmount(TDatabase& db, const TSituationAccountRecord& account,
                                      const KDate& date, bool show_failure) {
  const TSituationSource source = FindSituationSource(db, account, date);
  if (!source.account) {
    if (show_failure) db.Port().Show(source.failure, TIcon::Information);
    return std::nullopt;
  }
  double amount = BalanceAtDate(*source.account, date);
  // Only a euro situation account over a book account in another currency is converted. Any other
  // pair keeps the book account's amount as it is, and so does a conversion the library refuses.
  if (EqualsNoCase(account.currency, "EUR") && !EqualsNoCase(source.account->currency, "EUR")) {
    double euros = 0;
    if (euro_Conversion(amount, 2, source.account->currency.c_str(), euros, "EUR", 2) == 0) {
      amount = euros;
    }
  }
  return amount;
}

}  // namespace

TRetrieveResult RetrieveSituationBalance(TDatabase& db, TSituationAccountRecord& account,
                                         const KDate& date) {
  TRetrieveResult result;
  // An invalid date returns the default NotFound outcome without showing a message.
  if (!date.IsValid()) return result;
  const std::optional<double> amount = RetrievedAmount(db, account, date, true);
  if (!amount) return result;
  result.amount = *amount;
  // Currencies that need a rate store nothing here; the caller opens the value dialog with
  // result.amount.
  if (SituationNeedsRate(account.currency)) {
    result.outcome = TRetrieveResult::TOutcome::NeedsValueDialog;
    return result;
  }
  const std::string currency = account.currency;
  TSituationValueRecord* old = FindSituationValue(db, account.id, date);
  std::string question;
  // FormatAmount writes the amounts with a decimal comma, for example "150,50".
  if (old) {
    question = "Le solde récupéré est de " + FormatAmount(*amount) + " " + currency +
               ", l'ancien solde est de " + FormatAmount(old->amount) + " " + currency +
               ".\nSouhaitez-vous changer le solde dans votre situation financière ?";
  } else {
    question = "Le solde récupéré est de " + FormatAmount(*amount) + " " + currency +
               ".\nSouhaitez-vous affecter ce solde à votre situation financière ?";
  }
  if (!YesNo(db, question)) {
    result.outcome = TRetrieveResult::TOutcome::Declined;
    return result;
  }
  // Stores the value with the currency's fixed rate, or 1.0, and records it for undo.
  StoreBalance(db, account, date, *amount, SituationFixedRate(currency).value_or(1.0), true);
  result.outcome = TRetrieveResult::TOutcome::Stored;
  return result;
}

int UpdateSituationColumn(TDatabase& db, const TSituationTable& table, const KDate& date) {
  if (!date.IsValid()) return 0;
  // The slot is cleared up front, even if nothing ends up being stored.
  TUndoSlot::Of(db).Clear();
  // The accounts first: storing values changes nothing the table points to
  // but the value list, which is walked afresh for each account.
  std::vector<TSituationAccountRecord*> accounts;
  for (const TSituationRow& row : table.Rows()) {
    if (row.kind == TSituationRowKind::Account && row.account) accounts.push_back(row.account);
  }
  int stored = 0;
  // One write phase covers every store in the loop.
  TWritePhase phase(db);
  for (TSituationAccountRecord* account : accounts) {
    // Accounts with no source are skipped silently; no failure message is shown.
    const std::optional<double> amount = RetrievedAmount(db, *account, date, false);
    if (!amount) continue;
    // A currency that needs a rate keeps its fixed rate when EstDansCercleEuro accepts it.
    // Otherwise it falls back to the last stored rate, and the account is skipped when it has
    // none.
    std::optional<double> rate = SituationFixedRate(account->currency);
    if (SituationNeedsRate(account->currency)) {
      if (!EstDansCercleEuro(account->currency.c_str())) rate = LatestRate(db, account->id);
      if (!rate) continue;
    }
    TSituationValueRecord* old = FindSituationValue(db, account->id, date);
    // A value whose amount and rate already match exactly is neither rewritten nor counted.
    if (old && old->amount == *amount && old->rate == *rate) continue;
    // Undo is not recorded here, since the slot was cleared for this command.
    StoreBalance(db, *account, date, *amount, *rate, false);
    ++stored;
  }
  return stored;
}

}  // namespace ledgora
