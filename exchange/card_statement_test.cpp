// A card account pointed with the import rules' questions: a downloaded
// operation that may be the same statement asks "&Créer" / "&Ecraser";
// otherwise (or after "&Créer") the card statement itself is asked for with
// "&Oui" / "&Non".
#include "exchange/card_statement.h"

#include <gtest/gtest.h>

#include "exchange/import_question.h"
#include "exchange/test_exchange_env.h"
#include "operations/pointing_rules.h"
#include "operations/pointing_run.h"
#include "storage/account_record.h"
#include "storage/database.h"
#include "storage/operation_record.h"

namespace ledgora {
namespace {

// One scenario: whether a downloaded debit sits in the current account, the two answers the port
// gives, and what must come out. The expected result is the question kinds in the order asked and
// the current account's labels afterwards.
struct TCardCase {
  const char* name;
  bool downloaded;         // the current account holds a downloaded "PRLV CARTE" of the amount
  bool overwrite;          // the answer to kind 6 ("&Ecraser")
  bool create;             // the answer to kind 2 ("&Oui")
  std::vector<int> asked;  // the kinds asked, in order
  const char* labels;      // the current account's labels afterwards
};

class CardStatementQuestionsTest : public testing::TExchangeTest,
                                   public ::testing::WithParamInterface<TCardCase> {
 protected:
  void SetUp() override {
    TExchangeTest::SetUp();
    auto current = std::make_unique<TAccountRecord>();
    current->name = "Courant";
    current_ = &db_->AddAccount(std::move(current));
    auto card = std::make_unique<TAccountRecord>();
    card->name = "Visa";
    card->account_type = kCardAccount;
    card->linked_account = current_->id;
    card_ = &db_->AddAccount(std::move(card));
  }
  TOperationRecord& Add(TAccountRecord& account, KDate date, double amount, const char* label,
                        std::uint16_t pointing) {
    auto op = std::make_unique<TOperationRecord>();
    op->date = date;
    op->amount = amount;
    op->label = label;
    op->pointing = pointing;
    return db_->AddOperation(account, std::move(op));
  }
  // Joins the current account's labels in list order with single spaces and marks card-statement
  // operations with "(RC)"; an account without operations gives "", as the last case expects.
  std::string Labels() {
    std::string out;
    for (const TOperationRecord& op : current_->Operations().Records<TOperationRecord>()) {
      if (!out.empty()) out += ' ';
      out += op.label + (op.kind == kOpCardStatement ? "(RC)" : "");
    }
    return out;
  }
  TAccountRecord* current_ = nullptr;
  TAccountRecord* card_ = nullptr;
};

TEST_P(CardStatementQuestionsTest, TheAnswersDecideWhatTheCurrentAccountGets) {
  const TCardCase& c = GetParam();
  // The downloaded debit is dated five days after the statement date 31/05/2024 and carries the
  // statement's total, so it can stand for the same statement.
  if (c.downloaded) Add(*current_, KDate(5, 6, 2024), -123.45, "PRLV CARTE", kDownloaded);
  Add(*card_, KDate(10, 5, 2024), -100, "ACHAT", kTicked);
  Add(*card_, KDate(12, 5, 2024), -23.45, "ACHAT", kTicked);
  // The two ticked purchases, 100 and 23.45, make the 123,45 of the statement, the debit each
  // question shows for the card statement.
  ASSERT_TRUE(ApplyStatement(*db_, *card_, {"31/05/2024", "", "123,45"}));
  // The duplicate question gets false for "&Ecraser" and true for "&Créer"; any other question
  // gets the case's answer to "&Oui".
  port_.answer = [&](const TImportQuestion& q) {
    return q.kind == static_cast<int>(TImportQuestionKind::CardDuplicate) ? !c.overwrite : c.create;
  };
  TPointingRun run(*db_, *card_);
  EXPECT_EQ(FinishPointing(run, &CardStatementByImportRules()), TPointingEnd::Finished);
  std::vector<int> asked;
  for (const TImportQuestion& q : port_.questions) asked.push_back(q.kind);
  EXPECT_EQ(asked, c.asked);
  EXPECT_EQ(Labels(), c.labels);
  for (const TImportQuestion& q : port_.questions) {
    // The card statement is shown first, as the list draws it.
    ASSERT_TRUE(q.first.has_value());
    EXPECT_EQ(q.first->label, "RELEVE CARTE Visa");
    EXPECT_EQ(q.first->debit, "123,45");
    EXPECT_EQ(q.first->date, "31/05/2024");
    if (q.kind == 6) {
      EXPECT_EQ(q.title,
                "Une opération qui pourrait correspondre à votre Relevé-Carte a été "
                "détectée.");
      EXPECT_EQ(q.second_button, "&Ecraser");
      ASSERT_TRUE(q.second.has_value());
      EXPECT_EQ(q.second->label, "PRLV CARTE");
    } else {
      EXPECT_EQ(q.title,
                "Désirez-vous créer l'opération Relevé-Carte correspondant à votre Encours-carte "
                "du mois ?\nL'opération sera créée dans le compte courant associé à votre "
                "Encours-carte.");
      EXPECT_EQ(q.first_button, "&Oui");
    }
  }
}

// In Overwrite, the downloaded operation becomes the card statement under its own label and no
// second question comes. After "&Créer", the card statement is asked for and, on "&Oui", stored
// beside the downloaded one; "&Non" leaves the account as it was.
INSTANTIATE_TEST_SUITE_P(
    Answers, CardStatementQuestionsTest,
    ::testing::Values(
        TCardCase{"Overwrite", true, true, true, {6}, "PRLV CARTE(RC)"},
        TCardCase{"CreateBeside", true, false, true, {6, 2}, "RELEVE CARTE Visa(RC) PRLV CARTE"},
        TCardCase{"CreateThenNo", true, false, false, {6, 2}, "PRLV CARTE"},
        TCardCase{"NoDuplicateYes", false, false, true, {2}, "RELEVE CARTE Visa(RC)"},
        TCardCase{"NoDuplicateNo", false, false, false, {2}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ledgora
