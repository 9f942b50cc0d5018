#include "operations/reconciliation.h"

#include <algorithm>
#include <cmath>

#include "foundation/amount.h"
#include "operations/classification.h"
#include "operations/operation_edits.h"
#include "operations/pointing_session.h"
#include "operations/split_rule.h"
#include "operations/transfer_rule.h"
#include "operations/undo_slot.h"

namespace ledgora {
namespace {

using TLines = std::vector<TSplitLine>;

bool Yes(TDatabase& db, std::string_view question) {
  return db.Port().Ask(std::string(question), TButtons::YesNo, TIcon::Question) == TButton::Yes;
}

double Total(const std::vector<TOperationRecord*>& ops) {
  double total = 0;
  for (const TOperationRecord* op : ops) total += op->amount;
  return total;
}

bool CanCarryLines(const TOperationRecord& op) {
  return op.kind == kOpNormal || op.kind == kOpSplit;
}

// The line without category that makes the lines add up to the magnitude
// of amount, when they are kReconcileTotalsTolerance or more away from it.
void AddDifferenceLine(TLines& lines, double amount) {
  double sum = 0;
  for (const TSplitLine& line : lines) sum += line.amount;
  const double difference = std::fabs(amount) - sum;
  if (std::fabs(difference) >= kReconcileTotalsTolerance) lines.push_back({0, difference, {}});
}

}  // namespace

std::string ReconcileTotalsQuestion(double typed_total, double downloaded_total,
                                    std::string_view currency) {
  const std::string code(currency);
  return "Attention ! Le montant total des opérations saisies diffère du montant total des "
         "opérations téléchargées.\n\nOpération(s) saisie(s) : " +
         FormatAmount(typed_total) + " " + code +
         "\nOpération(s) téléchargée(s) : " + FormatAmount(downloaded_total) + " " + code +
         "\n\nDésirez-vous quand même rapprocher les opérations ?";
}

bool TReconcileNarrowing::Matches(const TOperationRecord& op) const {
  if (date_from && op.date < *date_from) return false;
  if (date_to && op.date > *date_to) return false;
  // A NaN amount (a damaged record) fails both bounds.
  const double size = std::fabs(op.amount);
  if (amount_min && !(size >= *amount_min)) return false;
  if (amount_max && !(size <= *amount_max)) return false;
  return true;
}

bool IsTypedForReconciliation(const TOperationRecord& op) {
  return op.kind != kOpEuroConversion && op.HasFlag(kOpEnteredByHand);
}

bool IsDownloadedForReconciliation(const TOperationRecord& op) {
  // One operation is never offered in both lists: merging it with itself
  // would delete what is being kept.
  return op.kind != kOpEuroConversion && op.pointing == kDownloaded &&
         !op.HasFlag(kOpEnteredByHand);
}

std::string_view FirstWordOf(std::string_view label) {
  return label.substr(0, label.find(' '));
}

TReconciliation::TReconciliation(TDatabase& db, TAccountRecord& account, TPointingSession* pointing)
    : db_(db), account_(account), pointing_(pointing) {}

bool TReconciliation::HasWork() const {
  bool typed = false;
  bool downloaded = false;
  for (const TOperationRecord& op : account_.Operations().Records<TOperationRecord>()) {
    typed = typed || IsTypedForReconciliation(op);
    downloaded = downloaded || IsDownloadedForReconciliation(op);
    if (typed && downloaded) return true;
  }
  return false;
}

bool TReconciliation::Start() {
  if (HasWork()) return true;
  db_.Port().Show(std::string(kNothingToReconcileMessage), TIcon::Information);
  return false;
}

std::vector<TOperationRecord*> TReconciliation::Typed(const TReconcileNarrowing& narrowing) const {
  std::vector<TOperationRecord*> out;
  for (TOperationRecord& op : account_.Operations().Records<TOperationRecord>()) {
    if (IsTypedForReconciliation(op) && narrowing.Matches(op)) out.push_back(&op);
  }
  return out;
}

std::vector<TOperationRecord*> TReconciliation::Downloaded(
    const TReconcileNarrowing& narrowing) const {
  std::vector<TOperationRecord*> out;
  for (TOperationRecord& op : account_.Operations().Records<TOperationRecord>()) {
    if (IsDownloadedForReconciliation(op) && narrowing.Matches(op)) out.push_back(&op);
  }
  return out;
}

TOperationRecord* TReconciliation::ProposedMatch(const TOperationRecord& typed,
                                                 const std::vector<TOperationRecord*>& downloaded) {
  const std::string_view word = FirstWordOf(typed.label);
  if (word.empty()) return nullptr;
  for (TOperationRecord* op : downloaded) {
    if (std::string_view(op->label).substr(0, word.size()) == word) return op;
  }
  return nullptr;
}

std::vector<TOperationRecord*> TReconciliation::Collect(const std::vector<std::uint32_t>& ids,
                                                        bool typed) const {
  std::vector<TOperationRecord*> out;
  for (TOperationRecord& op : account_.Operations().Records<TOperationRecord>()) {
    if (std::find(ids.begin(), ids.end(), op.id) == ids.end()) continue;
    if (typed ? !IsTypedForReconciliation(op) : !IsDownloadedForReconciliation(op)) return {};
    out.push_back(&op);
  }
  // Every identifier must name an operation of its list in this account.
  std::vector<std::uint32_t> unique(ids);
  std::sort(unique.begin(), unique.end());
  unique.erase(std::unique(unique.begin(), unique.end()), unique.end());
  if (out.size() != unique.size()) return {};
  return out;
}

TReconcileOutcome TReconciliation::Reconcile(const std::vector<std::uint32_t>& typed_ids,
                                             const std::vector<std::uint32_t>& downloaded_ids) {
  const std::vector<TOperationRecord*> typed = Collect(typed_ids, true);
  const std::vector<TOperationRecord*> downloaded = Collect(downloaded_ids, false);
  if (typed.empty() || downloaded.empty()) return TReconcileOutcome::Invalid;

  // Step 3: the totals of both selections. A total that is not a number
  // (a damaged amount) is a difference too.
  const double typed_total = Total(typed);
  const double downloaded_total = Total(downloaded);
  if (!(std::fabs(typed_total - downloaded_total) <= kReconcileTotalsTolerance) &&
      !Yes(db_, ReconcileTotalsQuestion(typed_total, downloaded_total, account_.currency))) {
    return TReconcileOutcome::Declined;
  }
  // Step 4: what several downloaded operations cannot keep.
  if (downloaded.size() > 1) {
    const auto any = [&](auto&& test) { return std::any_of(typed.begin(), typed.end(), test); };
    if (any([](const TOperationRecord* op) { return op->periodic != 0; }) &&
        !Yes(db_, kReconcilePeriodicQuestion)) {
      return TReconcileOutcome::Declined;
    }
    if (any([](const TOperationRecord* op) { return op->kind == kOpSplit; }) &&
        !Yes(db_, kReconcileSplitQuestion)) {
      return TReconcileOutcome::Declined;
    }
  }

  // The slot may hold a copy of one of these operations: undoing it after
  // the merge would bring back half of a movement.
  TUndoSlot::Of(db_).Clear();
  touched_.clear();
  // Step 5: the merge, as one change of the book.
  {
    TWritePhase phase(db_);
    if (typed.size() > 1 && downloaded.size() > 1) {
      for (TOperationRecord* op : downloaded) {
        op->pointing = kNotPointed;
        db_.ModifyOperation(*op);
      }
      for (TOperationRecord* op : typed) DeleteTyped(*op);
    } else if (typed.size() > 1) {
      MergeIntoOne(typed, *downloaded.front());
    } else {
      MergeOneTyped(*typed.front(), downloaded);
    }
  }
  db_.ComputeBalance(account_);
  for (TAccountRecord* other : touched_) db_.ComputeBalance(*other);

  // Step 6.
  if (!HasWork()) db_.Port().Show(std::string(kReconcileFinishedMessage), TIcon::Information);
  return TReconcileOutcome::Merged;
}

void TReconciliation::MergeIntoOne(const std::vector<TOperationRecord*>& typed,
                                   TOperationRecord& downloaded) {
  if (CanCarryLines(downloaded)) {
    // One line per typed operation, in the direction of the downloaded one
    // (the magnitude of an operation of the same sign), so that a credit
    // among debits lowers the total instead of adding to it.
    const double direction = downloaded.amount < 0 ? -1 : 1;
    TLines lines;
    for (const TOperationRecord* op : typed) {
      lines.push_back({op->kind == kOpNormal ? op->category : 0, direction * op->amount, {}});
    }
    AddDifferenceLine(lines, downloaded.amount);
    ReplaceSplitLines(db_, downloaded, lines);
  }
  std::uint32_t project = typed.front()->project;
  for (const TOperationRecord* op : typed) {
    if (op->project != project) project = 0;
  }
  downloaded.project = project;
  downloaded.pointing = kNotPointed;
  db_.ModifyOperation(downloaded);
  for (TOperationRecord* op : typed) DeleteTyped(*op);
}

void TReconciliation::MergeOneTyped(TOperationRecord& typed,
                                    const std::vector<TOperationRecord*>& downloaded) {
  if (downloaded.size() == 1) {
    TOperationRecord& target = *downloaded.front();
    // The chain goes on from the downloaded operation: the typed one leaves
    // it without taking the schedule along.
    if (typed.periodic != 0 && target.periodic == 0) {
      target.periodic = typed.periodic;
      target.SetFlag(kOpPastOccurrence, typed.HasFlag(kOpPastOccurrence));
      typed.periodic = 0;
      typed.SetFlag(kOpPastOccurrence, false);
    }
    if (typed.kind == kOpSplit && CanCarryLines(target)) {
      TLines lines;
      for (const TSplitLineRecord& line : db_.LoadSplitLines(typed).Records<TSplitLineRecord>()) {
        lines.push_back({line.category, line.amount, line.label});
      }
      AddDifferenceLine(lines, target.amount);
      ReplaceSplitLines(db_, target, lines);
    }
    if (IsTransferHalf(typed) && target.kind == kOpNormal) HandOverTransfer(typed, target);
  }
  for (TOperationRecord* op : downloaded) {
    op->pointing = kNotPointed;
    op->project = typed.project;
    // A transfer half's category field names its other half.
    if (!IsTransferHalf(typed) && op->kind != kOpSplit && !IsTransferHalf(*op)) {
      op->category = typed.category;
    }
    // The bank's own complement stays unless the typed one says something.
    if (!typed.complementary_label.empty()) op->complementary_label = typed.complementary_label;
    db_.ModifyOperation(*op);
  }
  DeleteTyped(typed);
}

void TReconciliation::HandOverTransfer(TOperationRecord& typed, TOperationRecord& downloaded) {
  TOperationRecord* other = OtherHalfOf(db_, typed);
  if (!other) return;
  TAccountRecord& other_account = db_.AccountOf(*other);
  downloaded.kind = downloaded.amount > 0 ? kOpTransferIn : kOpTransferOut;
  downloaded.linked_account = typed.linked_account;
  downloaded.category = other->id;
  other->kind = downloaded.kind == kOpTransferIn ? kOpTransferOut : kOpTransferIn;
  other->category = downloaded.id;
  if (downloaded.amount != typed.amount) {
    // The halves stay opposite: the other one follows the bank's figure.
    const TOtherHalfAmount half = OtherHalfAmount(account_, other_account, downloaded.amount);
    other->amount = half.amount;
    if (half.source_amount) other->source_amount = *half.source_amount;
    touched_.push_back(&other_account);
  }
  db_.ModifyOperation(*other);
}

void TReconciliation::DeleteTyped(TOperationRecord& typed) {
  if (typed.pointing == kTicked && pointing_ && pointing_->InProgress(account_)) {
    typed.pointing = kNotPointed;
    TellTick(pointing_, typed, kTicked);
  }
  DeleteOperationAndChain(db_, typed);
}

}  // namespace ledgora
