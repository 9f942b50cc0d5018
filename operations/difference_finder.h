// The difference finder of the pointing window: when the ticked operations
// do not explain the statement, the likely causes, best first, each naming
// what to tick or untick (or the operation to correct).
//
// Everything is counted in whole cents. The sign rule (TickEffect): ticking
// an operation of amount a moves the difference by +a in a current or
// deposit account (a credit raises TC, a debit raises TD) and by -a in a
// card account (every tick adds -a to TD); unticking moves it back. A
// change explains a difference D when the moves it makes add up to -D.
//
// The causes looked for, in the order they are proposed:
//   MissingTick    one operation not ticked whose tick explains D;
//   Duplicate      a ticked operation whose untick explains D and that has a
//                  twin (same amount, dates at most 5 days apart, similar
//                  label): the same movement typed and downloaded;
//   WrongTick      a ticked operation whose untick explains D;
//   WrongSign      a ticked operation typed with the wrong sign (D is twice
//                  its move);
//   MissingTicks   the smallest set of two, else three, operations not
//                  ticked whose ticks explain D;
//   Transposition  D in cents is a multiple of 9 and a ticked operation
//                  with two of its digits swapped explains it.
//
// Bounds: only the max_candidates operations nearest to the statement date
// are looked at on each side (ticked, not ticked), those dated after the
// statement coming after all the others; the search of sets stops at three
// operations and when the clock passes the budget (the result then says it
// was cut short). Pointed and EuroConversion operations are never proposed.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/kdate.h"

namespace ledgora {

class TAccountRecord;

enum class TProposalKind {
  MissingTick,
  Duplicate,
  WrongTick,
  WrongSign,
  MissingTicks,
  Transposition
};

struct TPointingProposal {
  TProposalKind kind = TProposalKind::MissingTick;
  // The French text shown to the user.
  std::string text;
  // What applying it does: these operations are ticked, those unticked.
  std::vector<std::uint32_t> tick;
  std::vector<std::uint32_t> untick;
  // The operation the proposal is about (the one to correct for WrongSign
  // and Transposition, which change no tick).
  std::uint32_t focus = 0;
};

using TFinderClock = std::function<std::chrono::steady_clock::time_point()>;

struct TFinderLimits {
  std::size_t max_candidates = 300;  // per side
  std::size_t max_proposals = 8;
  std::size_t max_per_kind = 3;
  std::chrono::milliseconds budget{50};
  TFinderClock now;  // empty: std::chrono::steady_clock::now
};

struct TFinderResult {
  std::vector<TPointingProposal> proposals;
  bool cut_short = false;  // the clock stopped the search of sets
};

// An amount in whole cents (rounded to the nearest).
std::int64_t CentsOf(double amount);

// How the difference moves, in cents, when an operation of amount_cents of
// an account of this type gets ticked.
std::int64_t TickEffect(std::uint16_t account_type, std::int64_t amount_cents);

// The causes of difference_cents (the window's difference) among the
// operations of account. Nothing for a difference of 0.
TFinderResult FindDifferenceCauses(const TAccountRecord& account, std::int64_t difference_cents,
                                   const KDate& statement_date, const TFinderLimits& limits = {});

}  // namespace ledgora
