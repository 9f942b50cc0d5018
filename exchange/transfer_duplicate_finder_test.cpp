// The other half of a transfer looked for with the import rules: a probable
// duplicate asks the transfer question, "&Ecraser" gives it back, "&Créer"
// does not; an operation of the import in progress is left aside.
#include "exchange/transfer_duplicate_finder.h"

#include <gtest/gtest.h>

#include "exchange/import_question.h"
#include "exchange/test_exchange_env.h"
#include "storage/account_record.h"
#include "storage/database.h"
#include "storage/operation_record.h"

namespace ledgora {
namespace {

class TransferDuplicateFinderTest : public testing::TExchangeTest {
 protected:
  void SetUp() override {
    TExchangeTest::SetUp();
    auto a = std::make_unique<TAccountRecord>();
    a->name = "Livret";
    account_ = &db_->AddAccount(std::move(a));
  }
  TOperationRecord& Add(const char* label, double amount, bool origin = false) {
    auto op = std::make_unique<TOperationRecord>();
    op->date = KDate(12, 1, 2024);
    op->label = label;
    op->amount = amount;
    op->pointing = kDownloaded;
    op->SetFlag(kOpOrigin, origin);
    return db_->AddOperation(*account_, std::move(op));
  }
  TOperationRecord Half(const char* label, double amount) {
    TOperationRecord op;
    op.date = KDate(12, 1, 2024);
    op.label = label;
    op.amount = amount;
    op.kind = kOpTransferIn;
    return op;
  }
  TAccountRecord* account_ = nullptr;
};

TEST_F(TransferDuplicateFinderTest, TheQuestionOfATransferDecides) {
  TOperationRecord& downloaded = Add("VIR RECU", 150);
  TTransferDuplicateFinder& finder = TransferDuplicatesByImportRules();
  // Same day, same amount, another label: a probable duplicate, asked.
  port_.answer = [](const TImportQuestion&) { return false; };  // "&Ecraser"
  EXPECT_EQ(finder.FindTransferDuplicate(*db_, *account_, Half("Virement", 150)), &downloaded);
  ASSERT_EQ(port_.questions.size(), 1u);
  EXPECT_EQ(port_.questions[0].first_button, "&Créer");
  EXPECT_EQ(port_.questions[0].second_button, "&Ecraser");
  port_.answer = [](const TImportQuestion&) { return true; };  // "&Créer"
  EXPECT_EQ(finder.FindTransferDuplicate(*db_, *account_, Half("Virement", 150)), nullptr);
  // Another amount: nothing to ask.
  port_.questions.clear();
  EXPECT_EQ(finder.FindTransferDuplicate(*db_, *account_, Half("Virement", 75)), nullptr);
  EXPECT_TRUE(port_.questions.empty());
}

TEST_F(TransferDuplicateFinderTest, AnOperationOfTheImportInProgressIsLeftAside) {
  Add("VIR RECU", 150, /*origin=*/true);
  port_.answer = [](const TImportQuestion&) { return false; };
  EXPECT_EQ(TransferDuplicatesByImportRules().FindTransferDuplicate(*db_, *account_,
                                                                    Half("Virement", 150)),
            nullptr);
}

}  // namespace
}  // namespace ledgora
