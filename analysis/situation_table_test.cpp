// The financial situation table: its columns, its rows in both groupings,
// the cells in the display currency and the totals.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "analysis/situation_graph_data.h"
#include "analysis/situation_settings.h"
#include "analysis/situation_table.h"
#include "analysis/situation_test_env.h"
#include "storage/xorvanet.h"

namespace ledgora::testing {
namespace {

// "kind|caption|group" per row, the shape of the table.
std::vector<std::string> Shape(const TSituationTable& t) {
  std::vector<std::string> out;
  for (const TSituationRow& r : t.Rows()) {
    out.push_back(std::to_string(static_cast<int>(r.kind)) + "|" + r.caption + "|" +
                  std::to_string(r.group));
  }
  return out;
}

// --- Cells ------------------------------------------------------------------------------------

struct TCellCase {
  const char* name;
  const char* currency;
  const char* date;
  double amount;
  double rate;
  const char* display;
  double expected;
};

class CellValueTest : public ::testing::TestWithParam<TCellCase> {};

TEST_P(CellValueTest, ConvertsIntoTheDisplayCurrency) {
  const TCellCase& c = GetParam();
  TSituationValueRecord v;
  v.date = KDate::FromText(c.date, KD_STANDARD);
  v.amount = c.amount;
  v.rate = c.rate;
  EXPECT_NEAR(TSituationTable::CellValue(v, c.currency, c.display), c.expected, 1e-9);
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Rules, CellValueTest,
    ::testing::Values(
        TCellCase{"ZeroAmount", "USD", "01/02/2020", 0, 0, "EUR", 0},
        TCellCase{"SameCurrencyUntouched", "USD", "01/02/2020", 123.456, 0, "USD", 123.456},
        TCellCase{"DollarsRateZeroShowZero", "USD", "01/02/2020", 110, 0, "EUR", 0},
        TCellCase{"DollarsByRate", "USD", "01/02/2020", 110, 1.1, "EUR", 100},
        TCellCase{"DollarsByRateIntoFrancs", "USD", "01/02/2020", 110, 1.1, "FRF", 655.96},
        TCellCase{"NegativeRateShowsZero", "USD", "01/02/2020", 110, -1.1, "EUR", 0},
        TCellCase{"NaNRateShowsZero", "USD", "01/02/2020", 110, kNaN, "EUR", 0},
        TCellCase{"NaNAmountShowsZero", "EUR", "01/02/2020", kNaN, 1, "FRF", 0},
        // A franc value before the euro uses its own rate, from 1999 the parity.
        TCellCase{"FrancsBefore1999ByStoredRate", "FRF", "31/12/1998", 650, 6.5, "EUR", 100},
        TCellCase{"FrancsFrom1999ByParity", "FRF", "01/01/1999", 650, 6.5, "EUR", 99.09},
        TCellCase{"EurosIntoFrancsByParity", "EUR", "01/01/2002", 100, 1, "FRF", 655.96},
        TCellCase{"MarksIntoFrancsThroughEuro", "DEM", "01/01/2002", 195.583, 1, "EUR", 100}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Rows ---------------------------------------------------------------------------------------

using SituationTableTest = TSituationTest;

TEST_F(SituationTableTest, AgencyGroupsCompareLabelsExactlyAndCloseEachGroup) {
  // Labels differing only in case sort together in the book but form two
  // groups; trailing spaces do not count.
  auto& a = Situation("EUR1", "Agence Nord", "Courant", 0);
  auto& b = Situation("EUR2", "agence nord", "Livret", 1);
  auto& c = Situation("EUR3", "agence nord  ", "Prêt", 2);
  Value(a, "01/01/2020", 100);
  Value(b, "01/01/2020", 50);
  Value(c, "01/02/2020", -30);
  TSituationTable t;
  t.Build(*db_);
  EXPECT_EQ(Shape(t), (std::vector<std::string>{"0|Agence Nord|1", "1|Courant|1", "3|Total|1",
                                                "0|agence nord|2", "1|Livret|2", "1|Prêt|2",
                                                "3|Total|2", "2|Total Général|0"}));
  ASSERT_EQ(t.Columns().size(), 2u);
  EXPECT_EQ(t.Columns()[0], D("01/01/2020"));
  // Group 2 totals 50 then -30; the grand total adds group 1; an account
  // without value at a date has an empty cell.
  EXPECT_FALSE(t.Rows()[1].cells[1].has_value());
  EXPECT_DOUBLE_EQ(*t.Rows()[6].cells[0], 50);
  EXPECT_DOUBLE_EQ(*t.Rows()[6].cells[1], -30);
  EXPECT_DOUBLE_EQ(*t.Rows()[7].cells[0], 150);
  EXPECT_DOUBLE_EQ(*t.Rows()[7].cells[1], -30);
}

TEST_F(SituationTableTest, TypeGroupsKeepEmptyLoansCaptionAndLeaveOutEmptyOthers) {
  Situation("EUR1", "A", "Livret", 1);
  Situation("EUR2", "B", "Courant", 0);
  TSituationTable t;
  t.SetGrouping(TSituationGrouping::ByType);
  t.Build(*db_);
  EXPECT_EQ(Shape(t), (std::vector<std::string>{"0|Comptes courants|1", "1|Courant|1", "3|Total|1",
                                                "0|Emprunts|2", "0|Dépôts|3", "1|Livret|3",
                                                "3|Total|3", "2|Total Général|0"}));
  // An account of an unknown type falls under "Autres".
  Situation("EUR3", "C", "Bizarre", 7);
  t.Build(*db_);
  EXPECT_EQ(Shape(t)[7], "0|Autres|4");
  EXPECT_EQ(Shape(t)[8], "1|Bizarre|4");
}

TEST_F(SituationTableTest, ColumnsStopAtTheMaximumAndTheDisplayCurrencyConverts) {
  auto& a = Situation("EUR1", "A", "Courant", 0);
  auto& f = Situation("FRF1", "A", "Francs", 0, "FRF");
  db_->Settings().max_situations = 24;
  for (int month = 1; month <= 12; ++month) {
    for (int day : {1, 15}) {
      Value(a,
            (day < 10 ? "0" : "") + std::to_string(day) + "/" + (month < 10 ? "0" : "") +
                std::to_string(month) + "/2020",
            month);
    }
  }
  Value(a, "01/01/2021", 99);  // a 25th date
  Value(f, "01/01/2020", 655.96);
  TSituationTable t;
  t.SetDisplayCurrency("FRF");
  t.Build(*db_);
  ASSERT_EQ(t.Columns().size(), 24u);
  EXPECT_EQ(t.Columns().back(), D("15/12/2020"));
  EXPECT_FALSE(t.ColumnOf(D("01/01/2021")));
  // 1 euro and 655,96 francs in francs.
  EXPECT_NEAR(*t.Rows().back().cells[0], 6.56 + 655.96, 1e-9);
  // A full table takes no empty column; a damaged maximum is taken within bounds.
  EXPECT_TRUE(t.Full());
  EXPECT_FALSE(t.AddEmptyColumn(D("01/06/2021")));
  db_->Settings().max_situations = 0;
  t.Build(*db_);
  EXPECT_EQ(t.Columns().size(), kMinSituationColumns);
}

TEST_F(SituationTableTest, EmptyColumnsLiveUntilTheyHoldAValue) {
  auto& a = Situation("EUR1", "A", "Courant", 0);
  Value(a, "01/01/2020", 1);
  TSituationTable t;
  t.Build(*db_);
  ASSERT_TRUE(t.AddEmptyColumn(D("01/06/2019")));
  EXPECT_FALSE(t.AddEmptyColumn(D("01/01/2020")));
  ASSERT_EQ(t.Columns().size(), 2u);
  EXPECT_EQ(t.Columns()[0], D("01/06/2019"));
  EXPECT_FALSE(t.Rows()[1].cells[0].has_value());
  EXPECT_DOUBLE_EQ(*t.Rows().back().cells[0], 0);  // a total always has a figure
  t.Build(*db_);
  EXPECT_EQ(t.Columns().size(), 2u);  // kept over a rebuild
  t.ForgetEmptyColumn(D("01/06/2019"));
  t.Build(*db_);
  EXPECT_EQ(t.Columns().size(), 1u);
}

TEST_F(SituationTableTest, ARebuildConvertsOnlyTheValuesThatChanged) {
  auto& a = Situation("EUR1", "A", "Courant", 0);
  auto& v = Value(a, "01/01/2020", 100);
  Value(a, "01/02/2020", 200);
  TSituationTable t;
  t.SetDisplayCurrency("FRF");
  t.Build(*db_);
  EXPECT_EQ(t.Conversions(), 2u);
  t.Build(*db_);
  EXPECT_EQ(t.Conversions(), 2u);
  v.amount = 300;
  db_->ModifySituationValue(v);
  t.Build(*db_);
  EXPECT_EQ(t.Conversions(), 3u);
  EXPECT_DOUBLE_EQ(*t.Rows()[1].cells[0], 1967.87);
  t.SetDisplayCurrency("EUR");  // another currency: every cell again
  t.Build(*db_);
  EXPECT_EQ(t.Conversions(), 5u);
  EXPECT_DOUBLE_EQ(*t.Rows()[1].cells[0], 300);
}

TEST_F(SituationTableTest, AnInvalidStoredDateRaisesTheStorageException) {
  auto& a = Situation("EUR1", "A", "Courant", 0);
  Value(a, "01/01/2020", 1);
  Value(a, "", 2);
  TSituationTable t;
  try {
    t.Build(*db_);
    FAIL() << "no exception";
  } catch (const TXOrvanet& x) {
    EXPECT_EQ(x.Code(), kOrvDamaged);
  }
  EXPECT_TRUE(t.Columns().empty());
}

TEST_F(SituationTableTest, GraphDataFollowsTheCellsOfTheTable) {
  auto& current = Situation("EUR1", "A", "Courant", 0);
  auto& savings = Situation("EUR2", "A", "Livret", 1);
  auto& loan = Situation("EUR3", "B", "Prêt", 2);
  Value(current, "01/01/2020", 100);
  Value(current, "01/03/2020", 150);
  Value(savings, "01/03/2020", 1000);
  Value(loan, "01/01/2020", -5000);
  TSituationTable t;
  t.Build(*db_);
  // The shown accounts with their points where they have a value, then the
  // grand total at every date.
  const auto curves = SituationCurves(t, [](const std::string& name) { return name == "EUR2"; });
  ASSERT_EQ(curves.size(), 2u);
  EXPECT_EQ(curves[0].name, "Livret");
  ASSERT_EQ(curves[0].points.size(), 1u);
  EXPECT_EQ(curves[0].points[0].first, D("01/03/2020"));
  EXPECT_EQ(curves[1].name, "Total Général");
  ASSERT_EQ(curves[1].points.size(), 2u);
  EXPECT_DOUBLE_EQ(curves[1].points[0].second, -4900);
  EXPECT_DOUBLE_EQ(curves[1].points[1].second, 1150);
  const auto stacks = SituationStacks(t);
  ASSERT_EQ(stacks.size(), 2u);
  EXPECT_DOUBLE_EQ(stacks[0].sums[kStackCurrent], 100);
  EXPECT_DOUBLE_EQ(stacks[0].sums[kStackLoans], -5000);
  EXPECT_DOUBLE_EQ(stacks[1].sums[kStackDeposits], 1000);
  EXPECT_DOUBLE_EQ(stacks[1].sums[kStackOthers], 0);
}

// --- Profile settings -------------------------------------------------------------------------

TEST_F(SituationTableTest, ProfileSettingsTakeTheirDefaultsAndBounds) {
  // Widths: a missing key takes key "0", or 80, and is stored.
  EXPECT_EQ(SituationColumnWidth(3), 80);
  EXPECT_EQ(platform::ProfileReadInt("PrcDroite", "3", 0), 80);
  platform::ProfileWriteInt("PrcDroite", "0", 120);
  EXPECT_EQ(SituationColumnWidth(4), 120);
  platform::ProfileWriteInt("PrcDroite", "0", -5);
  EXPECT_EQ(SituationColumnWidth(5), 80);
  EXPECT_EQ(SituationColumnWidth(3), 80);  // stored before
  // The display currency: an index of the "Devise" list, 1 (euros) by default
  // and in place of an index outside it.
  EXPECT_EQ(SituationCurrencyOfIndex(ReadSituationCurrencyIndex()), "EUR");
  WriteSituationCurrencyIndex(0);
  EXPECT_EQ(SituationCurrencyOfIndex(ReadSituationCurrencyIndex()), "FRF");
  WriteSituationCurrencyIndex(99);
  EXPECT_EQ(ReadSituationCurrencyIndex(), 1);
  EXPECT_EQ(SituationDisplayCurrencies().size(), 13u);
  EXPECT_EQ(ReadSituationGrouping(), TSituationGrouping::ByAgency);
  EXPECT_TRUE(ReadSituationPrefill());
}

}  // namespace
}  // namespace ledgora::testing
