/*
 * Looks for an operation already in an account that matches one about to be stored, and puts the
 * question to the user through the import question when the match is only probable. TExaminer
 * gives the verdict for one existing operation: go on, stop, or ask. FindDuplicate drives it in
 * one of two ways. It either walks the list from the start position, or takes the candidates
 * Gather draws from a TDuplicateIndex and sorts them back into list order by rank, so both paths
 * examine, ask and stop alike. The index keeps a key-sorted table built once, a multimap for
 * operations linked or changed later, and a set that masks stale entries. Removing must come
 * before a node is unlinked or changed and Added after, so the keys it erases and inserts stay in
 * step with the table.
 */
#include "exchange/duplicates.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "foundation/cp1252.h"
#include "operations/associations.h"
#include "platform/configuration.h"
#include "storage/account_record.h"
#include "storage/database.h"
#include "storage/operation_record.h"

namespace ledgora {
namespace {

// Two amounts are the same when they differ by at most this much: -10 and -10.001 count as equal,
// -10 and -10.0011 do not.
constexpr double kSameAmount = 0.001;
// Beyond this many days a window is looked up through the label or amount
// of the whole account rather than day by day.
constexpr std::uint32_t kLongestDayWalk = 400;
// Ranks are spaced 2^32 apart so Added can place a node between its neighbours by halving their
// gap; about 32 inserts at one spot use the gap up and force a renumbering.
constexpr std::int64_t kRankStep = std::int64_t{1} << 32;

const TOperationRecord& Op(const TRecordNode& node) {
  return node.As<TOperationRecord>();
}

// Spreads all 64 bits of x, so keys built from small, close numbers such as day numbers and
// buckets differ widely; distinct inputs may still collide, which the search absorbs by examining
// every node it gets.
std::uint64_t Mix(std::uint64_t x) {
  x += 0x9e3779b97f4a7c15ull;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

// Equal texts give equal hashes; unequal ones may collide, and Examine's own label and reference
// comparisons sort that out.
std::uint64_t TextHash(const std::string& text) {
  return std::hash<std::string_view>()(text);
}

// Next: not a duplicate, keep scanning; Return: a certain duplicate, returned without a question;
// Ask: a probable one, put to the user.
enum class TStep { Next, Return, Ask };

// The default verdict means "not a duplicate", which is what Examine's bare {} returns.
struct TVerdict {
  TStep step = TStep::Next;
  TDuplicateMatch::By by = TDuplicateMatch::By::None;
  int rule = 0;
};

// What one existing operation means for the new one: the body of the scan.
class TExaminer {
 public:
  // For every kind but Duplicate the mode is 0, so each match is asked whatever the book's confirm
  // setting. The card path is chosen once, here: the new label must contain a non-empty
  // card-statement label.
  TExaminer(const TOperationRecord& n, const TDuplicateRules& rules, TImportQuestionKind kind,
            bool include_flagged)
      : n_(n),
        rules_(rules),
        mode_(kind == TImportQuestionKind::Duplicate ? rules.confirm : 0),
        include_flagged_(include_flagged),
        card_label_chars_(Utf8Length(rules.card_label)),
        card_(!rules.card_label.empty() && n.label.find(rules.card_label) != std::string::npos) {}

  bool Card() const { return card_; }

  // The first case that applies decides, and later ones are not tried even when it yields Next.
  // Example with default rules, include_flagged off, and a flagged E of the same day, label and
  // amount: rule 1 passes E over, rule 2 matches its label but skips it as flagged, so rule 3 is
  // never reached and E is no duplicate.
  TVerdict Examine(const TOperationRecord& e) const {
    const std::uint32_t nd = n_.date.DayNumber();
    const std::uint32_t ed = e.date.DayNumber();
    // The subtraction is ordered so the unsigned difference never wraps: 2 and 5 January give 3
    // either way round.
    const std::uint64_t d = nd > ed ? nd - ed : ed - nd;
    // Empty labels never match, not even each other.
    const bool same_label = !n_.label.empty() && n_.label == e.label;
    const bool same_amount = std::fabs(n_.amount - e.amount) <= kSameAmount;
    // The card path ignores bank references and the origin flag. Example with default rules:
    // "RELEVE CARTE 02" on 11/02 against "RELEVE CARTE 01" on 01/02, same amount, is 10 days apart
    // and shares the 12 characters of the label, so it matches by card (rule 1).
    if (card_) {
      const bool card_match =
          !n_.label.empty() && !rules_.card_label.empty() &&
          Utf8Prefix(e.label, card_label_chars_) == Utf8Prefix(n_.label, card_label_chars_);
      const bool in_window =
          rules_.card_tolerance >= 0 && d <= static_cast<std::uint64_t>(rules_.card_tolerance);
      const bool by_card = in_window && card_match && same_amount && rules_.Enabled(1);
      const bool by_amount = in_window && same_amount && rules_.Enabled(3);
      if (!by_card && !by_amount) return {};
      TVerdict v{TStep::Ask, TDuplicateMatch::By::CardStatement, by_card ? 1 : 3};
      // Mode 2 never asks. Mode 1 stops unasked when the match counts as certain: a prefix match
      // while rule 1 is graded 0, or any match while rule 3 is. "PRLV CB" against "RELEVE CARTE
      // 02" matches by amount only, and rule 3 is probable by default, so it is asked.
      if (mode_ == 2) {
        v.step = TStep::Return;
      } else if (mode_ == 1 && ((card_match && rules_.grades[0] == 0) || rules_.grades[2] == 0)) {
        v.step = TStep::Return;
      }
      return v;
    }
    // A reference on one side only decides nothing, and the graded rules below apply.
    if (!n_.bank_reference.empty() && !e.bank_reference.empty()) {
      if (n_.bank_reference != e.bank_reference) return {};
      return {TStep::Return, TDuplicateMatch::By::BankReference, 0};
    }
    // Rule 1 never takes an operation of the import in progress (two equal
    // lines of one file are two operations); rules 2 to 5 take it when the
    // import includes them.
    const bool flagged = e.HasFlag(kOpOrigin);
    if (d <= rules_.windows[0] && same_label && same_amount && rules_.Enabled(1) && !flagged) {
      return Decide(1);
    }
    const bool skip_flagged = flagged && !include_flagged_;
    // Windows count whole days: window 3 takes an operation of 2 January for a new one of 5
    // January and leaves 6 January out.
    if (d <= rules_.windows[1] && same_label && rules_.Enabled(2)) {
      return skip_flagged ? TVerdict{} : Decide(2);
    }
    if (d <= rules_.windows[2] && same_amount && rules_.Enabled(3)) {
      return skip_flagged ? TVerdict{} : Decide(3);
    }
    // Rules 4 and 5 have no window: the same label or amount anywhere in the account matches.
    if (same_label && rules_.Enabled(4)) return skip_flagged ? TVerdict{} : Decide(4);
    if (same_amount && rules_.Enabled(5)) return skip_flagged ? TVerdict{} : Decide(5);
    return {};
  }

 private:
  // Confirm mode 0 always asks; mode 1 returns at once for a rule graded 0 and asks for grade 1;
  // mode 2 returns without asking.
  TVerdict Decide(int rule) const {
    TVerdict v{TStep::Ask, TDuplicateMatch::By::Rule, rule};
    const std::uint32_t grade = rules_.grades[static_cast<std::size_t>(rule - 1)];
    if (mode_ == 2 || (mode_ == 1 && grade == 0)) v.step = TStep::Return;
    return v;
  }

  const TOperationRecord& n_;
  const TDuplicateRules& rules_;
  std::uint32_t mode_;
  bool include_flagged_;
  std::size_t card_label_chars_;
  bool card_;
};

// The question of kind with N first and E second; true for the first
// button (go on searching).
bool AskAbout(TDatabase& db, TAccountRecord& account, TImportQuestionKind kind,
              const TOperationRecord& n, const TOperationRecord& e) {
  // The title names the database's current account, which is taken as it is rather than from the
  // account searched; the new operation is shown first, the existing one second.
  TImportQuestion q = MakeImportQuestion(kind, db.CurrentAccount());
  q.first = QuestionRowOf(db, account, n);
  q.second = QuestionRowOf(db, account, e);
  return db.Port().AskImport(q);
}

// The candidates an index gives for N: every operation the examiner could
// stop at, perhaps with others and repeats.
void Gather(const TDuplicateIndex& index, const TOperationRecord& n, const TDuplicateRules& rules,
            bool card, std::vector<const TRecordNode*>& out) {
  const std::uint32_t day = n.date.DayNumber();
  // Amounts within kSameAmount of N's fall at most two buckets away, hence the five buckets bucket
  // - 2 to bucket + 2 in each amount lookup.
  const std::int64_t bucket = TDuplicateIndex::BucketOf(n.amount);
  // Past kLongestDayWalk days the whole account is taken by amount instead of one lookup per day;
  // otherwise the window's first day is clamped at 0 so the unsigned subtraction cannot wrap.
  const auto amounts_within = [&](std::uint32_t window) {
    if (window > kLongestDayWalk) {
      for (std::int64_t b = bucket - 2; b <= bucket + 2; ++b) index.ByAmount(b, out);
      return;
    }
    const std::uint32_t first = day > window ? day - window : 0;
    for (std::uint32_t d = first; d <= day + window; ++d) {
      for (std::int64_t b = bucket - 2; b <= bucket + 2; ++b) index.ByDayAmount(d, b, out);
    }
  };
  const auto labels_within = [&](std::uint32_t window) {
    if (window > kLongestDayWalk) {
      index.ByLabel(n.label, out);
      return;
    }
    const std::uint32_t first = day > window ? day - window : 0;
    for (std::uint32_t d = first; d <= day + window; ++d) index.ByDayLabel(d, n.label, out);
  };
  // A card statement matches only with the same amount, so amount buckets suffice. A tolerance
  // above 400 is capped at 401, which still exceeds kLongestDayWalk and becomes the whole-account
  // lookup. A negative tolerance, or rules 1 and 3 both ignored, gives no candidate, just as
  // Examine would find none.
  if (card) {
    if (rules.card_tolerance >= 0 && (rules.Enabled(1) || rules.Enabled(3))) {
      const long tolerance = std::min<long>(rules.card_tolerance, kLongestDayWalk + 1);
      amounts_within(static_cast<std::uint32_t>(tolerance));
    }
    return;
  }
  // Equal references decide ahead of every rule, so they are looked up whatever the grades.
  if (!n.bank_reference.empty()) index.ByReference(n.bank_reference, out);
  // Rules 1 and 2 need the same non-empty label, so the label lookup covers them: over the whole
  // account when rule 4 is on, else over the wider of their two windows.
  if (!n.label.empty()) {
    if (rules.Enabled(4)) {
      index.ByLabel(n.label, out);
    } else {
      std::uint32_t window = 0;
      bool any = false;
      if (rules.Enabled(1)) window = std::max<std::uint32_t>(window, rules.windows[0]), any = true;
      if (rules.Enabled(2)) window = std::max<std::uint32_t>(window, rules.windows[1]), any = true;
      if (any) labels_within(window);
    }
  }
  // Likewise rules 1 and 3 need the same amount, and rule 5, which has no window, widens the
  // lookup to every day.
  if (rules.Enabled(5)) {
    for (std::int64_t b = bucket - 2; b <= bucket + 2; ++b) index.ByAmount(b, out);
  } else {
    std::uint32_t window = 0;
    bool any = false;
    if (rules.Enabled(1)) window = std::max<std::uint32_t>(window, rules.windows[0]), any = true;
    if (rules.Enabled(3)) window = std::max<std::uint32_t>(window, rules.windows[2]), any = true;
    if (any) amounts_within(window);
  }
}

// The search holds nodes as const; the caller gets back a mutable operation of the account it
// passed.
TOperationRecord* Found(const TRecordNode& node) {
  return &const_cast<TRecordNode&>(node).As<TOperationRecord>();
}

}  // namespace

// --- Rules ---------------------------------------------------------------------------

TDuplicateRules TDuplicateRules::Of(const TDatabase& db) {
  TDuplicateRules r;
  const TBookSettings& s = db.Settings();
  r.confirm = s.duplicate_confirmation;
  r.grades = s.duplicate_grades;
  r.windows = s.duplicate_tolerances;
  // The profile text is cut to 40 characters counted in UTF-8, not bytes.
  r.card_label = std::string(Utf8Prefix(
      platform::ProfileReadText("Setup", kCardStatementLabelKey, kCardStatementLabelDefault), 40));
  r.card_tolerance = platform::ProfileReadInt("Setup", "NbJoursToleranceCarte", 10);
  return r;
}

// --- Index ---------------------------------------------------------------------------

TDuplicateIndex::TDuplicateIndex(const TAccountRecord& account) : account_(account) {
  // Each operation yields at most six keys: day, day and amount, and amount, plus day and label
  // and label when labelled, and reference when present. Hence the reservation.
  const std::size_t size = account.Operations().Size();
  ranks_.reserve(size);
  sorted_.reserve(6 * size);
  // Ranks start at 0 and grow by kRankStep in list order, so the third operation gets 2 * 2^32.
  std::int64_t rank = 0;
  for (const TRecordNode* node = account.Operations().Head(); node; node = node->Next()) {
    ranks_.emplace(node, rank);
    rank += kRankStep;
    ForEachKey(*node, [&](std::uint64_t key) { sorted_.push_back({key, node}); });
  }
  // Entries compare by key only, so the nodes under one key come in no set order; the search sorts
  // its candidates by rank.
  std::sort(sorted_.begin(), sorted_.end());
}

std::uint64_t TDuplicateIndex::KeyOf(TKey kind, std::uint64_t a, std::uint64_t b) {
  // The kind enters the first round, so a day key and an amount key built from the same number
  // differ.
  return Mix(Mix(static_cast<std::uint64_t>(kind) * 0x100000001b3ull ^ a) ^ b);
}

template <class F>
void TDuplicateIndex::ForEachKey(const TRecordNode& node, F&& f) {
  const TOperationRecord& op = Op(node);
  const std::uint32_t day = op.date.DayNumber();
  // The bucket is cast to unsigned here exactly as ByDayAmount and ByAmount cast it, so keys agree
  // for negative amounts too.
  const auto bucket = static_cast<std::uint64_t>(BucketOf(op.amount));
  f(KeyOf(TKey::Day, day));
  f(KeyOf(TKey::DayAmount, day, bucket));
  f(KeyOf(TKey::Amount, bucket));
  if (!op.label.empty()) {
    const std::uint64_t label = TextHash(op.label);
    f(KeyOf(TKey::DayLabel, day, label));
    f(KeyOf(TKey::Label, label));
  }
  if (!op.bank_reference.empty()) f(KeyOf(TKey::Reference, TextHash(op.bank_reference)));
}

std::int64_t TDuplicateIndex::BucketOf(double amount) {
  // A bucket is the amount in thousandths rounded down: -10.5 gives -10500. Values out of range,
  // and NaN through the negated comparisons, are pinned to half the int64 range, so the cast stays
  // defined and bucket ± 2 in Gather cannot overflow.
  const double scaled = std::floor(amount * 1000.0);
  constexpr double kLimit = 4e18;
  if (!(scaled > -kLimit)) return std::numeric_limits<std::int64_t>::min() / 2;
  if (!(scaled < kLimit)) return std::numeric_limits<std::int64_t>::max() / 2;
  return static_cast<std::int64_t>(scaled);
}

std::int64_t TDuplicateIndex::RankOf(const TRecordNode* node) const {
  const auto it = ranks_.find(node);
  // An unknown node ranks before every other, so an unknown start makes the indexed search begin
  // at the head.
  return it == ranks_.end() ? std::numeric_limits<std::int64_t>::min() : it->second;
}

// Gives every node a full-step rank again, in list order, at the cost of one walk over the whole
// list; used when halving runs out of room.
void TDuplicateIndex::Renumber() {
  std::int64_t rank = 0;
  for (const TRecordNode* node = account_.Operations().Head(); node; node = node->Next()) {
    ranks_[node] = rank;
    rank += kRankStep;
  }
}

// Example: between ranks 0 and 2^32 the new node gets 2^31; after the last node it gets that
// node's rank plus a step; before the head, the head's rank minus a step; alone in the list, 0.
void TDuplicateIndex::Added(const TRecordNode& node) {
  const TRecordNode* prev = node.Previous();
  const TRecordNode* next = node.Next();
  const auto p = prev ? ranks_.find(prev) : ranks_.end();
  const auto q = next ? ranks_.find(next) : ranks_.end();
  std::int64_t rank = 0;
  if (p != ranks_.end() && q != ranks_.end()) {
    rank = p->second + (q->second - p->second) / 2;
  } else if (p != ranks_.end()) {
    rank = p->second + kRankStep;
  } else if (q != ranks_.end()) {
    rank = q->second - kRankStep;
  }
  // Crowded when halving left no room, so the rank equals a neighbour's, or when a neighbour has
  // no rank; renumbering then restores a strict order for every node, the new one included.
  const bool crowded = (p != ranks_.end() && rank <= p->second) ||
                       (q != ranks_.end() && rank >= q->second) || (prev && p == ranks_.end()) ||
                       (next && q == ranks_.end());
  ranks_[&node] = rank;
  if (crowded) Renumber();
  // Whatever the construction saw of this node no longer holds.
  removed_.insert(&node);
  ForEachKey(node, [&](std::uint64_t key) { added_.emplace(key, &node); });
}

void TDuplicateIndex::Removing(const TRecordNode& node) {
  // Must run while the node still has its old fields, since its added_ entries are found under the
  // keys it has now.
  ForEachKey(node, [&](std::uint64_t key) {
    auto [it, end] = added_.equal_range(key);
    while (it != end) {
      it = it->second == &node ? added_.erase(it) : std::next(it);
    }
  });
  // The node's sorted_ entries stay but removed_ masks them; its rank goes, so RankOf puts it
  // first until Added gives it one again.
  removed_.insert(&node);
  ranks_.erase(&node);
}

void TDuplicateIndex::Collect(std::uint64_t key, TNodes& out) const {
  // The probe's node is null; only the key takes part in the comparison.
  const auto [first, last] = std::equal_range(sorted_.begin(), sorted_.end(), TEntry{key, nullptr});
  for (auto it = first; it != last; ++it) {
    // The set lookup is skipped when nothing was removed, the common case.
    if (removed_.empty() || removed_.count(it->node) == 0) out.push_back(it->node);
  }
  const auto [a, b] = added_.equal_range(key);
  for (auto it = a; it != b; ++it) out.push_back(it->second);
}

void TDuplicateIndex::ByDay(std::uint32_t day, TNodes& out) const {
  Collect(KeyOf(TKey::Day, day), out);
}
void TDuplicateIndex::ByDayLabel(std::uint32_t day, const std::string& label, TNodes& out) const {
  Collect(KeyOf(TKey::DayLabel, day, TextHash(label)), out);
}
void TDuplicateIndex::ByDayAmount(std::uint32_t day, std::int64_t bucket, TNodes& out) const {
  Collect(KeyOf(TKey::DayAmount, day, static_cast<std::uint64_t>(bucket)), out);
}
void TDuplicateIndex::ByLabel(const std::string& label, TNodes& out) const {
  Collect(KeyOf(TKey::Label, TextHash(label)), out);
}
void TDuplicateIndex::ByAmount(std::int64_t bucket, TNodes& out) const {
  Collect(KeyOf(TKey::Amount, static_cast<std::uint64_t>(bucket)), out);
}
void TDuplicateIndex::ByReference(const std::string& reference, TNodes& out) const {
  Collect(KeyOf(TKey::Reference, TextHash(reference)), out);
}

// --- The search ----------------------------------------------------------------------

TOperationRecord* FindDuplicate(TDatabase& db, TAccountRecord& account,
                                const TOperationRecord& new_op, const TRecordNode*& start,
                                TImportQuestionKind kind, bool include_flagged, bool& asked,
                                const TDuplicateRules& rules, TDuplicateIndex* index,
                                TDuplicateMatch* match) {
  // asked and match reflect this call only, whatever they held before.
  asked = false;
  if (match) *match = {};
  const TExaminer examiner(new_op, rules, kind, include_flagged);
  const auto conclude = [&](const TVerdict& v, const TRecordNode& node, bool was_asked) {
    // A reference match is certain, so any question asked earlier in this call about another
    // operation is discarded: asked goes back to false.
    if (v.by == TDuplicateMatch::By::BankReference) asked = false;
    if (match) *match = {v.by, v.rule, was_asked};
    return Found(node);
  };

  // An index built for another account falls back to the plain scan.
  if (!index || &index->Account() != &account) {
    // The plain scan, in list order.
    const TRecordNode* node = start ? start : account.Operations().Head();
    for (; node; node = node->Next()) {
      const TOperationRecord& e = Op(*node);
      // start follows every operation of new_op's date passed on the way, including the one where
      // the scan stops.
      if (e.date == new_op.date) start = node;
      const TVerdict v = examiner.Examine(e);
      if (v.step == TStep::Next) continue;
      if (v.step == TStep::Return) return conclude(v, *node, false);
      asked = true;
      if (!AskAbout(db, account, kind, new_op, e)) return conclude(v, *node, true);
    }
    return nullptr;
  }

  // Through the index: the same operations examined in the same order, the
  // ones that cannot stop the scan left out.
  const std::int64_t from = start ? index->RankOf(start) : std::numeric_limits<std::int64_t>::min();
  std::vector<const TRecordNode*> candidates;
  Gather(*index, new_op, rules, examiner.Card(), candidates);
  std::vector<std::pair<std::int64_t, const TRecordNode*>> ordered;
  ordered.reserve(candidates.size());
  for (const TRecordNode* node : candidates) {
    const std::int64_t rank = index->RankOf(node);
    if (rank >= from) ordered.emplace_back(rank, node);
  }
  // Sorting by rank restores list order; unique drops the repeats of a node found through several
  // keys.
  std::sort(ordered.begin(), ordered.end());
  ordered.erase(std::unique(ordered.begin(), ordered.end()), ordered.end());

  TOperationRecord* result = nullptr;
  // until stays at the maximum when nothing stops the scan, so every same-day operation from start
  // onward counts.
  std::int64_t until = std::numeric_limits<std::int64_t>::max();
  for (const auto& [rank, node] : ordered) {
    const TOperationRecord& e = Op(*node);
    const TVerdict v = examiner.Examine(e);
    if (v.step == TStep::Next) continue;
    if (v.step == TStep::Return) {
      result = conclude(v, *node, false);
      until = rank;
      break;
    }
    asked = true;
    if (!AskAbout(db, account, kind, new_op, e)) {
      result = conclude(v, *node, true);
      until = rank;
      break;
    }
  }
  // The start position: the last operation of the new one's day among those
  // the scan went through.
  TDuplicateIndex::TNodes same_day;
  index->ByDay(new_op.date.DayNumber(), same_day);
  std::int64_t best = std::numeric_limits<std::int64_t>::min();
  for (const TRecordNode* node : same_day) {
    // The day key may collide, so the date is checked again.
    if (!(Op(*node).date == new_op.date)) continue;
    const std::int64_t rank = index->RankOf(node);
    if (rank >= from && rank <= until && rank >= best) {
      best = rank;
      start = node;
    }
  }
  return result;
}

TOperationRecord* FindDuplicate(TDatabase& db, TAccountRecord& account,
                                const TOperationRecord& new_op, const TRecordNode*& start,
                                TImportQuestionKind kind, bool include_flagged, bool& asked) {
  // The rules are read from the book and the profile on every call; a caller making many searches
  // can read them once with TDuplicateRules::Of and pass them to the longer overload.
  return FindDuplicate(db, account, new_op, start, kind, include_flagged, asked,
                       TDuplicateRules::Of(db));
}

}  // namespace ledgora
