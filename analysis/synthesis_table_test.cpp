/*
 * Checks the expense synthesis against a small book built for each test. It covers row order and
 * kinds, the slot an operation falls in, which operations count, totals and averages over N
 * months, conversion into the display currency, budget and deviation cells, and damaged amounts.
 * It also checks the profile settings and account choice that feed the synthesis. Every table is
 * built for the reference day 15/06/2025, so slot 1 is June 2024 and slot 12 is May 2025. Rows are
 * found by their RowText, and each expected cell is traced from the operations added before the
 * build.
 */
#include "analysis/synthesis_table.h"

#include <cmath>
#include <limits>

#include "analysis/synthesis_test_fixture.h"
#include "platform/configuration.h"

namespace ledgora {
namespace {

using testing::TAnalysisTest;

class SynthesisTableTest : public TAnalysisTest {
 protected:
  // The reference day is fixed, and the fixture's analysis state is used. Callers vary only
  // display, currency, project and N, which default to Realised, EUR, every project and 6 months.
  TSynthesisTable Build(TSynthesisDisplay display = TSynthesisDisplay::Realised,
                        const std::string& currency = "EUR", std::uint32_t project = 0,
                        int months = 6) {
    TSynthesisOptions options;
    options.reference = KDate(15, 6, 2025);
    options.display = display;
    options.currency = currency;
    options.project = project;
    options.months = months;
    TSynthesisTable table;
    table.Build(*db_, State(), options);
    return table;
  }
  // Throwing when no row matches makes a missing row fail the test instead of comparing against
  // some other row.
  static const TSynthesisRow& Row(const TSynthesisTable& t, const std::string& text) {
    for (const TSynthesisRow& row : t.Rows()) {
      if (t.RowText(row) == text) return row;
    }
    throw std::runtime_error("no row " + text);
  }
};

TEST_F(SynthesisTableTest, RowsSlotsAndTotalsFollowTheBook) {
  TCategoryRecord& salary = AddCategory("Salaire", false);
  TCategoryRecord& car = AddCategory("Auto", true);
  TCategoryRecord& fuel = AddCategory("Essence", true, &car);
  TCategoryRecord& toll = AddCategory("Péage", true, &car);
  TCategoryRecord& rent = AddCategory("Loyer", true);
  // A sub-category whose kind differs from its parent's (a damaged tree).
  TCategoryRecord& refund = AddCategory("Remboursement", false, &car);
  TAccountRecord& account = AddAccount("Courant");
  TAccountRecord& excluded = AddAccount("Livret", "EUR", false);

  // The window runs from 01/06/2024 included to 01/06/2025 excluded, so these four dates probe
  // both edges: only the 1000 and the -500 are counted.
  AddOp(account, "01/06/2024", 1000, salary.id);  // first day of slot 1
  AddOp(account, "31/05/2024", -777, rent.id);    // before the window
  AddOp(account, "31/05/2025", -500, rent.id);    // last day of slot 12
  AddOp(account, "01/06/2025", -999, rent.id);    // the reference month: outside
  AddOp(account, "15/03/2025", -60, fuel.id);
  AddOp(account, "20/04/2025", 40, refund.id);
  AddSplit(account, "10/05/2025", -100, {{fuel.id, 70}, {toll.id, 30}});
  // A transfer half's category field names the other half, not a category.
  AddOp(account, "10/05/2025", -200, rent.id, "virement", kOpTransferOut);
  // EuroConversion operations are left out whatever their amount, so the -5000 appears in no cell.
  AddOp(account, "10/05/2025", -5000, 0, "conversion", kOpEuroConversion);
  AddOp(account, "02/05/2025", -20);
  AddOp(account, "03/05/2025", -1, 999999);  // a category the book does not have
  // Livret is stored as not included, so its -300 never reaches Loyer.
  AddOp(excluded, "10/05/2025", -300, rent.id);

  TSynthesisTable t = Build();
  std::vector<std::string> order;
  std::vector<int> kinds;
  for (const TSynthesisRow& row : t.Rows()) {
    order.push_back(t.RowText(row));
    kinds.push_back(row.kind);
  }
  // Credit rows come before debit rows. Remboursement sits under the credit total because its own
  // flag is credit, although its parent Auto is a debit category. Divers is the without-category
  // row.
  EXPECT_EQ(order, (std::vector<std::string>{"Divers", "Total des recettes", "Salaire",
                                             "Auto:Remboursement", "Total des dépenses", "Auto",
                                             "Auto:Essence", "Auto:Péage", "Loyer", "Total"}));
  // The kinds are 0 without category, 1 credit total, 4 category, 5 sub-category, 2 debit total
  // and 3 overall total.
  EXPECT_EQ(kinds, (std::vector<int>{0, 1, 4, 5, 2, 4, 5, 5, 4, 3}));
  EXPECT_TRUE(Row(t, "Auto").has_subcategories);

  struct Case {
    const char* row;
    int slot;
    double amount;
  };
  // Divers slot 12 is -200 transfer + -20 uncategorised + -1 unknown category = -221. The split's
  // -100 gives -70 to Essence and -30 to Péage. The debit total -600 is -500 - 70 - 30, and Total
  // adds Divers: -600 - 221 = -821. Auto itself holds 0 because its amounts went to its
  // sub-categories. March is slot 10 and April slot 11.
  for (const Case& c : {Case{"Divers", 12, -221}, Case{"Loyer", 12, -500},
                        Case{"Auto:Essence", 12, -70}, Case{"Auto:Péage", 12, -30},
                        Case{"Auto:Essence", 10, -60}, Case{"Salaire", 1, 1000},
                        Case{"Auto:Remboursement", 11, 40}, Case{"Total des dépenses", 12, -600},
                        Case{"Total des recettes", 1, 1000}, Case{"Total des recettes", 11, 40},
                        Case{"Total", 12, -821}, Case{"Total", 1, 1000}, Case{"Auto", 12, 0}}) {
    EXPECT_DOUBLE_EQ(t.Cell(Row(t, c.row), c.slot), c.amount) << c.row << " slot " << c.slot;
  }
  // N = 6 covers slots 7..12 (December to May).
  EXPECT_DOUBLE_EQ(t.Total(Row(t, "Auto:Essence")), -130);
  // -130 is -60 in slot 10 plus -70 in slot 12, and the average divides by N = 6.
  EXPECT_NEAR(t.Average(Row(t, "Auto:Essence")), -130.0 / 6, 1e-9);
  // Salary sits in slot 1, outside slots 7..12, so only N = 12 brings it in. SetMonths recomputes
  // from the stored slots without a rebuild.
  EXPECT_DOUBLE_EQ(t.Total(Row(t, "Salaire")), 0);
  t.SetMonths(12);
  EXPECT_DOUBLE_EQ(t.Total(Row(t, "Salaire")), 1000);
  // With N = 1 only slot 12 counts, so the total and the average are both -821.
  t.SetMonths(1);
  EXPECT_DOUBLE_EQ(t.Total(Row(t, "Total")), -821);
  EXPECT_DOUBLE_EQ(t.Average(Row(t, "Total")), -821);
  // Every account here is in euros, so nothing needed converting.
  EXPECT_EQ(t.Unconverted(), 0u);
}

TEST_F(SynthesisTableTest, HeadersAndTitleFollowTheDisplay) {
  TSynthesisTable t = Build();
  // In realised display a header gives the month and a two-digit year, with slot 3 being August
  // 2024.
  EXPECT_EQ(t.SlotHeader(1), "Jun 24");
  EXPECT_EQ(t.SlotHeader(3), "Aoû 24");
  EXPECT_EQ(t.SlotHeader(12), "Mai 25");
  EXPECT_EQ(t.Title(), "Répartition par catégorie (EUR)");
  t = Build(TSynthesisDisplay::Budget, "FRF");
  // Budget display drops the year, since a budget belongs to a calendar month; slot 7 is December.
  EXPECT_EQ(t.SlotHeader(7), "Déc");
  EXPECT_EQ(t.Title(), "Données du budget (FRF)");
  EXPECT_EQ(Build(TSynthesisDisplay::Deviation).Title(), "Ecart au budget (EUR)");
}

TEST_F(SynthesisTableTest, ProjectFilterKeepsOnlyItsOperations) {
  TCategoryRecord& rent = AddCategory("Loyer", true);
  TProjectRecord& holiday = AddProject("Vacances");
  TAccountRecord& account = AddAccount("Courant");
  AddOp(account, "10/05/2025", -100, rent.id, "a", kOpNormal, holiday.id);
  AddOp(account, "11/05/2025", -40, rent.id);
  AddSplit(account, "12/05/2025", -10, {{rent.id, 10}}, holiday.id);
  TSynthesisTable all = Build();
  TSynthesisTable one = Build(TSynthesisDisplay::Realised, "EUR", holiday.id);
  // The first operation and the split belong to the project; the plain -40 does not. Unfiltered
  // Loyer is -100 - 40 - 10 = -150, and filtered it is -100 - 10 = -110, so a split follows its
  // operation's project.
  EXPECT_DOUBLE_EQ(all.Cell(Row(all, "Loyer"), 12), -150);
  EXPECT_DOUBLE_EQ(one.Cell(Row(one, "Loyer"), 12), -110);
}

TEST_F(SynthesisTableTest, AmountsAreConvertedIntoTheDisplayCurrency) {
  TCategoryRecord& rent = AddCategory("Loyer", true);
  TAccountRecord& euros = AddAccount("Euros");
  TAccountRecord& francs = AddAccount("Francs", "FRF");
  TAccountRecord& dollars = AddAccount("Dollars", "USD");
  AddOp(euros, "10/05/2025", -10, rent.id);
  AddOp(francs, "10/05/2025", -65.60, rent.id);  // 10,00 EUR
  AddOp(dollars, "10/05/2025", -7, rent.id);

  TSynthesisTable eur = Build();
  // The dollars cannot be converted: counted as they are, and said so.
  EXPECT_DOUBLE_EQ(eur.Cell(Row(eur, "Loyer"), 12), -27);
  EXPECT_EQ(eur.Unconverted(), 1u);
  TSynthesisTable frf = Build(TSynthesisDisplay::Realised, "FRF");
  // The euro account is converted to -65.60 francs, the francs stay as they are, and the dollars
  // stay at -7.
  EXPECT_NEAR(frf.Cell(Row(frf, "Loyer"), 12), -65.60 - 65.60 - 7, 1e-9);
  // A display currency outside the euro zone converts nothing.
  TSynthesisTable usd = Build(TSynthesisDisplay::Realised, "USD");
  EXPECT_NEAR(usd.Cell(Row(usd, "Loyer"), 12), -10 - 65.60 - 7, 1e-9);
  // No conversion is tried with this display currency, so nothing is counted as unconverted.
  EXPECT_EQ(usd.Unconverted(), 0u);
}

TEST_F(SynthesisTableTest, BudgetAndDeviationInTheDisplayCurrency) {
  TCategoryRecord& rent = AddCategory("Loyer", true);
  TCategoryRecord& salary = AddCategory("Salaire", false);
  rent.budget.fill(-500);
  // Index 0 of the budget array is January.
  rent.budget[4] = -600;  // May
  salary.budget[0] = std::numeric_limits<double>::quiet_NaN();  // damaged: read as 0
  TAccountRecord& account = AddAccount("Courant");
  AddOp(account, "31/05/2025", -600.10, rent.id);
  AddOp(account, "10/01/2025", 100, salary.id);

  TSynthesisTable budget = Build(TSynthesisDisplay::Budget);
  // Budget display shows the budget of each slot's calendar month: May -600 in slot 12 and April
  // -500 in slot 11. Slots 7..12 run from December to May, giving 5 × -500 - 600 = -3100.
  EXPECT_DOUBLE_EQ(budget.Cell(Row(budget, "Loyer"), 12), -600);
  EXPECT_DOUBLE_EQ(budget.Cell(Row(budget, "Loyer"), 11), -500);
  EXPECT_DOUBLE_EQ(budget.Total(Row(budget, "Loyer")), -3100);
  EXPECT_DOUBLE_EQ(budget.Cell(Row(budget, "Total des dépenses"), 12), -600);
  // Slot 8 is January, whose NaN budget reads as 0, so no total turns into NaN.
  EXPECT_DOUBLE_EQ(budget.Cell(Row(budget, "Salaire"), 8), 0);
  EXPECT_FALSE(std::isnan(budget.Total(Row(budget, "Total"))));
  TSynthesisTable francs = Build(TSynthesisDisplay::Budget, "FRF");
  // This is the May euro budget of -600, shown in francs.
  EXPECT_NEAR(francs.Cell(Row(francs, "Loyer"), 12), -3935.74, 1e-9);

  TSynthesisTable deviation = Build(TSynthesisDisplay::Deviation);
  const double d = deviation.Cell(Row(deviation, "Loyer"), 12);
  // Deviation is realised minus budget: -600.10 - (-600) = -0.10. That lies on the lower bound and
  // is still neutral.
  EXPECT_NEAR(d, -0.10, 1e-9);
  EXPECT_EQ(DeviationColour(-0.10, -0.10, 0.10), TDeviationColour::Neutral);
  // January salary 100 against a budget read as 0 gives 100. April rent with no operation gives 0
  // - (-500) = 500.
  EXPECT_NEAR(deviation.Cell(Row(deviation, "Salaire"), 8), 100, 1e-9);
  EXPECT_NEAR(deviation.Cell(Row(deviation, "Loyer"), 11), 500, 1e-9);
}

// Both bounds belong to the neutral band. Just outside them the sign picks Loss or Excess, even
// for -1e300.
TEST(DeviationColourTest, BoundsAreNeutralAndInclusive) {
  struct Case {
    double d;
    TDeviationColour colour;
  };
  for (const Case& c : {Case{-0.10, TDeviationColour::Neutral}, Case{0.10, TDeviationColour::Neutral},
                        Case{0, TDeviationColour::Neutral}, Case{-0.11, TDeviationColour::Loss},
                        Case{0.11, TDeviationColour::Excess},
                        Case{-1e300, TDeviationColour::Loss}}) {
    EXPECT_EQ(DeviationColour(c.d, -0.10, 0.10), c.colour) << c.d;
  }
}

TEST_F(SynthesisTableTest, DamagedAmountsAreLeftOutAndCounted) {
  TCategoryRecord& rent = AddCategory("Loyer", true);
  TAccountRecord& account = AddAccount("Courant");
  AddOp(account, "10/05/2025", -50, rent.id);
  // An infinite amount is not finite, so it is left out and counted in Ignored, and Loyer and
  // Total stay at -50.
  AddOp(account, "11/05/2025", std::numeric_limits<double>::infinity(), rent.id);
  TSynthesisTable t = Build();
  EXPECT_DOUBLE_EQ(t.Cell(Row(t, "Loyer"), 12), -50);
  EXPECT_DOUBLE_EQ(t.Total(Row(t, "Total")), -50);
  EXPECT_EQ(t.Ignored(), 1u);

  // Enormous amounts read from a damaged book: converted or counted as
  // they are, in every display, never a crash.
  TCategoryRecord& huge = AddCategory("Énorme", true);
  huge.budget.fill(-1e300);
  TAccountRecord& francs = AddAccount("Francs", "FRF");
  // The -1e300 lies in a franc account. EUR and DEM displays expect one unconverted amount kept as
  // it is; FRF display expects none.
  AddOp(francs, "12/05/2025", -1e300, huge.id);
  for (TSynthesisDisplay display :
       {TSynthesisDisplay::Realised, TSynthesisDisplay::Budget, TSynthesisDisplay::Deviation}) {
    for (const char* currency : {"EUR", "FRF", "DEM"}) {
      TSynthesisTable big = Build(display, currency);
      EXPECT_TRUE(std::isfinite(big.Total(Row(big, "Total")))) << currency;
      EXPECT_TRUE(std::isfinite(big.Cell(Row(big, "Énorme"), 12))) << currency;
      // Beyond what the library converts: counted as it is, and said so.
      EXPECT_EQ(big.Unconverted(), std::string(currency) == "FRF" ? 0u : 1u) << currency;
    }
  }
}

TEST_F(SynthesisTableTest, ProfileValuesOutOfRangeTakeTheNearestSensibleValue) {
  struct Case {
    const char* n_month;
    const char* display;
    const char* currency;
    const char* lower;
    const char* upper;
    int months;
    TSynthesisDisplay shown;
    long index;
    double low;
    double high;
  };
  // Each row pairs profile texts with what Load makes of them. N outside 1..12 is clamped, and a
  // display code other than 1 or 2 gives Realised. A currency index outside the list, other than
  // 99, falls back to 1. Bounds accept a decimal comma and a space in thousands, and an unreadable
  // bound takes its default. A lower bound above the upper is swapped, as 5 and -5 become -5 and
  // 5, and 1000 with the unreadable "- 3" becomes 0.10 and 1000.
  const Case cases[] = {
      {"0", "1", "99", "-0,10", "0,10", 1, TSynthesisDisplay::Budget, 99, -0.10, 0.10},
      {"20", "2", "0", "-1,5", "2", 12, TSynthesisDisplay::Deviation, 0, -1.5, 2},
      {"999", "7", "50", "abc", "", 12, TSynthesisDisplay::Realised, 1, -0.10, 0.10},
      {"-3", "x", "-1", "5", "-5", 1, TSynthesisDisplay::Realised, 1, -5, 5},
      {"4", "0", "3", "1 000,00", "- 3", 4, TSynthesisDisplay::Realised, 3, 0.10, 1000},
  };
  for (const Case& c : cases) {
    platform::ProfileWriteText("Setup", "nMonth", c.n_month);
    platform::ProfileWriteText("Setup", "Budget", c.display);
    platform::ProfileWriteText("Setup", "StatControlDisplay", c.currency);
    platform::ProfileWriteText("Setup", "BorneInfEcart", c.lower);
    platform::ProfileWriteText("Setup", "BorneSupEcart", c.upper);
    const TSynthesisSettings s = TSynthesisSettings::Load();
    EXPECT_EQ(s.months, c.months) << c.n_month;
    EXPECT_EQ(s.display, c.shown) << c.display;
    EXPECT_EQ(s.currency_index, c.index) << c.currency;
    EXPECT_DOUBLE_EQ(s.lower_bound, c.low) << c.lower;
    EXPECT_DOUBLE_EQ(s.upper_bound, c.high) << c.upper;
  }
  // Index 1, the euro, is the fallback seen above.
  EXPECT_EQ(DisplayCurrencies()[0].code, "FRF");
  EXPECT_EQ(DisplayCurrencies()[1].code, "EUR");
  EXPECT_EQ(DisplayCurrencies().size(), 13u);
}

TEST_F(SynthesisTableTest, AccountsAreChosenByTheActiveAccountsCurrency) {
  TAccountRecord& euros = AddAccount("Euros");
  TAccountRecord& marks = AddAccount("Marks", "DEM", false);
  TAccountRecord& dollars = AddAccount("Dollars", "USD");
  TAccountRecord& dollars2 = AddAccount("Dollars 2", "USD", false);
  // Only the in-memory flag changes; Marks' stored synthesis flag stays 0.
  State().SetIncluded(marks, true);  // chosen earlier in mode 6, in memory only

  // From a euro-zone account: the euro-zone accounts take their stored flags,
  // the others are excluded and saved so; 99 becomes the account's currency.
  EXPECT_EQ(ChooseAccountsByCurrency(*db_, State(), marks, kActiveAccountCurrency),
            *DisplayCurrencyIndex("DEM"));
  EXPECT_TRUE(State().Included(euros));
  EXPECT_FALSE(State().Included(marks));
  EXPECT_FALSE(State().Included(dollars));
  // The dollar account's stored flag is written as 0, and the profile's currency choice now reads
  // 2.
  EXPECT_EQ(dollars.synthesis, 0);
  EXPECT_EQ(platform::ProfileReadInt("Setup", "StatControlDisplay", -1), 2);
  // An index other than 99 comes back as given.
  EXPECT_EQ(ChooseAccountsByCurrency(*db_, State(), euros, 0), 0);

  // From a dollar account: 99, the euro-zone accounts excluded and saved so.
  dollars.synthesis = 1;
  // From a dollar account the result is 99 whatever index was passed. Dollars, whose stored flag
  // was just set to 1, is included. Dollars 2 stays excluded by its stored 0, and the profile
  // saves 99.
  EXPECT_EQ(ChooseAccountsByCurrency(*db_, State(), dollars2, 1), kActiveAccountCurrency);
  EXPECT_FALSE(State().Included(euros));
  EXPECT_EQ(euros.synthesis, 0);
  EXPECT_TRUE(State().Included(dollars));
  EXPECT_FALSE(State().Included(dollars2));
  EXPECT_EQ(platform::ProfileReadInt("Setup", "StatControlDisplay", -1), 99);
}

}  // namespace
}  // namespace ledgora
