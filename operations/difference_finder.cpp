/*
 * Looks for the likely causes of a pointing difference, counted in whole cents.
 * FindDifferenceCauses returns nothing for a difference of 0. Otherwise it builds a TFinder, which
 * splits the account's proposable operations into ticked and open candidates and cuts each side to
 * the max_candidates nearest the statement date. Run then calls the searches in a fixed order, and
 * each search appends to the shared proposals_ list while its kind still has room. The pair and
 * triple search runs only when no single operation explained the difference; it is the only search
 * that reads the clock and can set cut_short_. The list is finally cut to max_proposals, keeping
 * those added first.
 */
#include "operations/difference_finder.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <unordered_map>

#include "foundation/amount.h"
#include "foundation/nocase.h"
#include "storage/account_record.h"
#include "storage/operation_record.h"

namespace ledgora {
namespace {

// Amounts beyond this many cents are not amounts anyone types: left aside.
constexpr double kMaxCents = 1e15;
// Dates of a duplicate's two halves at most this many days apart.
constexpr std::uint32_t kDuplicateDays = 5;
// Sets found before the best are chosen among them.
constexpr std::size_t kMaxSetsKept = 200;

// One operation as the searches see it. Its cents and its TickEffect are computed once, so every
// search compares integers only.
struct TCandidate {
  const TOperationRecord* op = nullptr;
  std::int64_t cents = 0;
  std::int64_t effect = 0;  // move of the difference when ticked
};

// Nearest to the statement date first; those after it after all others.
std::uint64_t DistanceKey(const TOperationRecord& op, const KDate& statement) {
  // A date on or before the statement gives s - d, which is below 2^32. A later date gives 2^32
  // plus the gap, so it sorts behind every earlier one: with a statement on day 100, day 98 gives
  // 2 and day 101 gives 2^32 + 1.
  const std::uint32_t d = op.date.DayNumber();
  const std::uint32_t s = statement.DayNumber();
  if (d <= s) return s - d;
  return (std::uint64_t{1} << 32) + (d - s);
}

std::vector<TCandidate> Nearest(std::vector<TCandidate> pool, const KDate& statement,
                                std::size_t max) {
  // The sort is stable, so operations at the same distance keep their record order; that order
  // then decides ties in every search.
  std::stable_sort(pool.begin(), pool.end(), [&](const TCandidate& a, const TCandidate& b) {
    return DistanceKey(*a.op, statement) < DistanceKey(*b.op, statement);
  });
  // Beyond max, the farthest operations are dropped, whatever their amount.
  if (pool.size() > max) pool.resize(max);
  return pool;
}

// The form an operation takes in proposal texts: its date, its label between guillemets and its
// formatted amount.
std::string Describe(const TOperationRecord& op) {
  return "du " + op.date.Format(KD_STANDARD) + " « " + op.label + " » (" + FormatAmount(op.amount) +
         ")";
}

std::string CentsText(std::int64_t cents) {
  return FormatAmount(static_cast<double>(cents) / 100.0);
}

// The label reduced to its letters and digits, in capitals.
std::string LabelKey(const std::string& label) {
  std::string out;
  // Bytes at or above 0x80 are kept as they come, without asking isalnum about them. Spaces and
  // punctuation are dropped.
  for (char c : ToUpperNoCase(label)) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x80 || std::isalnum(u)) out += c;
  }
  return out;
}

bool SimilarLabels(const std::string& a, const std::string& b) {
  const std::string ka = LabelKey(a);
  const std::string kb = LabelKey(b);
  // A label with no letter or digit is similar to nothing, not even to another label of that kind.
  if (ka.empty() || kb.empty()) return false;
  if (ka == kb) return true;
  const std::string& shorter = ka.size() < kb.size() ? ka : kb;
  const std::string& longer = ka.size() < kb.size() ? kb : ka;
  // Containment needs at least four kept characters in the shorter key: "FNAC" matches "FNAC
  // PARIS", while a three-character key matches only an equal one.
  return shorter.size() >= 4 && longer.find(shorter) != std::string::npos;
}

bool Proposable(const TOperationRecord& op) {
  // Pointed operations pass this test; the pointing checks in the constructor and in TwinOf keep
  // them out.
  return op.kind != kOpEuroConversion && std::isfinite(op.amount) &&
         std::fabs(op.amount) * 100.0 < kMaxCents;
}

// The digits of a magnitude in cents, at least three ("0,05" is "005").
std::string Digits(std::int64_t magnitude) {
  // The padding gives small amounts digits to swap: 5 cents becomes "005", and one swap of it
  // gives "050", which is 50 cents.
  std::string s = std::to_string(magnitude);
  while (s.size() < 3) s.insert(s.begin(), '0');
  return s;
}

class TFinder {
 public:
  TFinder(const TAccountRecord& account, std::int64_t difference, const KDate& statement,
          const TFinderLimits& limits)
      : account_(account), d_(difference), limits_(limits) {
    // The deadline is fixed once, at construction, so collecting the candidates counts against the
    // budget. A clock given in limits.now replaces steady_clock.
    now_ = limits.now ? limits.now : [] { return std::chrono::steady_clock::now(); };
    deadline_ = now_() + limits.budget;
    std::vector<TCandidate> ticked, open;
    // Ticked operations go to one side, and not-pointed and downloaded ones to the other. Any
    // other pointing state, pointed included, never becomes a candidate.
    for (const TOperationRecord& op : account.Operations().Records<TOperationRecord>()) {
      if (!Proposable(op)) continue;
      const std::int64_t cents = CentsOf(op.amount);
      const TCandidate c{&op, cents, TickEffect(account.account_type, cents)};
      if (op.pointing == kTicked) {
        ticked.push_back(c);
      } else if (op.pointing == kNotPointed || op.pointing == kDownloaded) {
        open.push_back(c);
      }
    }
    ticked_ = Nearest(std::move(ticked), statement, limits.max_candidates);
    open_ = Nearest(std::move(open), statement, limits.max_candidates);
  }

  TFinderResult Run() {
    // The order of these calls is the order of the proposals, and so it decides which ones survive
    // the max_proposals cut.
    MissingTick();
    TickedOnes();
    WrongSign();
    // Only MissingTick sets found_single_. A single missing tick therefore suppresses the set
    // search, but a Duplicate or a WrongTick does not.
    if (!found_single_) MissingTicks();
    Transposition();
    TFinderResult r;
    r.cut_short = cut_short_;
    for (auto& p : proposals_) {
      if (r.proposals.size() >= limits_.max_proposals) break;
      r.proposals.push_back(std::move(p));
    }
    return r;
  }

 private:
  std::size_t CountOf(TProposalKind kind) const {
    return static_cast<std::size_t>(
        std::count_if(proposals_.begin(), proposals_.end(),
                      [kind](const TPointingProposal& p) { return p.kind == kind; }));
  }
  bool Room(TProposalKind kind) const { return CountOf(kind) < limits_.max_per_kind; }
  void Add(TPointingProposal p) { proposals_.push_back(std::move(p)); }
  // Each call reads the clock once. Past the deadline it records the cut and returns true on every
  // later call.
  bool Expired() {
    if (now_() < deadline_) return false;
    cut_short_ = true;
    return true;
  }

  // (a) One operation not ticked.
  void MissingTick() {
    for (const TCandidate& c : open_) {
      // Ticking moves D by the effect, so an operation explains D when its effect is -D. For
      // example, a rent of -650 in a current account moves D by -65000 and explains D = 65000.
      if (c.effect != -d_ || !Room(TProposalKind::MissingTick)) continue;
      Add({TProposalKind::MissingTick,
           "L'opération " + Describe(*c.op) + " n'est pas cochée.",
           {c.op->id},
           {},
           c.op->id});
      // The flag is set only when a proposal was actually added.
      found_single_ = true;
    }
  }

  // The twin of a ticked operation: same amount, close date, similar label.
  const TOperationRecord* TwinOf(const TOperationRecord& t, std::int64_t cents) const {
    // When two twins are the same number of days away, the first one in record order wins.
    const TOperationRecord* best = nullptr;
    std::uint32_t best_days = 0;
    for (const TOperationRecord& o : account_.Operations().Records<TOperationRecord>()) {
      // The twin is looked for among all the account's operations, not only among the candidates.
      // It may be in any pointing state except pointed.
      if (&o == &t || !Proposable(o) || o.pointing == kPointed || CentsOf(o.amount) != cents) {
        continue;
      }
      const std::uint32_t a = o.date.DayNumber(), b = t.date.DayNumber();
      const std::uint32_t days = a > b ? a - b : b - a;
      if (days > kDuplicateDays || !SimilarLabels(o.label, t.label)) continue;
      if (!best || days < best_days) {
        best = &o;
        best_days = days;
      }
    }
    return best;
  }

  // (e) and the plain untick: a ticked operation whose untick explains D.
  void TickedOnes() {
    // Holds the ids of ticked twins already named, so the other half of a ticked pair does not
    // give a second proposal.
    std::vector<std::uint32_t> handled;
    std::vector<TPointingProposal> plain;
    for (const TCandidate& c : ticked_) {
      // Unticking moves D by -effect, which explains D when the effect equals D.
      if (c.effect != d_) continue;
      if (std::find(handled.begin(), handled.end(), c.op->id) != handled.end()) continue;
      const TOperationRecord* twin = TwinOf(*c.op, c.cents);
      if (twin && Room(TProposalKind::Duplicate)) {
        // Of two ticked halves, the one typed by hand goes: the downloaded
        // one carries the bank's own figures.
        const TOperationRecord* drop = c.op;
        if (twin->pointing == kTicked) {
          handled.push_back(twin->id);
          const bool twin_typed = twin->HasFlag(kOpEnteredByHand);
          const bool op_typed = c.op->HasFlag(kOpEnteredByHand);
          // When the hand flags differ, the typed operation is dropped; when they are equal, the
          // higher id is dropped. If the twin is not ticked, the ticked operation is the only one
          // that can be unticked. For example, with PHARMACIE typed and "Pharmacie du Centre"
          // downloaded, both ticked: twin_typed is false and op_typed is true, so drop stays
          // PHARMACIE.
          if (twin_typed != op_typed ? twin_typed : twin->id > c.op->id) drop = twin;
        }
        const TOperationRecord* kept = drop == c.op ? twin : c.op;
        Add({TProposalKind::Duplicate,
             "L'opération " + Describe(*drop) +
                 " est cochée et semble faire double emploi avec "
                 "celle " +
                 Describe(*kept) + ".",
             {},
             {drop->id},
             drop->id});
        continue;
      }
      // An operation that has a twin never becomes a WrongTick, even when Duplicate has no room
      // left.
      if (twin) continue;
      // WrongTicks are capped by their own count here, since none are in proposals_ yet.
      if (plain.size() < limits_.max_per_kind) {
        plain.push_back({TProposalKind::WrongTick,
                         "L'opération " + Describe(*c.op) +
                             " est cochée mais ne figure peut-être pas sur le relevé.",
                         {},
                         {c.op->id},
                         c.op->id});
      }
    }
    // These are added after the loop, so every Duplicate comes before every WrongTick.
    for (auto& p : plain) Add(std::move(p));
  }

  // (c) A ticked operation typed with the wrong sign.
  void WrongSign() {
    // An odd D cannot be twice a whole number of cents.
    if (d_ % 2 != 0) return;
    for (const TCandidate& c : ticked_) {
      // Flipping the sign turns an effect e into -e, a move of -2e, which explains D when 2e
      // equals D. For example, a credit of 50 typed as -50 has e = -5000 and explains D = -10000.
      if (c.effect * 2 != d_ || !Room(TProposalKind::WrongSign)) continue;
      Add({TProposalKind::WrongSign,
           "Le signe de l'opération " + Describe(*c.op) + " semble inversé : le relevé porte " +
               CentsText(-c.cents) + ".",
           {},
           {},
           c.op->id});
    }
  }

  // (b) The smallest set of two, else three, operations not ticked.
  void MissingTicks() {
    // The ticks of a set explain D when their effects add up to -D.
    const std::int64_t target = -d_;
    // Indexes the open candidates by effect, so the last member of a set is looked up rather than
    // scanned for.
    std::unordered_multimap<std::int64_t, std::size_t> by_effect;
    for (std::size_t i = 0; i < open_.size(); ++i) by_effect.emplace(open_[i].effect, i);
    using TSet = std::vector<std::size_t>;
    std::vector<TSet> sets;
    std::size_t steps = 0;
    // Only indexes above after are taken, so each set is found once, with its members in
    // increasing order.
    const auto later = [&](std::int64_t need, std::size_t after, auto&& take) {
      auto [first, last] = by_effect.equal_range(need);
      for (auto it = first; it != last; ++it) {
        if (it->second > after) take(it->second);
      }
    };
    for (std::size_t i = 0; i < open_.size() && sets.size() < kMaxSetsKept; ++i) {
      // The clock is read every 64 steps. When it has expired, the sets found so far are still
      // proposed.
      if (++steps % 64 == 0 && Expired()) return Propose(sets);
      later(target - open_[i].effect, i, [&](std::size_t j) {
        if (sets.size() < kMaxSetsKept) sets.push_back({i, j});
      });
    }
    // Triples are searched only when no pair exists, which keeps the proposed sets at the smallest
    // size.
    if (sets.empty()) {
      for (std::size_t i = 0; i < open_.size() && sets.size() < kMaxSetsKept; ++i) {
        for (std::size_t j = i + 1; j < open_.size() && sets.size() < kMaxSetsKept; ++j) {
          if (++steps % 64 == 0 && Expired()) return Propose(sets);
          later(target - open_[i].effect - open_[j].effect, j, [&](std::size_t k) {
            if (sets.size() < kMaxSetsKept) sets.push_back({i, j, k});
          });
        }
      }
    }
    Propose(sets);
  }

  // Sets are ranked by the sum of their candidate indexes: a smaller sum means nearer operations
  // on the whole, and equal sums keep the order in which the sets were found.
  void Propose(std::vector<std::vector<std::size_t>>& sets) {
    // The nearest operations first (candidates are ordered by distance).
    std::stable_sort(sets.begin(), sets.end(), [](const auto& a, const auto& b) {
      std::size_t sa = 0, sb = 0;
      for (std::size_t i : a) sa += i;
      for (std::size_t i : b) sb += i;
      return sa < sb;
    });
    for (const auto& set : sets) {
      if (!Room(TProposalKind::MissingTicks)) break;
      // Named in date order, as the list shows them.
      std::vector<const TOperationRecord*> ops;
      for (std::size_t i : set) ops.push_back(open_[i].op);
      std::sort(ops.begin(), ops.end(), [](const TOperationRecord* a, const TOperationRecord* b) {
        return a->date != b->date ? a->date < b->date : a->id < b->id;
      });
      TPointingProposal p{TProposalKind::MissingTicks, "Les opérations ", {}, {}, 0};
      for (std::size_t n = 0; n < ops.size(); ++n) {
        const TOperationRecord& op = *ops[n];
        // Members are joined by ", ", with " et " before the last one, as in "A, B et C".
        if (n > 0) p.text += n + 1 == ops.size() ? " et " : ", ";
        p.text += Describe(op);
        p.tick.push_back(op.id);
      }
      p.text += " ne sont pas cochées.";
      // The focus is the earliest operation by date, not the one nearest the statement.
      p.focus = p.tick.front();
      Add(std::move(p));
    }
  }

  // (d) Two digits of a ticked operation swapped.
  void Transposition() {
    // Swapping two digits changes a number by a multiple of 9, so a D that is not a multiple of 9
    // cannot come from such a swap.
    if (d_ % 9 != 0) return;
    for (const TCandidate& c : ticked_) {
      if (!Room(TProposalKind::Transposition)) return;
      const std::int64_t magnitude = c.cents < 0 ? -c.cents : c.cents;
      const std::string digits = Digits(magnitude);
      bool done = false;
      // Neighbours first: the usual slip of the fingers.
      for (std::size_t gap = 1; gap < digits.size() && !done; ++gap) {
        for (std::size_t i = 0; i + gap < digits.size() && !done; ++i) {
          // Swapping two equal digits gives back the same amount.
          if (digits[i] == digits[i + gap]) continue;
          std::string swapped = digits;
          std::swap(swapped[i], swapped[i + gap]);
          // A leading zero is accepted only in the three padded digits, where "050" still reads as
          // 50 cents.
          if (swapped.size() > 3 && swapped[0] == '0') continue;
          const std::int64_t other = std::stoll(swapped);
          const std::int64_t cents = c.cents < 0 ? -other : other;
          // The corrected amount replaces the old effect, and the change must be -D. For EDF at
          // -123,45, swapping positions 1 and 2 of "12345" gives 13245, an effect of -13245: the
          // change is -900, which explains D = 900.
          if (TickEffect(account_.account_type, cents) - c.effect != -d_) continue;
          Add({TProposalKind::Transposition,
               "Deux chiffres de l'opération " + Describe(*c.op) +
                   " semblent intervertis : le relevé porte peut-être " + CentsText(cents) + ".",
               {},
               {},
               c.op->id});
          // Each operation gets at most one proposal: the first matching swap, smallest gap first,
          // then leftmost.
          done = true;
        }
      }
    }
  }

  const TAccountRecord& account_;
  const std::int64_t d_;
  // Held by reference, so the limits must outlive the finder; they do, since the finder lives only
  // inside FindDifferenceCauses.
  const TFinderLimits& limits_;
  TFinderClock now_;
  std::chrono::steady_clock::time_point deadline_;
  std::vector<TCandidate> ticked_;
  std::vector<TCandidate> open_;
  std::vector<TPointingProposal> proposals_;
  bool found_single_ = false;
  bool cut_short_ = false;
};

}  // namespace

std::int64_t CentsOf(double amount) {
  // Non-finite and oversized amounts count as 0 cents; Proposable keeps such operations out in any
  // case.
  if (!std::isfinite(amount) || std::fabs(amount) * 100.0 >= kMaxCents) return 0;
  // llround rounds halves away from zero, and -42.1 gives -4210.
  return std::llround(amount * 100.0);
}

std::int64_t TickEffect(std::uint16_t account_type, std::int64_t amount_cents) {
  // In a card account, a purchase of -42,10 moves D by +4210.
  return account_type == kCardAccount ? -amount_cents : amount_cents;
}

TFinderResult FindDifferenceCauses(const TAccountRecord& account, std::int64_t difference_cents,
                                   const KDate& statement_date, const TFinderLimits& limits) {
  // Returns an empty list with cut_short false, without reading the clock.
  if (difference_cents == 0) return {};
  return TFinder(account, difference_cents, statement_date, limits).Run();
}

}  // namespace ledgora
