// TPointingRun: one pointing of an account against a bank statement, while
// the pointing window is open.
//
// It keeps the two sums the window shows: TD, the ticked debits as a
// positive figure, and TC, the ticked credits. In a current or deposit
// account a Ticked amount >= 0 adds to TC and a negative one adds -amount to
// TD; in a card account every Ticked operation adds -amount to TD.
//
// The sums are computed from the account's Ticked operations when the run
// starts and again whenever the rules tell it of a tick (TickChanged), so
// that they also stay right after a change they are not told of (an amount
// typed over a Ticked operation, an undo): the window calls Recompute on
// every refresh of the list.
//
// The statement (its date, opening and closing balances) lives in the
// account record, where the start of the pointing stored it.
//
// Lifetime: the book must outlive the run. The account is looked up by its
// identifier, so that a run whose account was deleted reads as over.
#pragma once

#include <cstdint>

#include "operations/pointing_session.h"

namespace ledgora {

class TDatabase;

struct TPointingSums {
  double debits = 0;   // TD
  double credits = 0;  // TC
};

// The sums of the Ticked operations of account.
TPointingSums TickedSums(const TAccountRecord& account);

// The difference the window shows: (opening + TC - TD) - closing for a
// current or deposit account, TD - closing for a card account.
double PointingDifference(const TAccountRecord& account, const TPointingSums& sums);

// Whether "&Terminer" takes the difference: -0.009 to +0.009, bounds
// included. Compared in whole thousandths, so that the binary error of a
// sum of amounts never tips 0.009 over the bound (nor 0.01 under it).
bool DifferenceAccepted(double difference);

class TPointingRun : public TPointingSession {
 public:
  // Starts on account, with the sums of its Ticked operations.
  TPointingRun(TDatabase& db, const TAccountRecord& account);

  TDatabase& Book() const { return db_; }
  std::uint32_t AccountId() const { return account_id_; }
  // The account being pointed; null once it was deleted.
  TAccountRecord* Account() const;

  bool InProgress(const TAccountRecord& account) const override;
  void TickChanged(const TOperationRecord& op, std::uint16_t old_state) override;

  // The sums again from the book; SumsChanged when they moved.
  void Recompute();
  const TPointingSums& Sums() const { return sums_; }
  double Difference() const;
  bool Balanced() const { return DifferenceAccepted(Difference()); }

  // The run is over (finished or postponed): InProgress is false from now.
  void End() { ended_ = true; }
  bool Ended() const { return ended_; }

 protected:
  // The sums changed (the window shows them again).
  virtual void SumsChanged() {}

 private:
  TDatabase& db_;
  std::uint32_t account_id_;
  TPointingSums sums_;
  bool ended_ = false;
};

}  // namespace ledgora
