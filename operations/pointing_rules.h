// Pointing an account against a bank statement ("&Pointer le compte...").
//
// The user states the statement (its date and closing balance) in the
// dialog "Pointer un compte", ticks the operations that appear on it while
// the pointing window stays open beside the list, and ends with "&Terminer"
// (the Ticked operations become Pointed once they explain the statement) or
// "A&journer" (everything stays as it is, to be resumed later).
//
// Where the state lives: the statement date being pointed, the opening and
// closing balances are account fields, stored when the dialog is accepted;
// the ticks are the Ticked state of the operations. So a pointing that was
// postponed, or whose window went away with the list, resumes exactly where
// it was: an account whose statement date is set has a pointing pending.
//
// Questions and messages go through the book's port. Errors: TXOrvanet from
// the storage; each change is one write phase.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/kdate.h"
#include "operations/difference_finder.h"
#include "storage/operation_record.h"

namespace ledgora {

class TAccountRecord;
class TCardStatementQuestions;
class TDatabase;
class TPointingRun;

inline constexpr std::string_view kPointingCaption = "Pointer un compte";
inline constexpr std::string_view kPointingResumed =
    "Vous aviez précédemment décidé d'ajourner le pointage de ce compte.";
inline constexpr std::string_view kStatementDateMissing = "Saisissez la date de votre relevé.";
inline constexpr std::string_view kStatementBalanceMissing = "Saisissez le solde de votre relevé.";
inline constexpr std::string_view kPointingDifferenceQuestion =
    "L'écart est différent de 0.\nVoulez vous ajourner le pointage du compte ?";
inline constexpr std::string_view kPointingPostponed =
    "Vous avez décidé d'ajourner le pointage de votre compte.\nVous pourrez le reprendre en "
    "l'état plus tard.";
// Takes the account's name.
inline constexpr std::string_view kAccountPointedFormat = "Le compte \"%s\" a été pointé.";
// What the dialog shows for a missing previous statement, and in the opening
// balance of a card account (which has none).
inline constexpr std::string_view kNoPreviousStatement = "**/**/****";
inline constexpr std::string_view kCardOpeningBalance = "*****";
// The card statement's label is at most this long.
inline constexpr std::size_t kCardStatementLabelMaxChars = 50;

// Whether a pointing of account was postponed (its statement date is set).
bool PointingPending(const TAccountRecord& account);

// --- Starting -------------------------------------------------------------------------

// What the dialog "Pointer un compte" shows.
struct TStatementFields {
  std::string previous_date;    // "dd/mm/yyyy", or kNoPreviousStatement
  std::string opening_balance;  // "%1.2lf" with a comma, or kCardOpeningBalance
  bool opening_enabled = true;  // false for a card account
  std::string statement_date;   // "dd/mm/yyyy"
  std::string closing_balance;  // empty unless a postponed pointing is resumed
  bool resumed = false;
};

// The fields for account: a postponed pointing shows its stored values;
// otherwise the opening balance is the stored one when there was a previous
// statement, else the initial balance, and the date proposed is the previous
// statement date plus one month, or today.
TStatementFields StatementFieldsOf(const TAccountRecord& account);

// The same, after telling kPointingResumed for a postponed pointing.
TStatementFields BeginPointing(TDatabase& db, const TAccountRecord& account);

// What the user typed in the dialog.
struct TStatementInput {
  std::string statement_date;
  std::string opening_balance;  // ignored for a card account
  std::string closing_balance;
};

// OK of the dialog. An empty date gives kStatementDateMissing, an empty
// closing balance kStatementBalanceMissing, a text the field's validator
// refuses its message; an empty opening balance counts as 0. Then the
// statement date and both balances are stored in the account (a card
// account keeps its opening balance) and it is saved. False after a message
// (nothing stored).
bool ApplyStatement(TDatabase& db, TAccountRecord& account, const TStatementInput& input);

// --- Ticking outside the list -----------------------------------------------------------

// Ticks (NotPointed or Downloaded becomes Ticked) or unticks (Ticked becomes
// NotPointed) op of the run's account, saves it and tells the run. False,
// with nothing changed, for an operation of another account, a Pointed or
// EuroConversion one, or one already in the wanted state.
bool SetTicked(TPointingRun& run, TOperationRecord& op, bool ticked);

// The causes the difference finder sees for the run's difference (none
// when "&Terminer" would accept it), over the account's operations and its
// statement date.
TFinderResult PointingProposals(const TPointingRun& run, const TFinderLimits& limits = {});

// Applies a proposal: its operations to untick, then those to tick (through
// SetTicked: one that is no longer in the state it expects is left as it
// is). A proposal that changes one operation is recorded for undo as a
// modification, like Space; one that changes more empties the slot. True
// when something changed.
bool ApplyProposal(TPointingRun& run, const TPointingProposal& proposal);

// --- Ending ---------------------------------------------------------------------------------

enum class TPointingEnd {
  Continue,   // the window stays open
  Postponed,  // the window closes, the pointing is kept for later
  Finished,   // the account is pointed
};

// "&Terminer":
//   1. a difference outside -0.009..+0.009 asks kPointingDifferenceQuestion:
//      Yes postpones as "A&journer" does (PostponePointing, whose Cancel
//      continues), No continues;
//   2. every Ticked operation of the account becomes Pointed;
//   3. a card account with an associated current account gives it a
//      CardStatement operation of TC - TD (see MakeCardStatement), after the
//      duplicate search and questions of questions (null: none asked);
//   4. the closing balance becomes the opening balance of the next statement,
//      the statement date the previous statement date, both current fields
//      are cleared, and the account is saved;
//   5. "Le compte \"%s\" a été pointé.".
// The undo slot is emptied (the ticks it may hold are no longer the book's).
// The run is ended unless the result is Continue.
TPointingEnd FinishPointing(TPointingRun& run, TCardStatementQuestions* questions);

// "A&journer": kPointingPostponed with OK and Cancel. OK ends the run (the
// ticks, the statement date and the balances stay stored); Cancel returns
// false and the run goes on.
bool PostponePointing(TPointingRun& run);

// The card statement of a pointed card account, not yet in the book: kind
// CardStatement, amount TC - TD (converted when the destination's currency
// differs), label "%s %s" with the "Setup"/"RELEVE CARTE" text and the card
// account's name cut to 50 characters, dated on the statement date,
// NotPointed, entered by hand. destination: the associated current account,
// or the euro account made from it when that one was converted before the
// statement date; null when the card account has none.
struct TCardStatement {
  TAccountRecord* destination = nullptr;
  std::unique_ptr<TOperationRecord> op;
};
TCardStatement MakeCardStatement(TDatabase& db, const TAccountRecord& card, double debits,
                                 double credits);

// The account that receives what was meant for account: the euro account
// made from it (its euro twin with a valid conversion date) when date is
// after that conversion date, else account itself.
TAccountRecord& DestinationOnDate(TDatabase& db, TAccountRecord& account, const KDate& date);

}  // namespace ledgora
