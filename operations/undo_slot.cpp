/*
 * Keeps the book's one undoable change and reverses it. TUndoSlot::Of finds the slot, or makes it
 * and installs it as the book's undo recorder. Each Record method first empties the slot. It then
 * either saves deep copies of an operation, its split lines and its schedule, or takes ownership
 * of a TUndoAction. Undo works from the recorded kind: a saved deletion or modification is
 * replayed inside a TWritePhase, the account balance is recomputed, a running pointing session is
 * told, and the slot is emptied before the refresh notification. Every other kind goes to the
 * action, which may leave the slot full when it declines.
 */
#include "operations/undo_slot.h"

#include <optional>
#include <stdexcept>

#include "operations/classification.h"
#include "operations/operation_edits.h"
#include "operations/pointing_session.h"
#include "operations/refresh.h"
#include "storage/book_lifecycle.h"

namespace ledgora {
namespace {

template <class T>
std::unique_ptr<T> CloneOf(const T& record) {
  // Clone's owning pointer is released and re-owned as a T, so the copy keeps the record's own
  // type and the caller gets a ready unique_ptr<T>.
  return std::unique_ptr<T>(static_cast<T*>(record.Clone().release()));
}

// Numbering off for the lifetime of the object: a record added back keeps
// its identifier.
class TKeepIdentifiers {
 public:
  // The former setting is kept so the destructor restores it rather than forcing numbering back
  // on; an object made while numbering was already off leaves it off.
  explicit TKeepIdentifiers(TDatabase& db) : db_(db), was_(db.Numbering()) {
    db_.SetNumbering(false);
  }
  ~TKeepIdentifiers() { db_.SetNumbering(was_); }
  // Copying is deleted because two copies would each restore the setting on destruction.
  TKeepIdentifiers(const TKeepIdentifiers&) = delete;
  TKeepIdentifiers& operator=(const TKeepIdentifiers&) = delete;

 private:
  TDatabase& db_;
  bool was_;
};

// Scans every operation of every account until one links to schedule, so the cost grows with the
// book; zero stands for no schedule and is never reported in use.
bool ScheduleInUse(const TDatabase& db, std::uint32_t schedule) {
  if (schedule == 0) return false;
  for (TAccountRecord& account : db.Accounts().Records<TAccountRecord>()) {
    for (TOperationRecord& op : account.Operations().Records<TOperationRecord>()) {
      if (op.periodic == schedule) return true;
    }
  }
  return false;
}

// Only a session that exists and is in progress on this very account hears of it; old_state is the
// pointing the operation had before the undo, so the session can count the change from it.
void TellRestored(TUndoContext& context, TAccountRecord& account, const TOperationRecord& op,
                  std::uint16_t old_state) {
  if (context.pointing && context.pointing->InProgress(account)) {
    TellTick(context.pointing, op, old_state);
  }
}

}  // namespace

TUndoSlot& TUndoSlot::Of(TDatabase& db) {
  // A recorder of another type is reported as an error rather than replaced, so the book's
  // installed recorder is never dropped here.
  if (TDatabaseCompanion* recorder = db.UndoRecorder()) {
    if (auto* slot = dynamic_cast<TUndoSlot*>(recorder)) return *slot;
    throw std::logic_error("the book's undo recorder is not an undo slot");
  }
  auto slot = std::make_unique<TUndoSlot>(db);
  // The reference is taken before the move hands ownership to the book; the slot then lives as
  // long as the book keeps it as recorder.
  TUndoSlot& ref = *slot;
  db.SetUndoRecorder(std::move(slot));
  return ref;
}

std::string TUndoSlot::MenuText() const {
  // Only the balance bit is tested: subject 17 gives "solde", while 1 or 0 (a download recorded
  // without subject) give "opération".
  const std::string subject = subject_ & kUndoSubjectBalance ? "solde" : "opération";
  switch (kind_) {
    case TUndoKind::Nothing:
      return "Impossible d'&annuler\tCtrl+Z";
    case TUndoKind::Added:
      return "&Annuler ajout " + subject + "\tCtrl+Z";
    case TUndoKind::Deleted:
      return "&Annuler suppression " + subject + "\tCtrl+Z";
    case TUndoKind::Modified:
      return "&Annuler modification " + subject + "\tCtrl+Z";
    case TUndoKind::Download:
      return "&Annuler téléchargement\tCtrl+Z";
  }
  // Reached only by a kind value outside the five enumerators.
  return "Impossible d'&annuler\tCtrl+Z";
}

void TUndoSlot::Clear() {
  kind_ = TUndoKind::Nothing;
  subject_ = 0;
  saved_.reset();
  lines_.clear();
  schedule_.reset();
  // Destroys an owned action as well, so a recorded action never outlives the next record.
  action_.reset();
}

void TUndoSlot::RecordOperationChange(TOperationRecord& op, TUndoMode mode, bool ask_complement) {
  Clear();
  // The slot is already emptied here, so a transfer half also makes the previous change impossible
  // to undo.
  if (IsTransferHalf(op)) {
    // Never recorded: the change is applied directly.
    if (mode == TUndoMode::Deletion) DeleteThroughBook(db_, op, ask_complement);
    return;
  }
  // If any copy, the schedule read or the deletion throws, the slot is emptied again so it never
  // holds half a record; the error still reaches the caller.
  try {
    saved_ = CloneOf(op);
    if (IsChainModel(op)) schedule_ = db_.ReadSchedule(op);
    // Split lines are kept only for a deletion; a modification leaves the operation's own lines in
    // the file, and UndoModification never touches them.
    if (mode == TUndoMode::Deletion && op.kind == kOpSplit) {
      for (const TSplitLineRecord& line : db_.LoadSplitLines(op).Records<TSplitLineRecord>()) {
        lines_.push_back(CloneOf(line));
      }
    }
    kind_ = mode == TUndoMode::Deletion ? TUndoKind::Deleted : TUndoKind::Modified;
    subject_ = kUndoSubjectOperation;
    // The deletion comes last, after everything needed to put the operation back has been copied.
    if (mode == TUndoMode::Deletion) DeleteThroughBook(db_, op, ask_complement);
  } catch (...) {
    Clear();
    throw;
  }
}

void TUndoSlot::RecordAction(std::unique_ptr<TUndoAction> action) {
  Clear();
  // kind_ and subject_ are read from the action once, when it is recorded.
  if (!action) return;
  kind_ = action->Kind();
  subject_ = action->Subject();
  action_ = std::move(action);
}

void TUndoSlot::RecordDownload(bool marker) {
  Clear();
  // Without marker, or when the pre-download copy fails, the slot stays at Nothing.
  if (marker && TakePreDownloadCopy(db_)) kind_ = TUndoKind::Download;
}

void TUndoSlot::Undo(TUndoContext& context) {
  switch (kind_) {
    case TUndoKind::Nothing:
      return;
    case TUndoKind::Deleted:
      // A Deleted or Modified kind holding an action, such as a re-association run, is reversed by
      // that action instead of the saved copy.
      if (action_) break;
      UndoDeletion(context);
      return;
    case TUndoKind::Modified:
      if (action_) break;
      UndoModification(context);
      return;
    default:
      break;
  }
  // A Download recorded by RecordDownload has no action, so nothing happens and the slot keeps it;
  // an action answering false also keeps its place.
  if (action_ && action_->Undo(context)) Clear();
}

void TUndoSlot::UndoDeletion(TUndoContext& context) {
  TAccountRecord* account = db_.FindAccount(saved_->account);
  // Example: the saved account id no longer matches any account; the slot is spent and the views
  // are still told so the menu shows it empty.
  if (!account) {
    // Its account went since: there is nowhere to put it back.
    Clear();
    if (context.notify) context.notify(kRefreshAfterChange);
    return;
  }
  auto copy = CloneOf(*saved_);
  // A schedule of its own is made again below; a past occurrence keeps its
  // link only while its chain still exists.
  if (schedule_ || !ScheduleInUse(db_, copy->periodic)) copy->periodic = 0;
  if (copy->periodic == 0) copy->SetFlag(kOpPastOccurrence, false);
  // The saved identifier is reused only when no operation holds it now; otherwise the book's
  // numbering gives a new one.
  const bool keep_id = db_.FindOperation(copy->id) == nullptr;
  TOperationRecord* restored = nullptr;
  {
    TWritePhase phase(db_);
    std::optional<TKeepIdentifiers> keep;
    // Declared after phase, keep is destroyed first, so numbering is restored before the write
    // phase ends.
    if (keep_id) keep.emplace(db_);
    restored = &db_.AddOperation(*account, std::move(copy));
    // Lines and schedule are added after the operation so they attach to the newly added record.
    for (const auto& line : lines_) db_.AddSplitLine(*restored, CloneOf(*line));
    if (schedule_) db_.ReplaceSchedule(*restored, CloneOf(*schedule_));
  }
  // The balance is computed once the write phase has closed.
  db_.ComputeBalance(*account);
  // kNotPointed is passed because the operation did not exist before the undo, so its whole saved
  // pointing counts as new.
  TellRestored(context, *account, *restored, kNotPointed);
  // Emptied before notify so the refreshed views already see an empty slot.
  Clear();
  if (context.notify) context.notify(kRefreshAfterChange);
}

void TUndoSlot::UndoModification(TUndoContext& context) {
  TAccountRecord* account = context.active_account;
  // Only the active account is searched; the same identifier elsewhere is never found.
  TRecordNode* node = account ? account->Operations().FindById(saved_->id) : nullptr;
  if (!node) {
    // Not in the active account: nothing changes, the slot is spent.
    Clear();
    if (context.notify) context.notify(kRefreshAfterChange);
    return;
  }
  TOperationRecord& op = node->As<TOperationRecord>();
  if ((op.kind == kOpSplit) != (saved_->kind == kOpSplit)) {
    // Its lines changed since (a split always empties the slot, so only a
    // change by some other way gets here): the saved fields no longer fit.
    Clear();
    if (context.notify) context.notify(kRefreshAfterChange);
    return;
  }
  // The pointing before the overwrite is kept so the pointing session can tell what changed.
  const std::uint16_t old_state = op.pointing;
  {
    TWritePhase phase(db_);
    // The links into the file stay the operation's own.
    const std::uint32_t first_split = op.first_split;
    const std::uint32_t periodic = op.periodic;
    const std::uint32_t account_id = op.account;
    op.account = account_id;
    op.first_split = first_split;
    op.periodic = periodic;
    op.linked_account = saved_->linked_account;
    op.project = saved_->project;
    op.flags = saved_->flags;
    op.kind = saved_->kind;
    op.category = saved_->category;
    op.pointing = saved_->pointing;
    op.amount = saved_->amount;
    op.label = saved_->label;
    op.complementary_label = saved_->complementary_label;
    op.date = saved_->date;
    op.source_amount = saved_->source_amount;
    op.bank_reference = saved_->bank_reference;
    // The saved flags may mark a past occurrence; with no chain link that flag is cleared.
    if (periodic == 0) op.SetFlag(kOpPastOccurrence, false);
    db_.ModifyOperation(op);
    // The schedule is replaced only if a copy was saved and the restored fields still make the
    // operation a chain model.
    if (schedule_ && IsChainModel(op)) ReplaceChainSchedule(db_, op, CloneOf(*schedule_));
  }
  db_.ComputeBalance(*account);
  TellRestored(context, *account, op, old_state);
  Clear();
  if (context.notify) context.notify(kRefreshAfterChange);
}

}  // namespace ledgora
