/*
 * Carries out the row commands of the operations list and the drops of a category or a project on
 * a row. TOperationCommands holds only a reference to the list, and the list supplies everything
 * else: the book, the active account, the row's operation, the clipboard and the pointing session.
 * Every method therefore reads the list's state at the moment it is called. Most commands go
 * through the same steps: a check against Available, questions asked through the book's port, an
 * undo record or a cleared undo slot, the change through the book, recomputed balances, and a
 * refresh sent through the list's Notify.
 */
#include "operations/operation_commands.h"

#include "foundation/nocase.h"
#include "operations/classification.h"
#include "operations/operation_editor.h"
#include "operations/operation_edits.h"
#include "operations/operation_list.h"
#include "operations/transfer_rule.h"
#include "operations/undo_slot.h"
#include "platform/configuration.h"

namespace ledgora {
namespace {

// Clone hands back the base record in an owning pointer. The static_cast restores T, so the record
// passed in must really be a T.
template <class T>
std::unique_ptr<T> CloneOf(const T& record) {
  return std::unique_ptr<T>(static_cast<T*>(record.Clone().release()));
}

// Only a Yes answer lets the caller go on; any other answer counts as No.
bool Yes(TDatabase& db, std::string_view question) {
  return db.Port().Ask(std::string(question), TButtons::YesNo, TIcon::Question) == TButton::Yes;
}

}  // namespace

// Every enumerator has a case. The empty view at the end is reached only for a value outside the
// enum.
std::string_view OperationCommandText(TOperationCommand command) {
  switch (command) {
    case TOperationCommand::Undo:
      return "A&nnuler\tCtrl+Z";
    case TOperationCommand::Modify:
      return "&Modifier\tEntrée";
    case TOperationCommand::Point:
      return "&Pointer\tEspace";
    case TOperationCommand::MarkDownloaded:
      return "Mar&quer comme téléchargée";
    case TOperationCommand::Delete:
      return "&Supprimer\tSuppr";
    case TOperationCommand::Cut:
      return "&Couper\tCtrl+X";
    case TOperationCommand::Copy:
      return "C&opier\tCtrl+C";
    case TOperationCommand::Paste:
      return "Co&ller\tCtrl+V";
    case TOperationCommand::CreateAssociation:
      return "Créer une associa&tion...";
    case TOperationCommand::Periodicity:
      return "Pério&dicité...";
    case TOperationCommand::Split:
      return "&Ventilation...";
    case TOperationCommand::Transfer:
      return "V&irement...";
    case TOperationCommand::Reconcile:
      return "E&ffectuer le rapprochement...";
  }
  return {};
}

// Works in two passes. The first switch answers the commands that do not need a stored operation:
// Undo asks the slot, Paste and Reconcile ask the account, Modify also accepts the new-entry line
// because RecordAt returns the draft there, and Transfer asks its own rule. Every other command
// needs a real operation. A null op refuses them all; that covers the new-entry line, a stale list
// and a row out of range.
bool TOperationCommands::Available(TOperationCommand command, std::size_t row) const {
  const TAccountRecord* account = list_.Account();
  const TOperationRecord* op = list_.OperationAt(row);  // null on the new-entry line
  switch (command) {
    case TOperationCommand::Undo:
      return TUndoSlot::Of(list_.Book()).CanUndo();
    case TOperationCommand::Paste:
      return account && list_.Clipboard().Holds();
    case TOperationCommand::Reconcile:
      return account != nullptr;
    case TOperationCommand::Modify:
      return list_.RecordAt(row) != nullptr;
    case TOperationCommand::Transfer:
      return TTransferRule(list_).Available(row);
    default:
      break;
  }
  if (!op) return false;
  switch (command) {
    case TOperationCommand::Point:
    case TOperationCommand::Delete:
    case TOperationCommand::Cut:
    case TOperationCommand::Copy:
      return op->kind != kOpEuroConversion;
    case TOperationCommand::MarkDownloaded:
      // Only an operation that was not entered by hand and is still NotPointed qualifies. A
      // Ticked, Pointed or already Downloaded operation is refused.
      return !op->HasFlag(kOpEnteredByHand) && op->pointing == kNotPointed &&
             op->kind != kOpEuroConversion;
    case TOperationCommand::CreateAssociation:
      // An association needs both a label and a category to pair. Splits and transfer halves are
      // excluded.
      return !op->label.empty() && op->category != 0 && op->kind != kOpSplit &&
             !IsTransferHalf(*op);
    case TOperationCommand::Periodicity:
      return op->kind != kOpEuroConversion && op->kind != kOpCardStatement;
    case TOperationCommand::Split:
      return op->kind == kOpNormal || op->kind == kOpSplit;
    default:
      return false;
  }
}

bool TOperationCommands::Checked(TOperationCommand command, std::size_t row) const {
  const TOperationRecord* op = list_.OperationAt(row);
  if (command != TOperationCommand::Point || !op) return false;
  // A Ticked row shows the check only while its pointing is in progress, which matches the Ticked
  // mark the list draws.
  return op->pointing == kPointed || (op->pointing == kTicked && list_.PointingInProgress());
}

std::string TOperationCommands::UndoText() const {
  return TUndoSlot::Of(list_.Book()).MenuText();
}

bool TOperationCommands::Delete(std::size_t row) {
  // Once Available passes, the row holds a real operation. The account exists because rows are
  // only filled for an account, so the dereferences below are on non-null pointers.
  if (!Available(TOperationCommand::Delete, row)) return false;
  TDatabase& db = list_.Book();
  TAccountRecord& account = *list_.Account();
  TOperationRecord& op = *list_.OperationAt(row);
  // Step 2: the confirmation the book asks for.
  if (op.pointing != kPointed) {
    // Each confirmation has its own setting. When that setting is 0, the deletion goes ahead
    // without a question.
    if (db.Settings().confirm_delete_operation != 0 && !Yes(db, kDeleteQuestion)) return false;
  } else if (db.Settings().confirm_delete_pointed != 0 && !Yes(db, kDeletePointedQuestion)) {
    return false;
  }
  // Step 3: a tick of the pointing in progress is taken back first.
  if (op.pointing == kTicked && list_.PointingInProgress()) {
    // The tick is taken back and saved before the undo record is made. The session is then told
    // that the operation left the Ticked state.
    op.pointing = kNotPointed;
    db.ModifyOperation(op);
    TellTick(list_.PointingSession(), op, kTicked);
  }
  // Step 4: recorded for undo, and deleted through the book.
  TUndoSlot::Of(db).RecordOperationChange(op, TUndoMode::Deletion, /*ask_complement=*/true);
  // Step 5: balances; the refill keeps the row index.
  db.ComputeBalance(account);
  // The refill keeps the selected index and clamps it to the rows. For example, deleting row 3 of
  // five operations leaves row 3 on the operation that followed it. Deleting the last operation
  // moves the selection to the new-entry line.
  list_.Notify(kRefreshAfterChange);
  return true;
}

bool TOperationCommands::Copy(std::size_t row) {
  if (!Available(TOperationCommand::Copy, row)) return false;
  TDatabase& db = list_.Book();
  TOperationRecord& op = *list_.OperationAt(row);
  TOperationClipboard& clip = list_.Clipboard();
  // Clearing first keeps the split lines of an earlier copy out of this one.
  clip.Clear();
  if (op.kind == kOpSplit) {
    for (const TSplitLineRecord& line : db.LoadSplitLines(op).Records<TSplitLineRecord>()) {
      // Each line is cloned, so the clipboard owns copies that do not depend on the book.
      clip.lines.push_back(CloneOf(line));
    }
  }
  clip.operation = CloneOf(op);
  // The copy drops everything that ties it to the original: the bank reference, the periodic
  // chain, the past-occurrence flag and the stored split-line link. Paste adds the lines anew.
  clip.operation->bank_reference.clear();
  clip.operation->periodic = 0;
  clip.operation->SetFlag(kOpPastOccurrence, false);
  clip.operation->first_split = 0;
  // The currency is kept so that Paste can compare it with the target account.
  clip.currency = list_.Account()->currency;
  return true;
}

bool TOperationCommands::Cut(std::size_t row) {
  // Copy and Delete have the same availability rule. A refusal from Delete here can only come from
  // one of its questions.
  if (!Copy(row)) return false;
  return Delete(row);
}

TPasteResult TOperationCommands::Paste() {
  // A default result (pasted false, no row) is returned for every refusal, so result.pasted alone
  // tells the caller whether anything happened.
  TPasteResult result;
  TAccountRecord* account = list_.Account();
  TOperationClipboard& clip = list_.Clipboard();
  if (!account || !clip.Holds()) return result;
  TDatabase& db = list_.Book();
  // Steps 1 and 2: the guard questions.
  if (account->account_type == kCardAccount && clip.operation->amount > 0 &&
      !Yes(db, kPasteCreditInCardQuestion)) {
    return result;
  }
  // The currencies are compared without regard to case, so the same code in lower or upper case
  // asks nothing.
  if (!EqualsNoCase(clip.currency, account->currency) && !Yes(db, kPasteCurrencyQuestion)) {
    return result;
  }
  // Step 3: the copy becomes an operation of the active account.
  auto op = CloneOf(*clip.operation);
  // The category field of a transfer half holds the other half, so it is cleared together with the
  // link.
  if (IsTransferHalf(*op)) {
    op->kind = kOpNormal;
    op->linked_account = 0;
    op->category = 0;
  }
  // A split with no lines to paste comes back as a Normal operation.
  if (op->kind == kOpSplit && clip.lines.empty()) op->kind = kOpNormal;
  op->pointing = kNotPointed;
  op->SetFlag(kOpEnteredByHand, true);
  op->SetFlag(kOpOrigin, false);
  // The undo slot is emptied rather than given a record, so a paste leaves nothing to undo.
  TUndoSlot::Of(db).Clear();
  TOperationRecord* added = nullptr;
  {
    TWritePhase phase(db);
    added = &db.AddOperation(*account, std::move(op));
    for (const auto& line : clip.lines) db.AddSplitLine(*added, CloneOf(*line));
  }
  // The id is read before the refill rebuilds the rows. After the refill, only the id can find the
  // new row.
  const std::uint32_t id = added->id;
  clip.Clear();
  db.ComputeBalance(*account);
  // Step 4: refilled, the pasted operation selected.
  list_.Notify(kRefreshAfterChange);
  result.pasted = true;
  // RowOf is empty when the filters hide the pasted operation. Nothing is selected then, and
  // result.row stays empty.
  result.row = list_.RowOf(id);
  if (result.row) list_.Select(*result.row);
  return result;
}

bool TOperationCommands::DropCategory(std::size_t row, std::uint32_t category_id) {
  // A category id of 0 removes the category. A non-zero id that the book does not know ends the
  // drop without a message.
  TOperationRecord* op = list_.RecordAt(row);
  if (!op) return false;
  TDatabase& db = list_.Book();
  const TCategoryRecord* category = category_id ? db.FindCategory(category_id) : nullptr;
  if (category_id != 0 && !category) return false;
  // Step 1: only a Normal operation takes a category this way.
  if (op->kind != kOpNormal) {
    db.Port().Show(std::string(kCategoryDropRefused), TIcon::Exclamation);
    return false;
  }
  // Step 3: the new-entry line only takes the values, without a question.
  if (list_.IsNewEntry(row)) {
    op->category = category_id;
    if (category) op->amount = category->amount;
    if (op->pointing == kDownloaded) op->pointing = kNotPointed;
    list_.Notify(kRepaintOnly | kRefreshMainPane);
    return true;
  }
  // Step 2: the pointed-operation warning.
  if (!ConfirmPointedChange(db, *op)) return false;
  // Step 4: a category of the other direction.
  if (category) {
    // The sign gives the direction: a negative amount is a debit. A zero amount asks neither
    // question.
    if (op->amount < 0 && category->debit == 0 && !Yes(db, kCreditCategoryOnDebitQuestion)) {
      return false;
    }
    if (op->amount > 0 && category->debit != 0 && !Yes(db, kDebitCategoryOnCreditQuestion)) {
      return false;
    }
  }
  // Step 5: replacing a category.
  if (op->category != 0) {
    if (!category) {
      if (!Yes(db, kRemoveCategoryQuestion)) return false;
    } else if (platform::ProfileReadInt("Setup", "AlerteChangeCat", 0) == 1 &&
               !Yes(db, kChangeCategoryQuestion)) {
      return false;
    }
  }
  // Step 6: recorded, changed, saved.
  TUndoSlot::Of(db).RecordOperationChange(*op, TUndoMode::Modification);
  op->category = category_id;
  // A manual change turns a Downloaded operation back to NotPointed.
  if (op->pointing == kDownloaded) op->pointing = kNotPointed;
  db.ModifyOperation(*op);
  list_.Notify(kRefreshAfterChange);
  return true;
}

bool TOperationCommands::DropProject(std::size_t row, std::uint32_t project_id) {
  TOperationRecord* op = list_.RecordAt(row);
  if (!op) return false;
  TDatabase& db = list_.Book();
  const TProjectRecord* project = project_id ? db.FindProject(project_id) : nullptr;
  if (project_id != 0 && !project) return false;
  // A closed project is still accepted on an operation that already has it. A project id of 0
  // passes this check.
  if (project && project->open == 0 && project->id != op->project) {
    db.Port().Show(std::string(kClosedProjectMessage), TIcon::Exclamation);
    return false;
  }
  if (list_.IsNewEntry(row)) {
    op->project = project_id;
    list_.Notify(kRepaintOnly | kRefreshMainPane);
    return true;
  }
  // The pointed-operation warning is asked here with the project's own question text.
  if (!ConfirmPointedChange(db, *op, kPointedProjectQuestion)) return false;
  TUndoSlot::Of(db).RecordOperationChange(*op, TUndoMode::Modification);
  op->project = project_id;
  if (op->pointing == kDownloaded) op->pointing = kNotPointed;
  db.ModifyOperation(*op);
  list_.Notify(kRefreshAfterChange);
  return true;
}

TPeriodicChoice TOperationCommands::PeriodicityOf(std::size_t row) const {
  if (!Available(TOperationCommand::Periodicity, row)) return {};
  // The ledgora:: qualifier reaches the free function rather than this member of the same name.
  return ledgora::PeriodicityOf(list_.Book(), *list_.OperationAt(row));
}

bool TOperationCommands::SetPeriodicity(std::size_t row, const TPeriodicChoice& choice) {
  if (!Available(TOperationCommand::Periodicity, row)) return false;
  ledgora::SetPeriodicity(list_.Book(), *list_.OperationAt(row), choice);
  list_.Notify(kRefreshAfterChange);
  return true;
}

// Only the pointing state changes. Nothing is recorded for undo and no balance is recomputed.
bool TOperationCommands::MarkDownloaded(std::size_t row) {
  if (!Available(TOperationCommand::MarkDownloaded, row)) return false;
  TOperationRecord& op = *list_.OperationAt(row);
  op.pointing = kDownloaded;
  list_.Book().ModifyOperation(op);
  list_.Notify(kRefreshAfterChange);
  return true;
}

bool TOperationCommands::TogglePointing(std::size_t row) {
  if (!Available(TOperationCommand::Point, row)) return false;
  TDatabase& db = list_.Book();
  TAccountRecord& account = *list_.Account();
  TOperationRecord& op = *list_.OperationAt(row);
  // The warning comes before any state is computed. "No" leaves the operation untouched.
  if (!ConfirmPointedChange(db, op)) return false;
  const bool pointing = list_.PointingInProgress();
  const std::uint16_t old_state = op.pointing;
  std::uint16_t state = kNotPointed;
  if (pointing) {
    // Any state not named here falls to NotPointed. For example, Pointed during a pointing becomes
    // NotPointed, and Downloaded outside a pointing becomes NotPointed.
    if (old_state == kNotPointed || old_state == kDownloaded) state = kTicked;
  } else if (old_state == kNotPointed || old_state == kTicked) {
    state = kPointed;
  }
  TUndoSlot::Of(db).RecordOperationChange(op, TUndoMode::Modification);
  op.pointing = state;
  db.ModifyOperation(op);
  // The session is told the state the operation left. Outside a pointing there is no session to
  // tell.
  if (pointing) TellTick(list_.PointingSession(), op, old_state);
  // Balances are recomputed because a card account leaves Pointed operations out of its
  // outstanding figure.
  db.ComputeBalance(account);
  list_.Notify(kRefreshAfterChange);
  return true;
}

bool TOperationCommands::Undo() {
  TDatabase& db = list_.Book();
  TUndoSlot& slot = TUndoSlot::Of(db);
  if (!slot.CanUndo()) return false;
  // The context routes refresh bits through the list's Notify, so an undo refreshes the same way a
  // command does.
  TUndoContext context{db, list_.Account(), list_.PointingSession(),
                       [this](unsigned bits) { list_.Notify(bits); }};
  slot.Undo(context);
  return true;
}

}  // namespace ledgora
