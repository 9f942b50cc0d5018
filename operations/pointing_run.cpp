/*
 * Computes the ticked debit and credit sums of an account and the gap between them and the
 * statement balances, and keeps a pointing run's cached sums in step with the book. The run looks
 * up its account by identifier on each Recompute or Difference call, so a deleted account gives
 * zero sums and a zero difference.
 */
#include "operations/pointing_run.h"

#include <cmath>

#include "storage/database.h"

namespace ledgora {

TPointingSums TickedSums(const TAccountRecord& account) {
  TPointingSums sums;
  const bool card = account.account_type == kCardAccount;
  for (const TOperationRecord& op : account.Operations().Records<TOperationRecord>()) {
    if (op.pointing != kTicked) continue;
    // In a card account a ticked amount is negated into debits, so -12.50 adds 12.50.
    if (card || op.amount < 0) {
      sums.debits -= op.amount;
    } else {
      sums.credits += op.amount;
    }
  }
  return sums;
}

double PointingDifference(const TAccountRecord& account, const TPointingSums& sums) {
  if (account.account_type == kCardAccount) {
    return sums.debits - account.statement_closing_balance;
  }
  return (account.statement_opening_balance + sums.credits - sums.debits) -
         account.statement_closing_balance;
}

bool DifferenceAccepted(double difference) {
  if (!std::isfinite(difference)) return false;
  // Example: -0.009 rounds to -9 and is accepted, while 0.01 rounds to 10 and is refused.
  return std::fabs(std::round(difference * 1000.0)) <= 9.0;
}

TPointingRun::TPointingRun(TDatabase& db, const TAccountRecord& account)
    : db_(db), account_id_(account.id), sums_(TickedSums(account)) {}

TAccountRecord* TPointingRun::Account() const {
  return db_.FindAccount(account_id_);
}

bool TPointingRun::InProgress(const TAccountRecord& account) const {
  return !ended_ && account.id == account_id_;
}

void TPointingRun::TickChanged(const TOperationRecord& op, std::uint16_t old_state) {
  (void)op;
  (void)old_state;
  // The sums are rebuilt from all ticked operations, so the changed one and its old state are not
  // needed.
  Recompute();
}

void TPointingRun::Recompute() {
  const TAccountRecord* account = Account();
  const TPointingSums sums = account ? TickedSums(*account) : TPointingSums{};
  // Compared before sums_ is overwritten, so SumsChanged fires only when a figure actually moved.
  const bool moved = sums.debits != sums_.debits || sums.credits != sums_.credits;
  sums_ = sums;
  if (moved) SumsChanged();
}

double TPointingRun::Difference() const {
  const TAccountRecord* account = Account();
  return account ? PointingDifference(*account, sums_) : 0.0;
}

}  // namespace ledgora
