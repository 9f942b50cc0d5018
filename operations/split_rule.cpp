/*
 * Turns an operation into a split over several categories, or back into a plain one. Begin builds
 * a TSplitDraft from a row, the dialog edits it through AddLine and RemoveLine, and Confirm writes
 * it back through ReplaceSplitLines. The draft keeps only the ids of its operation and account, so
 * Confirm looks the operation up again and refuses when it is gone or is no longer Normal or
 * Split. Confirm empties the undo slot before any write, and every book change it makes happens
 * inside one TWritePhase.
 */
#include "operations/split_rule.h"

#include <cmath>

#include "operations/operation_list.h"
#include "operations/undo_slot.h"

namespace ledgora {

double TSplitDraft::Remaining() const {
  double sum = 0;
  for (const TSplitLine& line : lines_) sum += line.amount;
  return magnitude_ - sum;
}

bool TSplitDraft::AddLine(TSplitLine line) {
  // NaN fails the >= comparison, so the negated test rejects it along with negatives. isfinite
  // then rejects infinity. A zero amount is accepted.
  if (!(line.amount >= 0) || !std::isfinite(line.amount)) return false;
  lines_.push_back(std::move(line));
  return true;
}

bool TSplitDraft::RemoveLine(std::size_t index) {
  if (index >= lines_.size()) return false;
  // Iterator arithmetic takes a signed difference, hence the cast of the unsigned index.
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(index));
  return true;
}

bool TSplitRule::Available(std::size_t row) const {
  const TOperationRecord* op = list_.OperationAt(row);
  return op && (op->kind == kOpNormal || op->kind == kOpSplit);
}

std::optional<TSplitDraft> TSplitRule::Begin(std::size_t row) {
  if (!Available(row)) return std::nullopt;
  TOperationRecord& op = *list_.OperationAt(row);
  TSplitDraft draft;
  draft.operation_id_ = op.id;
  draft.account_id_ = list_.Account()->id;
  // An amount of -45.5 gives 45.5. The sign survives only in the title.
  draft.magnitude_ = std::fabs(op.amount);
  draft.title_ = op.amount < 0 ? "Ventilation d'une opération débitrice"
                               : "Ventilation d'une opération créditrice";
  if (op.kind == kOpSplit) {
    for (const TSplitLineRecord& line :
         list_.Book().LoadSplitLines(op).Records<TSplitLineRecord>()) {
      draft.lines_.push_back({line.category, line.amount, line.label});
    }
  } else if (op.category != 0) {
    // A categorized Normal operation starts fully allocated, so Remaining() is 0. One without a
    // category starts with no lines, so Remaining() is the whole magnitude.
    draft.lines_.push_back({op.category, draft.magnitude_, {}});
  }
  return draft;
}

bool TSplitRule::Confirm(TSplitDraft& draft) {
  TAccountRecord* account = list_.Account();
  // The draft belongs to the account it was begun in. If the list now shows another account,
  // Confirm refuses.
  if (!account || account->id != draft.account_id_) return false;
  TRecordNode* node = account->Operations().FindById(draft.operation_id_);
  if (!node) return false;
  TOperationRecord& op = node->As<TOperationRecord>();
  if (op.kind != kOpNormal && op.kind != kOpSplit) return false;
  TDatabase& db = list_.Book();
  // Phase 3: the remaining amount.
  const double remaining = draft.Remaining();
  // Either direction counts. With magnitude 100 and lines totalling 99.9995, the remaining 0.0005
  // is ignored; with lines totalling 90, the question is asked.
  if (std::fabs(remaining) >= kSplitTolerance) {
    if (db.Port().Ask(std::string(kSplitAdjustQuestion), TButtons::YesNo, TIcon::Question) !=
        TButton::Yes) {
      return false;
    }
    // With the extra line, Remaining() becomes 0. A draft that had one line now has two, so the
    // operation becomes a Split.
    draft.lines_.push_back({0, remaining, {}});
  }
  // The slot may hold a copy of this operation with its former lines.
  TUndoSlot::Of(db).Clear();
  {
    TWritePhase phase(db);
    // Phases 4 and 5: the former lines go, the new shape of the operation.
    if (op.pointing == kDownloaded) op.pointing = kNotPointed;
    // The lines are replaced first so that the kind and category they set are already in place
    // when the operation is written.
    ReplaceSplitLines(db, op, draft.lines_);
    db.ModifyOperation(op);
    if (op.kind != kOpSplit) op.DropSplitLines();
  }
  list_.Notify(kRefreshAfterChange);
  return true;
}

void ReplaceSplitLines(TDatabase& db, TOperationRecord& op, const std::vector<TSplitLine>& lines) {
  TRecordList& former = db.LoadSplitLines(op);
  while (TRecordNode* head = former.Head()) db.DeleteSplitLine(head->As<TSplitLineRecord>());
  if (lines.size() >= 2) {
    op.kind = kOpSplit;
    op.category = 0;
    for (const TSplitLine& line : lines) {
      auto record = std::make_unique<TSplitLineRecord>();
      record->category = line.category;
      record->amount = line.amount;
      record->label = line.label;
      db.AddSplitLine(op, std::move(record));
    }
  } else {
    // The emptied list stays loaded, so that the operation is written
    // without a head.
    op.kind = kOpNormal;
    op.category = lines.empty() ? 0 : lines.front().category;
  }
}

}  // namespace ledgora
