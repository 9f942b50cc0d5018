// The pairing of the bank's internal transfers after an import.
#include "exchange/transfer_pairing.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "exchange/test_exchange_env.h"
#include "operations/operation_edits.h"
#include "platform/configuration.h"
#include "platform/files.h"
#include "storage/account_record.h"
#include "storage/database.h"
#include "storage/operation_record.h"

namespace ledgora {
namespace {

class PairingTest : public testing::TExchangeTest {
 protected:
  void SetUp() override {
    TExchangeTest::SetUp();
    a_ = &AddAccount("Courant", "01234", "00012345678");
    b_ = &AddAccount("Livret", "01234", "00087654321");
  }
  TAccountRecord& AddAccount(const std::string& name, const std::string& branch,
                             const std::string& number) {
    auto a = std::make_unique<TAccountRecord>();
    a->name = name;
    a->bank_code = "30004";
    a->branch_code = branch;
    a->account_number = number;
    return db_->AddAccount(std::move(a));
  }
  TOperationRecord& Add(TAccountRecord& account, const std::string& date, double amount,
                        const std::string& label, bool origin = true) {
    auto op = std::make_unique<TOperationRecord>();
    op->date = KDate::FromText(date, KD_STANDARD);
    op->amount = amount;
    op->label = label;
    op->SetFlag(kOpOrigin, origin);
    return db_->AddOperation(account, std::move(op));
  }
  bool Paired(const TOperationRecord& out, const TOperationRecord& in) {
    return out.kind == kOpTransferOut && in.kind == kOpTransferIn &&
           OtherHalfOf(*db_, out) == &in && OtherHalfOf(*db_, in) == &out;
  }

  TAccountRecord* a_ = nullptr;
  TAccountRecord* b_ = nullptr;
};

TEST_F(PairingTest, ThePrefixesHaveTheirDefaults) {
  const TTransferPrefixes p = TTransferPrefixes::FromProfile();
  EXPECT_EQ(p.paying, "COMP.VERS ");
  EXPECT_EQ(p.receiving, "COMPENS.DE");
  EXPECT_EQ(p.marks, (std::vector<std::string>{"COMP.VERS ", "COMPENS.DE "}));
  platform::ProfileWriteText("LibVir", "2", "VIR INTERNE");
  EXPECT_EQ(TTransferPrefixes::FromProfile().marks.back(), "VIR INTERNE ");
}

TEST_F(PairingTest, ThePayingSideFindsItsCreditInTheNamedAccount) {
  TOperationRecord& out = Add(*a_, "03/01/2024", -100, "COMP.VERS 01234 87654321 EPARGNE");
  // Not the right day, then the right one.
  TOperationRecord& early = Add(*b_, "02/01/2024", 100, "COMPENS.DE01234 12345678 ");
  TOperationRecord& in = Add(*b_, "03/01/2024", 100, "COMPENS.DE01234 12345678 ");
  EXPECT_EQ(PairCompensationTransfers(*db_), 1);
  EXPECT_TRUE(Paired(out, in));
  EXPECT_EQ(early.kind, kOpNormal);
  // Every operation of the import lost its flag.
  for (TAccountRecord* acc : {a_, b_}) {
    for (TOperationRecord& op : acc->Operations().Records<TOperationRecord>()) {
      EXPECT_FALSE(op.HasFlag(kOpOrigin)) << op.label;
    }
  }
}

TEST_F(PairingTest, AnotherPrefixReadsTheBranchWhenASpaceFollowsIt) {
  TOperationRecord& out = Add(*a_, "03/01/2024", -50, "COMPENS.DE 01234 876543 21");
  TOperationRecord& in = Add(*b_, "03/01/2024", 50, "COMPENS.DE 01234 123456 78 ");
  EXPECT_EQ(PairCompensationTransfers(*db_), 1);
  EXPECT_TRUE(Paired(out, in));
}

TEST_F(PairingTest, WhatIsNotANewUncategorisedDebitStaysAsItIs) {
  // Old (no flag), a credit, a wrong amount: nothing is paired.
  Add(*a_, "03/01/2024", -100, "COMP.VERS 01234 87654321", false);
  Add(*a_, "04/01/2024", 100, "COMP.VERS 01234 87654321");
  Add(*a_, "05/01/2024", -100, "COMP.VERS 01234 87654321");
  Add(*b_, "03/01/2024", 100, "COMPENS.DE01234 12345678 ");
  Add(*b_, "05/01/2024", 99.99, "COMPENS.DE01234 12345678 ");
  EXPECT_EQ(PairCompensationTransfers(*db_), 0);
  for (TAccountRecord* acc : {a_, b_}) {
    for (TOperationRecord& op : acc->Operations().Records<TOperationRecord>()) {
      EXPECT_EQ(op.kind, kOpNormal);
    }
  }
}

}  // namespace
}  // namespace ledgora
