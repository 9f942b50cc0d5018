// Duplicate detection: is an operation about to be stored in an account
// already there?
//
// FindDuplicate compares a new operation N with the operations of the
// target account from a start position to the end of the list, in list
// order. For each existing operation E, the first of these that applies
// decides:
//   - N is a card statement (its label contains the card-statement label):
//     E with the same amount within the card tolerance, by the card path
//     (same first characters, rule 1) or rule 3;
//   - both carry a bank reference: equal references make a certain
//     duplicate, different ones never a duplicate;
//   - the five graded rules, in order: date (± window 1), label and amount;
//     date (± window 2) and label; date (± window 3) and amount; label;
//     amount. Operations created by the import in progress (origin flag)
//     are never taken by rule 1, and by rules 2 to 5 only in the imports
//     that include them (EQIF, OFX, QIF): two equal lines of one VXI file
//     are both stored.
// A certain duplicate is returned at once, a probable one is asked through
// the import question (by the confirm mode); "&Oui" / "&Créer" goes on with
// the next operation, so the user may be asked again.
//
// The search is not quadratic: with a TDuplicateIndex it looks at the
// operations of the days a rule's window allows, or of the same label or
// amount for the rules without a window, and at the bank reference;
// it examines them in list order and gives exactly the result (and asks
// exactly the questions, in the same order) of the plain scan.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "exchange/import_question.h"

namespace ledgora {

class TAccountRecord;
class TDatabase;
class TOperationRecord;
class TRecordNode;

// The settings that drive the search: the book's confirm mode, grades and
// windows, the profile's card-statement label and tolerance.
struct TDuplicateRules {
  std::uint32_t confirm = 1;                              // 0 ask all, 1 probable, 2 never
  std::array<std::uint32_t, 5> grades = {0, 1, 1, 2, 2};  // 0 certain, 1 probable, 2 ignored
  std::array<std::uint16_t, 3> windows = {0, 0, 0};       // days, rules 1 to 3
  std::string card_label = "RELEVE CARTE";
  long card_tolerance = 10;  // days

  // The book's settings, and "Setup"/"RELEVE CARTE" (40 characters at
  // most) and "Setup"/"NbJoursToleranceCarte" of the profile.
  static TDuplicateRules Of(const TDatabase& db);
  bool Enabled(int rule) const { return grades[static_cast<std::size_t>(rule - 1)] != 2; }
};

// How a duplicate was found, for the import report.
struct TDuplicateMatch {
  enum class By { None, BankReference, Rule, CardStatement };
  By by = By::None;
  int rule = 0;        // 1 to 5 for By::Rule; 1 or 3 for By::CardStatement
  bool asked = false;  // the user answered the question for this operation
};

// The operations of one account looked up by day, label, amount and bank
// reference, with their order in the list. The integration that builds it
// tells it of every operation it links, unlinks or changes in the account.
class TDuplicateIndex {
 public:
  explicit TDuplicateIndex(const TAccountRecord& account);
  TDuplicateIndex(const TDuplicateIndex&) = delete;
  TDuplicateIndex& operator=(const TDuplicateIndex&) = delete;

  const TAccountRecord& Account() const { return account_; }
  // node was just linked into the account's list.
  void Added(const TRecordNode& node);
  // node is about to be unlinked, or its date, label, amount or reference
  // about to change (call Added once it has).
  void Removing(const TRecordNode& node);

  // Where node stands in the list (larger is later).
  std::int64_t RankOf(const TRecordNode* node) const;

  // The nodes of a key, appended to out in no particular order. Keys are
  // hashed: a node of another key may come along (the search checks every
  // node it gets), none of the key is left out.
  using TNodes = std::vector<const TRecordNode*>;
  void ByDay(std::uint32_t day, TNodes& out) const;
  void ByDayLabel(std::uint32_t day, const std::string& label, TNodes& out) const;
  void ByDayAmount(std::uint32_t day, std::int64_t bucket, TNodes& out) const;
  void ByLabel(const std::string& label, TNodes& out) const;
  void ByAmount(std::int64_t bucket, TNodes& out) const;
  void ByReference(const std::string& reference, TNodes& out) const;
  // The amount's bucket: amounts within 0.001 of each other are at most
  // two buckets apart.
  static std::int64_t BucketOf(double amount);

 private:
  enum class TKey : std::uint64_t { Day = 1, DayLabel, DayAmount, Label, Amount, Reference };
  static std::uint64_t KeyOf(TKey kind, std::uint64_t a, std::uint64_t b = 0);
  // The keys of an operation as it is now.
  template <class F>
  static void ForEachKey(const TRecordNode& node, F&& f);
  void Collect(std::uint64_t key, TNodes& out) const;
  void Renumber();

  struct TEntry {
    std::uint64_t key;
    const TRecordNode* node;
    bool operator<(const TEntry& o) const { return key < o.key; }
  };
  const TAccountRecord& account_;
  std::unordered_map<const TRecordNode*, std::int64_t> ranks_;
  // The operations at construction, sorted by key; those of removed_ no
  // longer count there. Operations linked or changed since are in added_.
  std::vector<TEntry> sorted_;
  std::unordered_set<const TRecordNode*> removed_;
  std::unordered_multimap<std::uint64_t, const TRecordNode*> added_;
};

// The search. new_op's date is set. start: in/out, the operation the search
// starts from (null: the head); on return the last examined operation whose
// date is new_op's (unchanged when none). kind: the question asked
// (Duplicate, TransferDuplicate or CardDuplicate; every kind but Duplicate
// always asks). include_flagged: whether operations with the origin flag
// count for rules 2 to 5. asked: whether the user was asked during this
// call (false again after a certain duplicate by bank reference). index:
// the account's index, or null for the plain scan.
TOperationRecord* FindDuplicate(TDatabase& db, TAccountRecord& account,
                                const TOperationRecord& new_op, const TRecordNode*& start,
                                TImportQuestionKind kind, bool include_flagged, bool& asked,
                                const TDuplicateRules& rules, TDuplicateIndex* index = nullptr,
                                TDuplicateMatch* match = nullptr);

// The same with the rules of the book and the profile, read now.
TOperationRecord* FindDuplicate(TDatabase& db, TAccountRecord& account,
                                const TOperationRecord& new_op, const TRecordNode*& start,
                                TImportQuestionKind kind, bool include_flagged, bool& asked);

}  // namespace ledgora
