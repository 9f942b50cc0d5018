// The occurrences of periodic chains created at the opening of a book: up
// to the horizon, asked or not, the chain moving on, split lines, transfers,
// the euro account after a conversion.
#include "exchange/periodic_generation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "exchange/import_question.h"
#include "exchange/test_exchange_env.h"
#include "operations/operation_edits.h"
#include "operations/periodic_rules.h"
#include "operations/transfer_rule.h"
#include "platform/clock.h"
#include "storage/account_record.h"
#include "storage/operation_record.h"
#include "storage/split_line_record.h"

namespace ledgora {
namespace {

// Fixture with today pinned to 15/03/2024 and 5 days ahead, so the horizon is 20/03/2024. Creation
// asks no question unless a test turns confirmation on.
class PeriodicGenerationTest : public testing::TExchangeTest {
 protected:
  void SetUp() override {
    // The base SetUp comes first because the lines after it change settings on db_.
    TExchangeTest::SetUp();
    Today(15, 3, 2024);
    db_->Settings().periodic_days_ahead = 5;
    db_->Settings().confirm_periodic_creation = 0;
  }
  void Today(unsigned d, unsigned m, unsigned y) {
    // The former pin is released before the new one is made, so only one pinned day is in force.
    today_.reset();
    today_.emplace(platform::TCalendarDay{d, m, y});
  }
  TAccountRecord& Account(const char* name, const char* currency = "EUR") {
    // The account belongs to the database once added; the test keeps only a reference.
    auto a = std::make_unique<TAccountRecord>();
    a->name = name;
    a->currency = currency;
    return db_->AddAccount(std::move(a));
  }
  // Operations start pointed and with a bank reference, so the tests can see that an occurrence
  // drops both.
  TOperationRecord& Op(TAccountRecord& a, const char* date, double amount, const char* label) {
    auto op = std::make_unique<TOperationRecord>();
    op->date = KDate::FromText(date, KD_STANDARD);
    op->amount = amount;
    op->label = label;
    op->pointing = kPointed;
    op->bank_reference = "REF1";
    return db_->AddOperation(a, std::move(op));
  }
  // "date amount label [past]" for each operation of the account.
  static std::string Chain(const TAccountRecord& a) {
    // One line per operation. An operation outside any chain has no tag, a flagged earlier
    // occurrence is "past", and the chain's current model is "model". Amounts have two decimals,
    // so -655.957 prints -655.96.
    std::string out;
    for (const TOperationRecord& op : a.Operations().Records<TOperationRecord>()) {
      char amount[32];
      std::snprintf(amount, sizeof amount, "%.2f", op.amount);
      out += op.date.Format(KD_STANDARD) + " " + amount + " " + op.label +
             (op.periodic == 0 ? "" : op.HasFlag(kOpPastOccurrence) ? " past" : " model") + "\n";
    }
    return out;
  }

  std::optional<platform::TPinnedToday> today_;
};

TEST_F(PeriodicGenerationTest, AChainIsBroughtUpToTheHorizon) {
  TAccountRecord& a = Account("Courant");
  TOperationRecord& rent = Op(a, "31/12/2023", -650, "LOYER");
  // Monthly from 31/12/2023: 31/01 and 29/02 are due, and 31/03 is after 20/03.
  SetPeriodicity(*db_, rent, {kFrequencyMonthly, 0, 1});

  // Today 15/03/2024 + 5 days: January and February are due, not March.
  EXPECT_EQ(CreateDuePeriodicOperations(*db_, nullptr), 2);
  // 29/02 shows the day clamped to the end of February.
  EXPECT_EQ(Chain(a),
            "31/12/2023 -650.00 LOYER past\n"
            "31/01/2024 -650.00 LOYER past\n"
            "29/02/2024 -650.00 LOYER model\n");
  // The 31st of March is after the horizon (20/03).
  TOperationRecord& model = a.Operations().Tail()->As<TOperationRecord>();
  EXPECT_EQ(db_->ReadSchedule(model)->date, KDate(29, 2, 2024));
  // The schedule keeps day 31, so the occurrence after 29/02 returns to 31/03 instead of staying
  // on the 29th.
  EXPECT_EQ(db_->ReadSchedule(model)->day_of_month, 31);
  // Each occurrence: not pointed, typed, without bank reference; one chain.
  for (const TOperationRecord& op : a.Operations().Records<TOperationRecord>()) {
    EXPECT_EQ(op.periodic, rent.periodic);
    if (&op == &rent) continue;
    EXPECT_EQ(op.pointing, kNotPointed);
    EXPECT_TRUE(op.HasFlag(kOpEnteredByHand));
    EXPECT_EQ(op.bank_reference, "");
  }
  // Three occurrences of -650 give a balance of -1950.
  EXPECT_DOUBLE_EQ(a.balance, -1950);

  // Later, the 31st again.
  Today(27, 3, 2024);
  // The horizon is now 01/04/2024, so 31/03 is due and 30/04 is not.
  EXPECT_EQ(CreateDuePeriodicOperations(*db_, nullptr), 1);
  EXPECT_EQ(db_->ReadSchedule(model)->date, KDate(31, 3, 2024));
  // Nothing more is due: nothing is created twice.
  EXPECT_EQ(CreateDuePeriodicOperations(*db_, nullptr), 0);
}

TEST_F(PeriodicGenerationTest, TheHorizonIncludesItsLastDay) {
  TAccountRecord& a = Account("Courant");
  TOperationRecord& today = Op(a, "14/03/2024", -1, "today");
  TOperationRecord& tomorrow = Op(a, "15/03/2024", -2, "tomorrow");
  SetPeriodicity(*db_, today, {kFrequencyDaily, 0, 1});
  SetPeriodicity(*db_, tomorrow, {kFrequencyDaily, 0, 1});
  // With no day ahead, the horizon equals today, 15/03.
  db_->Settings().periodic_days_ahead = 0;
  // With no day ahead, the occurrence dated today is made, not tomorrow's.
  EXPECT_EQ(CreateDuePeriodicOperations(*db_, nullptr), 1);
  // 14/03 daily gives 15/03, which equals the horizon and is made. Its own next date, 16/03, is
  // beyond the horizon, as is tomorrow's.
  EXPECT_EQ(Chain(a),
            "14/03/2024 -1.00 today past\n"
            "15/03/2024 -1.00 today model\n"
            "15/03/2024 -2.00 tomorrow model\n");
}

TEST_F(PeriodicGenerationTest, TheQuestionShowsTheOccurrenceAndNoKeepsTheChain) {
  db_->Settings().confirm_periodic_creation = 1;
  TAccountRecord& a = Account("Courant");
  TOperationRecord& op = Op(a, "10/03/2024", -30, "ABONNEMENT");
  // Weekly from 10/03 gives 17/03, within 20/03.
  SetPeriodicity(*db_, op, {kFrequencyWeekly, 0, 1});

  // Answering false stands for "&Non".
  port_.answer = [](const TImportQuestion&) { return false; };
  EXPECT_EQ(CreateDuePeriodicOperations(*db_, nullptr), 0);
  ASSERT_EQ(port_.questions.size(), 1u);
  const TImportQuestion& q = port_.questions[0];
  EXPECT_EQ(q.kind, static_cast<int>(TImportQuestionKind::PeriodicToCreate));
  EXPECT_EQ(q.title, "Désirez-vous créer l'opération périodique suivante ?");
  EXPECT_EQ(q.first_caption, "Opération à créer :");
  ASSERT_TRUE(q.first);
  EXPECT_EQ(q.first->date, "17/03/2024");
  EXPECT_EQ(q.first->label, "ABONNEMENT");
  // The debit is shown without its sign and in the French form.
  EXPECT_EQ(q.first->debit, "30,00");
  EXPECT_EQ(q.first_button, "&Oui");
  EXPECT_EQ(q.second_button, "&Non");
  EXPECT_EQ(a.Operations().Size(), 1u);
  EXPECT_TRUE(IsChainModel(op));
  // Declining leaves the model and its schedule date untouched.
  EXPECT_EQ(db_->ReadSchedule(op)->date, KDate(10, 3, 2024));

  // Proposed again at the next opening; "&Oui" creates it.
  port_.answer = [](const TImportQuestion&) { return true; };
  // Each run starts a new generation with no declined chain, so the question comes again.
  EXPECT_EQ(CreateDuePeriodicOperations(*db_, nullptr), 1);
  EXPECT_EQ(port_.questions.size(), 2u);
  EXPECT_EQ(a.Operations().Size(), 2u);
}

TEST_F(PeriodicGenerationTest, SplitLinesAreCopied) {
  TAccountRecord& a = Account("Courant");
  TOperationRecord& op = Op(a, "01/03/2024", -100, "COURSES");
  // The kind is changed after the lines are added and then stored by ModifyOperation.
  op.kind = kOpSplit;
  for (auto [category, amount] : {std::pair{7u, -60.0}, std::pair{8u, -40.0}}) {
    auto line = std::make_unique<TSplitLineRecord>();
    line->category = category;
    line->amount = amount;
    line->label = "part";
    db_->AddSplitLine(op, std::move(line));
  }
  db_->ModifyOperation(op);
  // Every 10 days from 01/03: 11/03 is due, 21/03 is not, hence one occurrence.
  SetPeriodicity(*db_, op, {kFrequencyCustom, kUnitDays, 10});

  EXPECT_EQ(CreateDuePeriodicOperations(*db_, nullptr), 1);
  TOperationRecord& next = a.Operations().Tail()->As<TOperationRecord>();
  ASSERT_EQ(next.date, KDate(11, 3, 2024));
  EXPECT_EQ(next.kind, kOpSplit);
  std::string lines;
  for (TSplitLineRecord& l : db_->LoadSplitLines(next).Records<TSplitLineRecord>()) {
    lines += std::to_string(l.category) + ":" + std::to_string(static_cast<int>(l.amount)) + " ";
  }
  EXPECT_EQ(lines, "7:-60 8:-40 ");
  // The model keeps its own lines.
  EXPECT_EQ(db_->LoadSplitLines(op).Size(), 2u);
}

TEST_F(PeriodicGenerationTest, ATransferOccurrenceMakesBothHalves) {
  db_->Settings().confirm_periodic_creation = 1;
  TAccountRecord& a = Account("Courant");
  TAccountRecord& b = Account("Livret");
  TOperationRecord& out = Op(a, "05/02/2024", -200, "EPARGNE");
  // MakeOtherHalf makes the opposite half in "Livret", so both accounts hold a model of the same
  // chain.
  TOperationRecord& in = MakeOtherHalf(*db_, nullptr, out, b);
  SetPeriodicity(*db_, out, {kFrequencyMonthly, 0, 1});

  // Asked once for the chain, though both halves are its models: "&Non"
  // is not asked again from the other account.
  port_.answer = [](const TImportQuestion&) { return false; };
  // The refusal is remembered by chain number, so the model in "Livret" is skipped during the same
  // run.
  EXPECT_EQ(CreateDuePeriodicOperations(*db_, nullptr), 0);
  EXPECT_EQ(port_.questions.size(), 1u);

  port_.answer = [](const TImportQuestion&) { return true; };
  EXPECT_EQ(CreateDuePeriodicOperations(*db_, nullptr), 1);
  EXPECT_EQ(port_.questions.size(), 2u);
  EXPECT_EQ(Chain(a), "05/02/2024 -200.00 EPARGNE past\n05/03/2024 -200.00 EPARGNE model\n");
  // The other half is made anew with the opposite sign, linked to the new occurrence.
  EXPECT_EQ(Chain(b), "05/02/2024 200.00 EPARGNE past\n05/03/2024 200.00 EPARGNE model\n");
  TOperationRecord& new_out = a.Operations().Tail()->As<TOperationRecord>();
  TOperationRecord& new_in = b.Operations().Tail()->As<TOperationRecord>();
  EXPECT_EQ(OtherHalfOf(*db_, new_out), &new_in);
  // The former halves stay linked to each other.
  EXPECT_EQ(OtherHalfOf(*db_, out), &in);
  EXPECT_EQ(new_in.periodic, new_out.periodic);
  EXPECT_EQ(new_in.periodic, out.periodic);
}

TEST_F(PeriodicGenerationTest, AfterTheConversionTheChainGoesOnInEuros) {
  TAccountRecord& francs = Account("Compte F", "FRF");
  TAccountRecord& euros = Account("Compte E", "EUR");
  // "Compte E" becomes the euro account of "Compte F" from 01/03/2024 on.
  euros.euro_twin = francs.id;
  euros.conversion_date = KDate(1, 3, 2024);
  db_->ModifyAccount(euros);
  TOperationRecord& op = Op(francs, "20/02/2024", -655.957, "EDF");
  SetPeriodicity(*db_, op, {kFrequencyCustom, kUnitDays, 7});

  // Every 7 days from 20/02: 27/02 stays in francs, while 05/03, 12/03 and 19/03 go into euros.
  // 26/03 is beyond the horizon, giving 4 in all.
  EXPECT_EQ(CreateDuePeriodicOperations(*db_, nullptr), 4);
  // 27/02 is before the conversion; from 05/03 on, in euros. The chain went
  // into an account the walk had passed ("Compte E" comes first).
  EXPECT_EQ(Chain(francs), "20/02/2024 -655.96 EDF past\n27/02/2024 -655.96 EDF past\n");
  // -655.957 francs is expected as -100.00 euros in each euro occurrence.
  EXPECT_EQ(Chain(euros),
            "05/03/2024 -100.00 EDF past\n12/03/2024 -100.00 EDF past\n"
            "19/03/2024 -100.00 EDF model\n");
}

TEST_F(PeriodicGenerationTest, TheBookHooksCreateAtOpening) {
  TAccountRecord& a = Account("Courant");
  TOperationRecord& op = Op(a, "01/03/2024", -9.99, "MUSIQUE");
  SetPeriodicity(*db_, op, {kFrequencyWeekly, 0, 1});
  db_->SaveHeader();
  // The book is saved, then the fixture's database is released so it can be opened again from its
  // path.
  ASSERT_TRUE(db_->Save());
  const std::string path = db_->BookPath();
  db_.reset();

  testing::TQuestionPort port;
  TBookHooks hooks;
  TDatabase db(path, port);
  db.SetDurable(false);
  // The hooks must be set before Open, since the creation runs during the opening.
  db.SetHooks(&hooks);
  db.Open(false);
  TAccountRecord& back = db.Accounts().Head()->As<TAccountRecord>();
  // 08/03 and 15/03 within 20/03; the balances know them.
  EXPECT_EQ(back.Operations().Size(), 3u);
  // Three operations of -9.99 give a balance of -29.97.
  EXPECT_NEAR(back.balance, -29.97, 1e-9);
}

}  // namespace
}  // namespace ledgora
