// Duplicate detection: the rules, the bank reference, the card-statement
// path and the confirm modes on small tables of cases; the indexed search
// against the plain scan on random accounts.
#include "exchange/duplicates.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>

#include "exchange/test_exchange_env.h"
#include "platform/configuration.h"
#include "platform/files.h"
#include "storage/account_record.h"
#include "storage/database.h"
#include "storage/operation_record.h"

namespace ledgora {
namespace {

using testing::TExchangeTest;

// Each case gets one account, "Courant" with remark "Banque", made current so the question's title
// names it.
class DuplicateTest : public TExchangeTest {
 protected:
  void SetUp() override {
    TExchangeTest::SetUp();
    auto a = std::make_unique<TAccountRecord>();
    a->name = "Courant";
    a->remark = "Banque";
    account_ = &db_->AddAccount(std::move(a));
    db_->SetCurrentAccount(account_);
    // Unless a test says otherwise, "&Oui": the search goes on.
    port_.answer = [](const TImportQuestion&) { return true; };
  }

  // Builds an operation not yet in any account. The date is read day first, as "02/01/2024".
  // origin sets kOpOrigin, the flag the search reads as "created by the import in progress".
  static std::unique_ptr<TOperationRecord> Make(const std::string& date, double amount,
                                                const std::string& label,
                                                const std::string& reference = {},
                                                bool origin = false) {
    auto op = std::make_unique<TOperationRecord>();
    op->date = KDate::FromText(date, KD_STANDARD);
    op->amount = amount;
    op->label = label;
    op->bank_reference = reference;
    op->SetFlag(kOpOrigin, origin);
    return op;
  }
  TOperationRecord& Add(const std::string& date, double amount, const std::string& label,
                        const std::string& reference = {}, bool origin = false) {
    return db_->AddOperation(*account_, Make(date, amount, label, reference, origin));
  }
  // Runs the search twice, plain and then through a fresh index, and requires the same result,
  // start position and asked flag. port_.questions still holds the plain run's questions, so the
  // indexed run must bring the count to exactly twice theirs. Returns the plain result and keeps
  // its asked flag for the case.
  TOperationRecord* Find(const TOperationRecord& n, const TDuplicateRules& rules,
                         TImportQuestionKind kind = TImportQuestionKind::Duplicate,
                         bool include_flagged = false) {
    const TRecordNode* start = nullptr;
    bool asked = false;
    TOperationRecord* plain =
        FindDuplicate(*db_, *account_, n, start, kind, include_flagged, asked, rules);
    const std::size_t questions = port_.questions.size();
    TDuplicateIndex index(*account_);
    const TRecordNode* indexed_start = nullptr;
    bool indexed_asked = false;
    TOperationRecord* indexed = FindDuplicate(*db_, *account_, n, indexed_start, kind,
                                              include_flagged, indexed_asked, rules, &index);
    EXPECT_EQ(plain, indexed);
    EXPECT_EQ(start, indexed_start);
    EXPECT_EQ(asked, indexed_asked);
    EXPECT_EQ(port_.questions.size(), 2 * questions);
    asked_ = asked;
    return plain;
  }

  TAccountRecord* account_ = nullptr;
  bool asked_ = false;
};

// The card label and tolerance keep their defaults, "RELEVE CARTE" and 10 days.
TDuplicateRules Rules(std::uint32_t confirm, std::array<std::uint32_t, 5> grades,
                      std::array<std::uint16_t, 3> windows = {0, 0, 0}) {
  TDuplicateRules r;
  r.confirm = confirm;
  r.grades = grades;
  r.windows = windows;
  return r;
}

// kDefaults grades rule 1 certain, rules 2 and 3 probable, and rules 4 and 5 ignored, as
// TDuplicateRules starts. kIgnoreAll switches off every rule, and with rules 1 and 3 the card path
// too, leaving only bank references.
const std::array<std::uint32_t, 5> kDefaults = {0, 1, 1, 2, 2};
const std::array<std::uint32_t, 5> kIgnoreAll = {2, 2, 2, 2, 2};

// One existing operation, one new one, the rules and the expected outcome.
struct TCase {
  const char* name;
  // the existing operation
  const char* date;
  double amount;
  const char* label;
  const char* reference;
  bool origin;
  // the new one
  const char* new_date;
  double new_amount;
  const char* new_label;
  const char* new_reference;
  TDuplicateRules rules;
  bool include_flagged;
  bool found;  // with the question answered "&Non" when asked
  bool asked;
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const TCase& c, std::ostream* os) {
  *os << c.name;
}

class DuplicateCases : public DuplicateTest, public ::testing::WithParamInterface<TCase> {};

// With "&Non" every asked operation becomes the duplicate, so found is true for certain and asked
// matches alike, and asked tells the two apart.
TEST_P(DuplicateCases, DecideAsTheRulesSay) {
  const TCase& c = GetParam();
  TOperationRecord& e = Add(c.date, c.amount, c.label, c.reference, c.origin);
  port_.answer = [](const TImportQuestion&) { return false; };
  const auto n = Make(c.new_date, c.new_amount, c.new_label, c.new_reference);
  EXPECT_EQ(Find(*n, c.rules, TImportQuestionKind::Duplicate, c.include_flagged),
            c.found ? &e : nullptr);
  EXPECT_EQ(asked_, c.asked);
}

// InTheWindow: 2 and 5 January are 3 days apart, within window 1 of 3, so rule 1 makes the match
// certain. PastTheWindow, at 4 days, falls outside it; rules 2 and 3 (window 0) and 4 and 5
// (ignored) give nothing. FlaggedNeverInADownload: rule 1 skips the flagged operation, rule 2
// matches its label but excludes it, and rule 3 is never reached. Card11Days is one day past the
// 10-day tolerance.
INSTANTIATE_TEST_SUITE_P(
    Rules, DuplicateCases,
    ::testing::Values(
        // Rule 1 certain: dropped silently; rule 2 and 3 probable: asked.
        TCase{"SameDayLabelAmount", "02/01/2024", -10, "PAIN", "", false, "02/01/2024", -10, "PAIN",
              "", Rules(1, kDefaults), false, true, false},
        TCase{"SameDayLabel", "02/01/2024", -10, "PAIN", "", false, "02/01/2024", -11, "PAIN", "",
              Rules(1, kDefaults), false, true, true},
        TCase{"SameDayAmount", "02/01/2024", -10, "PAIN", "", false, "02/01/2024", -10, "LAIT", "",
              Rules(1, kDefaults), false, true, true},
        TCase{"OtherDay", "02/01/2024", -10, "PAIN", "", false, "03/01/2024", -10, "PAIN", "",
              Rules(1, kDefaults), false, false, false},
        TCase{"InTheWindow", "02/01/2024", -10, "PAIN", "", false, "05/01/2024", -10, "PAIN", "",
              Rules(1, kDefaults, {3, 0, 0}), false, true, false},
        TCase{"PastTheWindow", "02/01/2024", -10, "PAIN", "", false, "06/01/2024", -10, "PAIN", "",
              Rules(1, kDefaults, {3, 0, 0}), false, false, false},
        // Amounts 0.001 apart are equal, 0.0011 apart are not.
        TCase{"AmountWithinAThousandth", "02/01/2024", -10, "PAIN", "", false, "02/01/2024",
              -10.001, "PAIN", "", Rules(1, kDefaults), false, true, false},
        TCase{"AmountBeyondAThousandth", "02/01/2024", -10, "PAIN", "", false, "02/01/2024",
              -10.0011, "PAIN", "", Rules(1, kDefaults), false, true, true},
        // Equal references: certain, whatever the rest; different: never.
        TCase{"SameReference", "02/01/2024", -10, "PAIN", "A1", false, "09/03/2024", 55, "AUTRE",
              "A1", Rules(0, kIgnoreAll), false, true, false},
        TCase{"OtherReference", "02/01/2024", -10, "PAIN", "A1", false, "02/01/2024", -10, "PAIN",
              "B2", Rules(2, kDefaults), false, false, false},
        TCase{"OneReferenceOnly", "02/01/2024", -10, "PAIN", "", false, "02/01/2024", -10, "PAIN",
              "B2", Rules(1, kDefaults), false, true, false},
        TCase{"EveryRuleIgnored", "02/01/2024", -10, "PAIN", "", false, "02/01/2024", -10, "PAIN",
              "", Rules(0, kIgnoreAll), false, false, false},
        // Confirm modes: 0 asks even a certain one, 2 never asks.
        TCase{"AskAll", "02/01/2024", -10, "PAIN", "", false, "02/01/2024", -10, "PAIN", "",
              Rules(0, kDefaults), false, true, true},
        TCase{"AskNone", "02/01/2024", -10, "PAIN", "", false, "02/01/2024", -11, "PAIN", "",
              Rules(2, kDefaults), false, true, false},
        // The origin flag: rule 1 always passes it over, rules 2 to 5 unless
        // flagged operations are included.
        TCase{"FlaggedNotByRule1", "02/01/2024", -10, "PAIN", "", true, "02/01/2024", -10, "PAIN",
              "", Rules(1, {0, 2, 2, 2, 2}), true, false, false},
        TCase{"FlaggedThenByRule2", "02/01/2024", -10, "PAIN", "", true, "02/01/2024", -10, "PAIN",
              "", Rules(1, kDefaults), true, true, true},
        TCase{"FlaggedNeverInADownload", "02/01/2024", -10, "PAIN", "", true, "02/01/2024", -10,
              "PAIN", "", Rules(1, kDefaults), false, false, false},
        TCase{"FlaggedRule2Excluded", "02/01/2024", -10, "PAIN", "", true, "02/01/2024", -11,
              "PAIN", "", Rules(1, kDefaults), false, false, false},
        TCase{"FlaggedRule2Included", "02/01/2024", -10, "PAIN", "", true, "02/01/2024", -11,
              "PAIN", "", Rules(1, kDefaults), true, true, true},
        // Rules 4 and 5 have no window; an empty label never matches.
        TCase{"Rule4", "02/01/2020", -10, "LOYER", "", false, "02/01/2024", -99, "LOYER", "",
              Rules(1, {2, 2, 2, 0, 2}), false, true, false},
        TCase{"Rule5", "02/01/2020", -10, "LOYER", "", false, "02/01/2024", -10, "AUTRE", "",
              Rules(1, {2, 2, 2, 2, 0}), false, true, false},
        TCase{"EmptyLabel", "02/01/2024", -10, "", "", false, "02/01/2024", -11, "", "",
              Rules(2, {2, 0, 2, 0, 2}), false, false, false},
        // A card statement 10 days from an operation with the same amount
        // and first characters is a candidate, 11 days away it is not.
        TCase{"Card10Days", "01/02/2024", -300, "RELEVE CARTE 01", "", false, "11/02/2024", -300,
              "RELEVE CARTE 02", "", Rules(1, kDefaults), false, true, false},
        TCase{"Card11Days", "01/02/2024", -300, "RELEVE CARTE 01", "", false, "12/02/2024", -300,
              "RELEVE CARTE 02", "", Rules(1, kDefaults), false, false, false},
        // By amount only (rule 3 probable), and bank references do not count.
        TCase{"CardByAmount", "05/02/2024", -300, "PRLV CB", "X", false, "11/02/2024", -300,
              "RELEVE CARTE 02", "Y", Rules(1, kDefaults), false, true, true}),
    [](const ::testing::TestParamInfo<TCase>& info) { return std::string(info.param.name); });

TEST_F(DuplicateTest, TheQuestionShowsBothOperationsAndFirstButtonGoesOn) {
  // Two identical operations of one day; confirm mode 0 asks even when rule 1 is certain.
  TOperationRecord& first = Add("02/01/2024", -10, "PAIN");
  TOperationRecord& second = Add("02/01/2024", -10, "PAIN");
  const auto n = Make("02/01/2024", -10, "PAIN");
  // "&Oui" to the first: the search goes on and asks about the second.
  port_.answer = [&](const TImportQuestion& q) {
    // Both questions show an identical PAIN, so the parity of the question count tells them apart;
    // the expectations below need the first answered true and the second false.
    return q.second->label != "PAIN" || port_.questions.size() % 2 == 1;
  };
  const TRecordNode* start = nullptr;
  bool asked = false;
  TOperationRecord* found =
      FindDuplicate(*db_, *account_, *n, start, TImportQuestionKind::Duplicate, false, asked,
                    Rules(0, kDefaults));
  EXPECT_EQ(found, &second);
  EXPECT_TRUE(asked);
  // The scan stopped at the second PAIN, the last operation of 02/01/2024 it reached.
  EXPECT_EQ(start, second.Node());
  ASSERT_EQ(port_.questions.size(), 2u);
  const TImportQuestion& q = port_.questions[0];
  EXPECT_EQ(q.title,
            "Une possibilité de doublon entre les deux opérations suivantes a été détectée lors "
            "du téléchargement sur le compte Courant (Banque).");
  EXPECT_EQ(q.first_caption, "Opération à télécharger :");
  EXPECT_EQ(q.second_caption, "Opération équivalente :");
  EXPECT_EQ(q.question, "Désirez-vous prendre en compte l'opération téléchargée ?");
  EXPECT_EQ(q.first_button, "&Oui");
  EXPECT_EQ(q.second_button, "&Non");
  ASSERT_TRUE(q.first && q.second);
  EXPECT_EQ(q.first->date, "02/01/2024");
  EXPECT_EQ(q.first->debit, "10,00");
  EXPECT_EQ(q.second->classification, "Divers");
  (void)first;
  // A transfer complement always asks, with its own buttons.
  port_.questions.clear();
  port_.answer = [](const TImportQuestion&) { return true; };
  // TransferDuplicate asks despite confirm mode 2, and "&Oui" goes on past the second PAIN to the
  // end of the list, so nothing is found.
  EXPECT_EQ(FindDuplicate(*db_, *account_, *n, start, TImportQuestionKind::TransferDuplicate, false,
                          asked, Rules(2, kDefaults)),
            nullptr);
  ASSERT_EQ(port_.questions.size(), 1u);  // from the second, the start position
  EXPECT_EQ(port_.questions[0].first_button, "&Créer");
  EXPECT_EQ(port_.questions[0].second_button, "&Ecraser");
}

TEST_F(DuplicateTest, TwoEqualOperationsOfOneDownloadAreBothKept) {
  // The first one stored carries the origin flag: rule 1 passes it over.
  Add("02/01/2024", -10, "PAIN", "", true);
  const auto n = Make("02/01/2024", -10, "PAIN");
  // Rule 1 passes over the flagged operation, and rule 2 applies but excludes it without
  // include_flagged, in mode 1 and mode 2 alike.
  EXPECT_EQ(Find(*n, Rules(1, kDefaults)), nullptr);
  EXPECT_EQ(Find(*n, Rules(2, kDefaults), TImportQuestionKind::Duplicate, false), nullptr);
  // In an import that includes them, rules 2 to 5 find it, never rule 1.
  TDuplicateMatch match;
  const TRecordNode* start = nullptr;
  bool asked = false;
  TDuplicateIndex index(*account_);
  ASSERT_NE(FindDuplicate(*db_, *account_, *n, start, TImportQuestionKind::Duplicate, true, asked,
                          Rules(2, kDefaults), &index, &match),
            nullptr);
  // Mode 2 returns rule 2's match without asking, and match records that the graded rules found
  // it.
  EXPECT_EQ(match.by, TDuplicateMatch::By::Rule);
  EXPECT_EQ(match.rule, 2);
}

// The indexed search gives the plain scan's result, start position and
// questions on random accounts, rules and answers, also while operations
// are added to the account and the index.
TEST_F(DuplicateTest, TheIndexedSearchIsThePlainScan) {
  // A fixed seed makes a failure repeat with the same accounts, rules and answers.
  std::mt19937 rng(20241213);
  const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  // Two card-statement labels exercise the card path's prefix match, and the empty label the rule
  // that empty labels never match.
  const char* labels[] = {"PAIN", "LOYER", "RELEVE CARTE 1", "RELEVE CARTE 2", "EDF", ""};
  // -10 and -10.0005 lie within a thousandth of each other, while -10.002 lies farther than that
  // from both, so neighbouring buckets and the amount tolerance both come into play.
  const double amounts[] = {-10, -10.0005, -10.002, -300, 1500, -42.5};
  const auto random_op = [&] {
    const std::string date =
        KDate(static_cast<unsigned>(1 + pick(28)), static_cast<unsigned>(1 + pick(3)), 2024)
            .Format(KD_STANDARD);
    // About one operation in four gets a one-letter reference out of three, so equal and different
    // references both occur; about one in five carries the origin flag.
    const std::string ref = pick(4) == 0 ? std::string(1, static_cast<char>('A' + pick(3))) : "";
    return Make(date, amounts[pick(6)], labels[pick(6)], ref, pick(5) == 0);
  };
  // Each round starts over with a fresh account of 20 to 139 operations and one index, which then
  // lives through all 30 probes.
  for (int round = 0; round < 40; ++round) {
    db_->DeleteAccount(*account_);
    auto a = std::make_unique<TAccountRecord>();
    a->name = "Courant";
    account_ = &db_->AddAccount(std::move(a));
    db_->SetCurrentAccount(account_);
    for (int i = 0, n = 20 + pick(120); i < n; ++i) db_->AddOperation(*account_, random_op());
    TDuplicateIndex index(*account_);
    for (int probe = 0; probe < 30; ++probe) {
      // Windows of 0 to 3 days and card tolerances of 0 to 11 days make matches at a window's edge
      // likely.
      TDuplicateRules rules;
      rules.confirm = static_cast<std::uint32_t>(pick(3));
      for (auto& g : rules.grades) g = static_cast<std::uint32_t>(pick(3));
      for (auto& w : rules.windows) w = static_cast<std::uint16_t>(pick(4));
      rules.card_tolerance = pick(12);
      const auto n = random_op();
      // One probe in three uses TransferDuplicate, which asks whatever the confirm mode.
      const auto kind =
          pick(3) == 0 ? TImportQuestionKind::TransferDuplicate : TImportQuestionKind::Duplicate;
      const bool include = pick(2) == 0;
      const unsigned seed = rng();
      // The same answers for both: by the asked operation's identity.
      port_.answer = [seed](const TImportQuestion& q) {
        // The answer depends only on the seed and the shown fields of the operation asked about,
        // so both runs answer alike even if their questions came in another order; about two
        // answers in three are true.
        return (std::hash<std::string>()(q.second->label + q.second->date + q.second->debit +
                                         q.second->credit) ^
                seed) %
                   3 !=
               0;
      };
      const TRecordNode* start_node = nullptr;
      // One probe in three starts from a node up to 40 steps from the head, stopping at the last
      // node.
      if (pick(3) == 0) {
        start_node = account_->Operations().Head();
        for (int s = pick(40); s > 0 && start_node && start_node->Next(); --s) {
          start_node = start_node->Next();
        }
      }
      port_.questions.clear();
      const TRecordNode* plain_start = start_node;
      bool plain_asked = false;
      TOperationRecord* plain =
          FindDuplicate(*db_, *account_, *n, plain_start, kind, include, plain_asked, rules);
      // Kept before clearing, so the indexed run's questions can be compared one by one.
      const auto plain_questions = port_.questions;
      port_.questions.clear();
      const TRecordNode* indexed_start = start_node;
      bool indexed_asked = false;
      TOperationRecord* indexed = FindDuplicate(*db_, *account_, *n, indexed_start, kind, include,
                                                indexed_asked, rules, &index);
      ASSERT_EQ(plain, indexed) << round << "/" << probe;
      ASSERT_EQ(plain_start, indexed_start) << round << "/" << probe;
      ASSERT_EQ(plain_asked, indexed_asked);
      ASSERT_EQ(plain_questions.size(), port_.questions.size());
      for (std::size_t q = 0; q < plain_questions.size(); ++q) {
        EXPECT_EQ(plain_questions[q].second->label, port_.questions[q].second->label);
        EXPECT_EQ(plain_questions[q].second->date, port_.questions[q].second->date);
      }
      // The account grows as an import makes it grow.
      if (pick(2) == 0) {
        // The operation is linked first and then reported to the index, the order Added relies on.
        TOperationRecord& added = db_->AddOperation(*account_, random_op());
        index.Added(*added.Node());
      }
      if (pick(6) == 0 && !account_->Operations().Empty()) {
        TRecordNode* victim = account_->Operations().Head();
        for (int s = pick(10); s > 0 && victim->Next(); --s) victim = victim->Next();
        // Removing comes before the deletion, while the node and its fields still exist.
        index.Removing(*victim);
        db_->DeleteOperation(victim->As<TOperationRecord>());
      }
    }
  }
}

}  // namespace
}  // namespace ledgora
