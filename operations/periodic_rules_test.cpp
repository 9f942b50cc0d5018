// The dates of a periodic chain, and giving an operation its periodicity:
// the chain record, its earlier occurrences, the two halves of a transfer,
// and the list's mark on the model.
#include "operations/periodic_rules.h"

#include <gtest/gtest.h>

#include "operations/operation_edits.h"
#include "operations/test_operations_env.h"
#include "operations/transfer_rule.h"
#include "operations/undo_slot.h"

namespace ledgora {
namespace {

KDate D(const char* text) {
  return KDate::FromText(text, KD_STANDARD);
}

struct TNextCase {
  const char* name;
  std::uint16_t frequency;
  std::uint16_t unit;
  std::uint16_t count;
  const char* set_on;  // the date the periodicity was set on (its day of month)
  const char* from;
  const char* next;  // "" for none
};

class NextDateTest : public ::testing::TestWithParam<TNextCase> {};

TEST_P(NextDateTest, FollowsTheCalendar) {
  const TNextCase& c = GetParam();
  TPeriodicRecord schedule;
  schedule.frequency = c.frequency;
  schedule.custom_unit = c.unit;
  schedule.custom_count = c.count;
  schedule.day_of_month = static_cast<std::uint16_t>(D(c.set_on).Day());
  schedule.date = D(c.from);
  const KDate next = NextOccurrenceDate(schedule);
  EXPECT_EQ(next.Format(KD_STANDARD), c.next);
}

INSTANTIATE_TEST_SUITE_P(
    Chains, NextDateTest,
    ::testing::Values(
        TNextCase{"Daily", kFrequencyDaily, 0, 0, "31/12/2023", "31/12/2023", "01/01/2024"},
        TNextCase{"Weekly", kFrequencyWeekly, 0, 0, "28/02/2024", "28/02/2024", "06/03/2024"},
        // Set on the 31st: the last day of a shorter month, then the 31st again.
        TNextCase{"MonthlyFrom31Jan", kFrequencyMonthly, 0, 0, "31/01/2024", "31/01/2024",
                  "29/02/2024"},
        TNextCase{"MonthlyFrom31JanNotLeap", kFrequencyMonthly, 0, 0, "31/01/2023", "31/01/2023",
                  "28/02/2023"},
        TNextCase{"BackTo31March", kFrequencyMonthly, 0, 0, "31/01/2024", "29/02/2024",
                  "31/03/2024"},
        TNextCase{"ThirtiethBackTo30March", kFrequencyMonthly, 0, 0, "30/01/2023", "28/02/2023",
                  "30/03/2023"},
        TNextCase{"StaysOnLastDayOfApril", kFrequencyMonthly, 0, 0, "31/01/2024", "31/03/2024",
                  "30/04/2024"},
        TNextCase{"Bimonthly", kFrequencyBimonthly, 0, 0, "31/12/2023", "31/12/2023", "29/02/2024"},
        TNextCase{"Quarterly", kFrequencyQuarterly, 0, 0, "30/11/2023", "30/11/2023", "29/02/2024"},
        TNextCase{"HalfYearly", kFrequencyHalfYearly, 0, 0, "31/08/2024", "31/08/2024",
                  "28/02/2025"},
        TNextCase{"YearlyFrom29Feb", kFrequencyYearly, 0, 0, "29/02/2024", "29/02/2024",
                  "28/02/2025"},
        TNextCase{"YearlyBackTo29Feb", kFrequencyYearly, 0, 0, "29/02/2024", "28/02/2027",
                  "29/02/2028"},
        // A custom step in days or weeks is not corrected by the day of month.
        TNextCase{"EveryTwoWeeks", kFrequencyCustom, kUnitWeeks, 2, "31/01/2024", "31/01/2024",
                  "14/02/2024"},
        TNextCase{"Every10Days", kFrequencyCustom, kUnitDays, 10, "25/02/2024", "25/02/2024",
                  "06/03/2024"},
        TNextCase{"EveryTwoMonths31", kFrequencyCustom, kUnitMonths, 2, "31/01/2024", "30/04/2024",
                  "30/06/2024"},
        TNextCase{"Every3MonthsBack", kFrequencyCustom, kUnitMonths, 3, "31/01/2024", "30/04/2024",
                  "31/07/2024"},
        TNextCase{"EveryTwoYears", kFrequencyCustom, kUnitYears, 2, "15/05/2024", "15/05/2024",
                  "15/05/2026"},
        // No next date: "Unique", a step of 0 units, a frequency out of the list.
        TNextCase{"Unique", kFrequencyUnique, 0, 0, "15/05/2024", "15/05/2024", ""},
        TNextCase{"CustomZero", kFrequencyCustom, kUnitDays, 0, "15/05/2024", "15/05/2024", ""},
        TNextCase{"UnknownFrequency", 9, 0, 0, "15/05/2024", "15/05/2024", ""},
        TNextCase{"UnknownUnit", kFrequencyCustom, 7, 3, "15/05/2024", "15/05/2024", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NextDate, NoneBeyondTheLastYear) {
  TPeriodicRecord schedule;
  schedule.frequency = kFrequencyCustom;
  schedule.custom_unit = kUnitYears;
  schedule.custom_count = 365;
  schedule.date = KDate(1, 1, 9800);
  EXPECT_FALSE(NextOccurrenceDate(schedule).IsValid());
  schedule.custom_unit = kUnitDays;
  schedule.date = KDate(30, 12, 9999);
  EXPECT_FALSE(NextOccurrenceDate(schedule).IsValid());
}

class PeriodicityTest : public testing::TOperationsTest {
 protected:
  std::unique_ptr<TPeriodicRecord> ScheduleOf(const TOperationRecord& op) {
    return db_->ReadSchedule(op);
  }
};

TEST_F(PeriodicityTest, ANewChainStartsOnTheOperationsDate) {
  TAccountRecord& a = AddAccount("Courant");
  TOperationRecord& rent = AddOp(a, "31/01/2024", -650, "LOYER");
  EXPECT_EQ(PeriodicityOf(*db_, rent), TPeriodicChoice{});

  SetPeriodicity(*db_, rent, {kFrequencyCustom, kUnitWeeks, 3});
  auto s = ScheduleOf(rent);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->frequency, kFrequencyCustom);
  EXPECT_EQ(s->custom_unit, kUnitWeeks);
  EXPECT_EQ(s->custom_count, 3);
  EXPECT_EQ(s->day_of_month, 31);
  EXPECT_EQ(s->date, rent.date);
  EXPECT_TRUE(IsChainModel(rent));
  EXPECT_EQ(PeriodicityOf(*db_, rent), (TPeriodicChoice{kFrequencyCustom, kUnitWeeks, 3}));

  // Another frequency: the custom step is not kept; the chain stays one.
  SetPeriodicity(*db_, rent, {kFrequencyMonthly, kUnitYears, 400});
  EXPECT_EQ(PeriodicityOf(*db_, rent), (TPeriodicChoice{kFrequencyMonthly, kUnitDays, 1}));
  // A count beyond the field's range is brought back to it.
  SetPeriodicity(*db_, rent, {kFrequencyCustom, kUnitDays, 400});
  EXPECT_EQ(ScheduleOf(rent)->custom_count, kMaxCustomCount);

  const testing::TReopened r = Reopen();
  TOperationRecord& back = r.Op("Courant", "LOYER");
  EXPECT_EQ(PeriodicityOf(*r.db, back), (TPeriodicChoice{kFrequencyCustom, kUnitDays, 365}));
}

TEST_F(PeriodicityTest, TheModelTakesItsEarlierOccurrencesAlong) {
  TAccountRecord& a = AddAccount("Courant");
  TOperationRecord& jan = AddOp(a, "05/01/2024", -40, "jan");
  TOperationRecord& feb = AddOp(a, "05/02/2024", -40, "feb");
  SetPeriodicity(*db_, jan, {kFrequencyMonthly, 0, 1});
  // As the generation leaves it: jan an earlier occurrence, feb the model.
  jan.SetFlag(kOpPastOccurrence, true);
  db_->ModifyOperation(jan);
  feb.periodic = jan.periodic;
  db_->ModifyOperation(feb);

  // A new periodicity on the model: one chain still, on the model's date.
  SetPeriodicity(*db_, feb, {kFrequencyQuarterly, 0, 1});
  EXPECT_EQ(jan.periodic, feb.periodic);
  EXPECT_TRUE(jan.HasFlag(kOpPastOccurrence));
  EXPECT_EQ(ScheduleOf(feb)->date, feb.date);

  // An earlier occurrence given a chain of its own leaves the model's.
  SetPeriodicity(*db_, jan, {kFrequencyYearly, 0, 1});
  EXPECT_NE(jan.periodic, feb.periodic);
  EXPECT_TRUE(IsChainModel(jan));
  EXPECT_TRUE(IsChainModel(feb));
  EXPECT_EQ(ScheduleOf(feb)->frequency, kFrequencyQuarterly);

  // "Unique" on the model ends its chain; the other chain is untouched.
  SetPeriodicity(*db_, feb, {});
  EXPECT_EQ(feb.periodic, 0u);
  EXPECT_EQ(ScheduleOf(jan)->frequency, kFrequencyYearly);

  const testing::TReopened r = Reopen();
  EXPECT_EQ(r.Op("Courant", "feb").periodic, 0u);
  EXPECT_EQ(r.db->ReadSchedule(r.Op("Courant", "jan"))->frequency, kFrequencyYearly);
}

TEST_F(PeriodicityTest, UniqueOnAnEarlierOccurrenceLeavesTheChainGoingOn) {
  TAccountRecord& a = AddAccount("Courant");
  TOperationRecord& jan = AddOp(a, "05/01/2024", -40, "jan");
  TOperationRecord& feb = AddOp(a, "05/02/2024", -40, "feb");
  SetPeriodicity(*db_, feb, {kFrequencyMonthly, 0, 1});
  jan.periodic = feb.periodic;
  jan.SetFlag(kOpPastOccurrence, true);
  db_->ModifyOperation(jan);

  SetPeriodicity(*db_, jan, {});
  EXPECT_EQ(jan.periodic, 0u);
  EXPECT_FALSE(jan.HasFlag(kOpPastOccurrence));
  ASSERT_TRUE(ScheduleOf(feb));
  EXPECT_EQ(ScheduleOf(feb)->frequency, kFrequencyMonthly);
}

TEST_F(PeriodicityTest, BothHalvesOfATransferShareTheChain) {
  TAccountRecord& a = AddAccount("Courant");
  TAccountRecord& b = AddAccount("Livret", kDepositAccount);
  TOperationRecord& out = AddOp(a, "10/01/2024", -100, "EPARGNE");
  TOperationRecord& in = MakeOtherHalf(*db_, nullptr, out, b);

  SetPeriodicity(*db_, in, {kFrequencyMonthly, 0, 1});
  EXPECT_NE(out.periodic, 0u);
  EXPECT_EQ(out.periodic, in.periodic);
  EXPECT_EQ(PeriodicityOf(*db_, out).frequency, kFrequencyMonthly);

  // "Unique" on either half removes the periodicity of both.
  SetPeriodicity(*db_, out, {});
  EXPECT_EQ(out.periodic, 0u);
  EXPECT_EQ(in.periodic, 0u);

  const testing::TReopened r = Reopen();
  EXPECT_EQ(r.Op("Livret", "EPARGNE").periodic, 0u);
  EXPECT_EQ(r.Op("Courant", "EPARGNE").periodic, 0u);
}

TEST_F(PeriodicityTest, SettingAPeriodicityEmptiesTheUndoSlot) {
  TAccountRecord& a = AddAccount("Courant");
  TOperationRecord& op = AddOp(a, "10/01/2024", -10, "op");
  TUndoSlot::Of(*db_).RecordOperationChange(op, TUndoMode::Modification);
  ASSERT_TRUE(TUndoSlot::Of(*db_).CanUndo());
  SetPeriodicity(*db_, op, {kFrequencyDaily, 0, 1});
  EXPECT_FALSE(TUndoSlot::Of(*db_).CanUndo());
}

TEST_F(PeriodicityTest, TheListMarksTheModelOnly) {
  TAccountRecord& a = AddAccount("Courant");
  TOperationRecord& jan = AddOp(a, "05/01/2024", -40, "jan");
  TOperationRecord& feb = AddOp(a, "05/02/2024", -40, "feb");
  SetPeriodicity(*db_, jan, {kFrequencyMonthly, 0, 1});
  Show(a);
  EXPECT_TRUE(List().Texts(RowOf("jan")).periodic_mark);
  EXPECT_FALSE(List().Texts(RowOf("feb")).periodic_mark);
  // The chain moves on to feb.
  jan.SetFlag(kOpPastOccurrence, true);
  db_->ModifyOperation(jan);
  feb.periodic = jan.periodic;
  db_->ModifyOperation(feb);
  List().Refill();
  EXPECT_FALSE(List().Texts(RowOf("jan")).periodic_mark);
  EXPECT_TRUE(List().Texts(RowOf("feb")).periodic_mark);
}

}  // namespace
}  // namespace ledgora
