/*
 * Carries out the steps of pointing an account against a bank statement. The dialog's fields are
 * read from account fields, and the user's input is stored back into them. Ticks change operations
 * one at a time through a pointing run, and finder proposals are applied as one batch. "&Terminer"
 * turns Ticked into Pointed, carries a card account's total to its linked account and rolls the
 * statement over. Everything a pending pointing needs lives on the account (pointing_date and both
 * statement balances) and in each operation's pointing state, so the run itself only supplies the
 * account, the sums and the difference.
 */
#include "operations/pointing_rules.h"

#include <cmath>
#include <cstdio>

#include "foundation/amount.h"
#include "foundation/cp1252.h"
#include "foundation/nocase.h"
#include "operations/associations.h"
#include "operations/card_statement_questions.h"
#include "operations/counter_values.h"
#include "operations/entry_fields.h"
#include "operations/operation_edits.h"
#include "operations/pointing_run.h"
#include "operations/undo_slot.h"
#include "platform/configuration.h"
#include "storage/database.h"
#include "storage/write_phase.h"

namespace ledgora {
namespace {

// The card-statement text of the profile holds at most 40 characters.
constexpr std::size_t kCardLabelTextMaxChars = 40;

// Strips only spaces and tabs from both ends, so " 10\t" gives "10". An all-blank field gives an
// empty string, which ApplyStatement treats as a missing value.
std::string Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}

// Replaces only the first "%s"; a format without one is returned unchanged.
std::string Formatted(std::string_view format, const std::string& value) {
  std::string text(format);
  const auto at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, value);
  return text;
}

// An amount field's text through its validator (which shows its message);
// the value, or none after the message.
std::optional<double> ReadAmountField(TUserPort& port, const std::string& text) {
  // The validator shows its own message when it refuses the text, so callers just return false. A
  // parse that yields NaN or infinity is refused with no message.
  if (!MakeAmountValidator(true, &port)->Validate(text)) return std::nullopt;
  const double value = ParseAmount(text);
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace

// A pending pointing is exactly a valid pointing_date; ApplyStatement sets it and FinishPointing
// clears it.
bool PointingPending(const TAccountRecord& account) {
  return account.pointing_date.IsValid();
}

TStatementFields StatementFieldsOf(const TAccountRecord& account) {
  TStatementFields f;
  // A card account shows kCardOpeningBalance with the field disabled, whatever balance it has
  // stored.
  const bool card = account.account_type == kCardAccount;
  const bool previous = account.previous_statement_date.IsValid();
  f.resumed = PointingPending(account);
  f.previous_date = previous ? account.previous_statement_date.Format(KD_STANDARD)
                             : std::string(kNoPreviousStatement);
  f.opening_enabled = !card;
  if (card) {
    f.opening_balance = std::string(kCardOpeningBalance);
  } else {
    // A postponed pointing stored what the user accepted; a first pointing
    // starts from the initial balance.
    const double opening =
        f.resumed || previous ? account.statement_opening_balance : account.initial_balance;
    f.opening_balance = AmountText(opening);
  }
  // Only a resumed pointing fills the closing balance; a new one leaves it empty for the user.
  if (f.resumed) {
    f.statement_date = account.pointing_date.Format(KD_STANDARD);
    f.closing_balance = AmountText(account.statement_closing_balance);
  } else {
    KDate proposed = KDate::Today();
    // With a previous statement the proposed date is one month later, e.g. 31/01/2024 gives
    // 29/02/2024; otherwise it is today.
    if (previous) {
      proposed = account.previous_statement_date;
      proposed.AddMonths(1);
    }
    f.statement_date = proposed.Format(KD_STANDARD);
  }
  return f;
}

TStatementFields BeginPointing(TDatabase& db, const TAccountRecord& account) {
  // The resumption message comes before the fields are returned, so it shows before the dialog
  // opens.
  if (PointingPending(account)) db.Port().Show(std::string(kPointingResumed), TIcon::Information);
  return StatementFieldsOf(account);
}

bool ApplyStatement(TDatabase& db, TAccountRecord& account, const TStatementInput& input) {
  TUserPort& port = db.Port();
  // Step 4: the date, the closing balance, then the opening balance.
  const std::string date_text = Trimmed(input.statement_date);
  if (date_text.empty()) {
    port.Show(std::string(kStatementDateMissing), TIcon::Exclamation);
    return false;
  }
  // A malformed date gets the validator's message. A date that passes the validator but still does
  // not parse is refused without a message.
  if (!MakeDateValidator(&port)->Validate(date_text)) return false;
  const KDate date = KDate::FromText(date_text, KD_STANDARD);
  if (!date.IsValid()) return false;
  const std::string closing_text = Trimmed(input.closing_balance);
  if (closing_text.empty()) {
    port.Show(std::string(kStatementBalanceMissing), TIcon::Exclamation);
    return false;
  }
  const std::optional<double> closing = ReadAmountField(port, closing_text);
  if (!closing) return false;
  // A card account keeps its stored opening balance. Any other account starts from 0, so a blank
  // opening field stores 0.
  double opening = account.statement_opening_balance;
  if (account.account_type != kCardAccount) {
    const std::string opening_text = Trimmed(input.opening_balance);
    opening = 0;
    if (!opening_text.empty()) {
      const std::optional<double> typed = ReadAmountField(port, opening_text);
      if (!typed) return false;
      opening = *typed;
    }
  }
  // Nothing is written until every check has passed, so a refused input leaves the account exactly
  // as it was.
  account.pointing_date = date;
  account.statement_opening_balance = opening;
  account.statement_closing_balance = *closing;
  db.ModifyAccount(account);
  return true;
}

bool SetTicked(TPointingRun& run, TOperationRecord& op, bool ticked) {
  TDatabase& db = run.Book();
  // Operations of other accounts and euro-conversion operations can never be ticked or unticked
  // here.
  if (op.account != run.AccountId() || op.kind == kOpEuroConversion) return false;
  const std::uint16_t old_state = op.pointing;
  // Ticking is allowed only from NotPointed or Downloaded, and unticking only from Ticked. A
  // Pointed operation, or one already in the wanted state, gives false.
  if (ticked ? old_state != kNotPointed && old_state != kDownloaded : old_state != kTicked) {
    return false;
  }
  op.pointing = ticked ? kTicked : kNotPointed;
  db.ModifyOperation(op);
  // The run is told after the save, along with the old state, so its sums can follow the change.
  // The account balance is then recomputed.
  TellTick(&run, op, old_state);
  if (TAccountRecord* account = run.Account()) db.ComputeBalance(*account);
  return true;
}

TFinderResult PointingProposals(const TPointingRun& run, const TFinderLimits& limits) {
  const TAccountRecord* account = run.Account();
  // An accepted difference or a missing account gives no proposals. The difference is passed in
  // cents, together with the statement date.
  if (!account || run.Balanced()) return {};
  return FindDifferenceCauses(*account, CentsOf(run.Difference()), account->pointing_date, limits);
}

bool ApplyProposal(TPointingRun& run, const TPointingProposal& proposal) {
  TDatabase& db = run.Book();
  TAccountRecord* account = run.Account();
  if (!account) return false;
  // The operations the proposal names, as the book holds them now.
  struct TChange {
    TOperationRecord* op;
    bool tick;
  };
  std::vector<TChange> changes;
  // Looks up each id with a linear scan of the account's operations. An id that is not found, or
  // whose operation is not in the state the change expects, is skipped.
  const auto collect = [&](const std::vector<std::uint32_t>& ids, bool tick) {
    for (std::uint32_t id : ids) {
      for (TOperationRecord& op : account->Operations().Records<TOperationRecord>()) {
        if (op.id != id) continue;
        const bool ready = tick ? op.pointing == kNotPointed || op.pointing == kDownloaded
                                : op.pointing == kTicked;
        if (ready && op.kind != kOpEuroConversion) changes.push_back({&op, tick});
        break;
      }
    }
  };
  // Unticks are collected before ticks, so they are applied in that order.
  collect(proposal.untick, false);
  collect(proposal.tick, true);
  if (changes.empty()) return false;
  TUndoSlot& slot = TUndoSlot::Of(db);
  // A single change is recorded before it is applied, so the slot keeps the prior state. More than
  // one change clears the slot, because it holds only one change.
  if (changes.size() == 1) {
    slot.RecordOperationChange(*changes.front().op, TUndoMode::Modification);
  } else {
    slot.Clear();
  }
  {
    // All changes go into one write phase. SetTicked checks each state again, and its result is
    // ignored.
    TWritePhase phase(db);
    for (const TChange& c : changes) SetTicked(run, *c.op, c.tick);
  }
  return true;
}

TAccountRecord& DestinationOnDate(TDatabase& db, TAccountRecord& account, const KDate& date) {
  // The first euro twin of account with a valid conversion date decides. The comparison is strict,
  // so a statement dated on the conversion day stays on the original account.
  for (TAccountRecord& e : db.Accounts().Records<TAccountRecord>()) {
    if (&e == &account || e.euro_twin != account.id || !e.conversion_date.IsValid()) continue;
    if (date > e.conversion_date) return e;
  }
  return account;
}

TCardStatement MakeCardStatement(TDatabase& db, const TAccountRecord& card, double debits,
                                 double credits) {
  TCardStatement s;
  // A non-card account, a missing link, an unknown linked account or a card linked to itself gives
  // an empty statement, with a null op and a null destination.
  if (card.account_type != kCardAccount || card.linked_account == 0) return s;
  TAccountRecord* linked = db.FindAccount(card.linked_account);
  if (!linked || linked == &card) return s;
  // Without a pending statement date, today's date is used.
  const KDate date = card.pointing_date.IsValid() ? card.pointing_date : KDate::Today();
  s.destination = &DestinationOnDate(db, *linked, date);
  auto op = std::make_unique<TOperationRecord>();
  op->kind = kOpCardStatement;
  // E.g. debits 123.45 and credits 0 give -123.45, which is debited from the destination.
  op->amount = credits - debits;
  // The euro account made from the current account keeps its figures in
  // euros: a statement of a card account still in francs is converted.
  if (!EqualsNoCase(card.currency, s.destination->currency) && IsEuroCompatible(card.currency) &&
      IsEuroCompatible(s.destination->currency)) {
    // A conversion that gives no value becomes 0, and PlaceCardStatement then skips the statement.
    op->amount = ConvertAmount(op->amount, card.currency, s.destination->currency).value_or(0);
  }
  const std::string text(Utf8Prefix(
      platform::ProfileReadText("Setup", kCardStatementLabelKey, kCardStatementLabelDefault),
      kCardLabelTextMaxChars));
  // The profile text is cut to 40 characters first, then the whole label with the card name to 50.
  op->label = std::string(Utf8Prefix(text + " " + card.name, kCardStatementLabelMaxChars));
  op->date = date;
  op->pointing = kNotPointed;
  op->SetFlag(kOpEnteredByHand, true);
  s.op = std::move(op);
  return s;
}

namespace {

// Step 3 of "&Terminer": the card statement into the current account.
void PlaceCardStatement(TDatabase& db, const TAccountRecord& card, const TPointingSums& sums,
                        TCardStatementQuestions* questions) {
  // The sums are taken by the caller before the ticks became Pointed.
  TCardStatement s = MakeCardStatement(db, card, sums.debits, sums.credits);
  // Nothing was spent on the card: no statement to carry over.
  if (!s.op || std::llround(s.op->amount * 100.0) == 0) return;
  TAccountRecord& target = *s.destination;
  // A duplicate is looked for only when a questions object is given. With null, the statement is
  // created with no question asked.
  TOperationRecord* duplicate =
      questions ? questions->FindCardStatementDuplicate(db, target, *s.op) : nullptr;
  // A duplicate from another account, or a euro-conversion operation, is ignored; the statement
  // then goes through the creation question instead.
  if (duplicate && (duplicate->account != target.id || duplicate->kind == kOpEuroConversion)) {
    duplicate = nullptr;
  }
  if (duplicate) {
    // "&Ecraser": the new operation takes the place of the one found, with
    // what the user gave it (and its bank reference, so that a later
    // download of the same statement still recognises it).
    s.op->project = duplicate->project;
    s.op->label = duplicate->label;
    s.op->complementary_label = duplicate->complementary_label;
    // The found operation's pointing state is kept, so a Downloaded duplicate stays Downloaded.
    s.op->pointing = duplicate->pointing;
    s.op->bank_reference = duplicate->bank_reference;
  } else if (questions && !questions->ConfirmCardStatement(db, target, *s.op)) {
    // No to the question creates nothing, but FinishPointing still completes the card's pointing.
    return;
  }
  {
    TWritePhase phase(db);
    // The old operation is deleted and the new one added in the same write phase.
    if (duplicate) DeleteOperationAndChain(db, *duplicate);
    db.AddOperation(target, std::move(s.op));
  }
  db.ComputeBalance(target);
}

}  // namespace

TPointingEnd FinishPointing(TPointingRun& run, TCardStatementQuestions* questions) {
  TDatabase& db = run.Book();
  TAccountRecord* account = run.Account();
  // Without an account there is nothing to point: the run is ended and reported as postponed.
  if (!account) {
    run.End();
    return TPointingEnd::Postponed;
  }
  // Recomputing first makes amounts edited on Ticked operations since the last notification count
  // in the difference.
  run.Recompute();
  // Step 1: the difference.
  if (!run.Balanced()) {
    // Any answer other than Yes keeps the window open with nothing changed.
    if (db.Port().Ask(std::string(kPointingDifferenceQuestion), TButtons::YesNo) != TButton::Yes) {
      return TPointingEnd::Continue;
    }
    // Yes is "A&journer": its own message, whose Cancel goes back to the window.
    return PostponePointing(run) ? TPointingEnd::Postponed : TPointingEnd::Continue;
  }
  const TPointingSums sums = run.Sums();
  // The slot is cleared before the state changes, because a tick it holds would no longer match
  // the book.
  TUndoSlot::Of(db).Clear();
  // Step 2: the ticks become Pointed.
  {
    // Every Ticked operation of the account becomes Pointed in one write phase; operations in
    // other states are untouched.
    TWritePhase phase(db);
    for (TOperationRecord& op : account->Operations().Records<TOperationRecord>()) {
      if (op.pointing != kTicked) continue;
      op.pointing = kPointed;
      db.ModifyOperation(op);
    }
  }
  // The balance is recomputed before the card statement is placed, and before the statement fields
  // roll over.
  db.ComputeBalance(*account);
  // Step 3: the card statement.
  if (account->account_type == kCardAccount) PlaceCardStatement(db, *account, sums, questions);
  // Step 4: the statement becomes the previous one.
  account->statement_opening_balance = account->statement_closing_balance;
  // E.g. a closing balance of 2150 becomes the next opening balance and the closing balance is
  // reset to 0. Clearing pointing_date ends the pending state.
  account->statement_closing_balance = 0;
  account->previous_statement_date = account->pointing_date;
  account->pointing_date = KDate();
  db.ModifyAccount(*account);
  // The run ends before the final message, so the message shows after the account is saved.
  run.End();
  // Step 5.
  db.Port().Show(Formatted(kAccountPointedFormat, account->name), TIcon::Information);
  return TPointingEnd::Finished;
}

bool PostponePointing(TPointingRun& run) {
  TMessage m;
  m.text = std::string(kPointingPostponed);
  m.icon = TIcon::Information;
  m.buttons = TButtons::OkCancel;
  // Any button other than OK counts as Cancel. Nothing is written here, because the ticks and the
  // statement are already stored.
  if (run.Book().Port().Message(m).button != TButton::Ok) return false;
  run.End();
  return true;
}

}  // namespace ledgora
