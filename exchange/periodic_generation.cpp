#include "exchange/periodic_generation.h"

#include <memory>
#include <set>
#include <vector>

#include "exchange/import_question.h"
#include "exchange/transfer_duplicate_finder.h"
#include "operations/classification.h"
#include "operations/counter_values.h"
#include "operations/operation_edits.h"
#include "operations/periodic_rules.h"
#include "operations/transfer_rule.h"
#include "storage/database.h"
#include "storage/split_line_record.h"
#include "storage/write_phase.h"

namespace ledgora {
namespace {

template <class T>
std::unique_ptr<T> CloneOf(const T& record) {
  return std::unique_ptr<T>(static_cast<T*>(record.Clone().release()));
}

// The euro account made from account by a conversion, when date is on or
// after that conversion; else null.
TAccountRecord* EuroAccountFor(const TDatabase& db, const TAccountRecord& account, KDate date) {
  for (TAccountRecord& a : db.Accounts().Records<TAccountRecord>()) {
    if (&a != &account && a.euro_twin == account.id && a.conversion_date.IsValid() &&
        date >= a.conversion_date) {
      return &a;
    }
  }
  return nullptr;
}

class TGeneration {
 public:
  TGeneration(TDatabase& db, TTransferDuplicateFinder* finder)
      : db_(db), finder_(finder), horizon_(Horizon(db)) {}

  int Run() {
    // One walk normally suffices: a chain moved into a euro account that
    // comes earlier in the account order is taken up by one more walk.
    for (int pass = 0; pass < 4; ++pass) {
      moved_back_ = false;
      for (TAccountRecord& account : db_.Accounts().Records<TAccountRecord>()) {
        walked_.insert(&account);
        Walk(account);
      }
      if (!moved_back_) break;
      walked_.clear();
    }
    return created_;
  }

 private:
  static KDate Horizon(const TDatabase& db) {
    KDate h = KDate::Today();
    h.SetDayNumber(h.DayNumber() + db.Settings().periodic_days_ahead);
    return h;
  }

  void Walk(TAccountRecord& account) {
    // New occurrences are linked after their model (a later date), so the
    // walk meets them further on.
    for (TRecordNode* node = account.Operations().Head(); node;) {
      auto& op = node->As<TOperationRecord>();
      if (IsChainModel(op) && !declined_.contains(op.periodic)) MakeNext(account, op);
      node = node->Next();
    }
  }

  // The next occurrence of the chain whose model is model, when it is due.
  void MakeNext(TAccountRecord& account, TOperationRecord& model) {
    std::unique_ptr<TPeriodicRecord> schedule = db_.ReadSchedule(model);
    if (!schedule) return;
    const KDate next = NextOccurrenceDate(*schedule);
    if (!next.IsValid() || next > horizon_) return;

    TAccountRecord* target = &account;
    auto occurrence = CloneOf(model);
    if (TAccountRecord* euro = EuroAccountFor(db_, account, next)) {
      target = euro;
      occurrence->amount = ConvertAmount(model.amount, account.currency, "EUR").value_or(0);
      occurrence->source_amount.clear();
    }
    occurrence->date = next;
    occurrence->pointing = kNotPointed;
    occurrence->SetFlag(kOpEnteredByHand, true);
    occurrence->SetFlag(kOpOrigin, false);
    occurrence->SetFlag(kOpPastOccurrence, false);
    occurrence->bank_reference.clear();

    if (db_.Settings().confirm_periodic_creation != 0) {
      TImportQuestion q = MakeImportQuestion(TImportQuestionKind::PeriodicToCreate);
      q.first = QuestionRowOf(db_, *target, *occurrence);
      if (!db_.Port().AskImport(q)) {
        declined_.insert(model.periodic);
        return;
      }
    }

    // A transfer half: its other half is made anew in the other account.
    TAccountRecord* other_account =
        IsTransferHalf(model) ? db_.FindAccount(model.linked_account) : nullptr;
    if (other_account == target) other_account = nullptr;
    TOperationRecord* former_other = OtherHalfOf(db_, model);
    std::vector<std::unique_ptr<TSplitLineRecord>> lines;
    if (model.kind == kOpSplit) {
      for (TSplitLineRecord& line : db_.LoadSplitLines(model).Records<TSplitLineRecord>()) {
        lines.push_back(CloneOf(line));
      }
    }

    TOperationRecord* added = nullptr;
    {
      TWritePhase phase(db_);
      model.SetFlag(kOpPastOccurrence, true);
      db_.ModifyOperation(model);
      if (former_other) {
        former_other->SetFlag(kOpPastOccurrence, true);
        db_.ModifyOperation(*former_other);
      }
      added = &db_.AddOperation(*target, std::move(occurrence));
      for (auto& line : lines) db_.AddSplitLine(*added, std::move(line));
    }
    // The other half holds the chain's schedule as a copy of the occurrence.
    if (other_account) MakeOtherHalf(db_, finder_, *added, *other_account);
    schedule->date = next;
    db_.RewriteSchedule(*added, *schedule);
    db_.ComputeBalance(account);
    if (target != &account) {
      db_.ComputeBalance(*target);
      if (walked_.contains(target)) moved_back_ = true;
    }
    ++created_;
  }

  TDatabase& db_;
  TTransferDuplicateFinder* finder_;
  KDate horizon_;
  int created_ = 0;
  std::set<std::uint32_t> declined_;
  std::set<const TAccountRecord*> walked_;
  bool moved_back_ = false;
};

}  // namespace

int CreateDuePeriodicOperations(TDatabase& db, TTransferDuplicateFinder* finder) {
  return TGeneration(db, finder).Run();
}

void TBookHooks::CreateDuePeriodicOperations(TDatabase& db) {
  ledgora::CreateDuePeriodicOperations(db, &TransferDuplicatesByImportRules());
}

}  // namespace ledgora
