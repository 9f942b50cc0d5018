/*
 * Drives the budget functions through the shared analysis fixture. It checks the euro amounts as
 * they were saved, by reopening the working copy, and the franc amounts through the in-memory
 * state. Fixed amounts show the conversion in both directions, the averaging rules of the
 * automatic budget, the confirmation step of the reset, and the title and copy of a month.
 */
#include "analysis/budget_rules.h"

#include <limits>

#include "analysis/synthesis_test_fixture.h"

namespace ledgora {
namespace {

using testing::TAnalysisTest;

class BudgetRulesTest : public TAnalysisTest {
 protected:
  // The budget of a category as the working copy holds it.
  std::array<double, 12> Stored(const std::string& name) {
    // A second database on the working copy, so the check sees what ModifyCategory wrote rather
    // than the in-memory records.
    TScriptedUserPort port;
    TDatabase reopened(db_->WorkingCopyPath(), port);
    reopened.SetDurable(false);
    reopened.Open(false);
    // Top-level categories are searched first, then their sub-categories; the first name that
    // matches wins.
    for (TCategoryRecord& c : reopened.Categories().Records<TCategoryRecord>()) {
      if (c.name == name) return c.budget;
      if (const TRecordList* subs = c.SubCategoriesIfAny()) {
        for (TCategoryRecord& s : subs->Records<TCategoryRecord>()) {
          if (s.name == name) return s.budget;
        }
      }
    }
    // An unknown name fails the test and yields twelve zeros.
    ADD_FAILURE() << "no category " << name;
    return {};
  }
};

TEST_F(BudgetRulesTest, AssignWritesTheTypedCurrencyAndConvertsTheOther) {
  TCategoryRecord& car = AddCategory("Auto", true);
  TCategoryRecord& fuel = AddCategory("Essence", true, &car);
  TCategoryRecord& salary = AddCategory("Salaire", false);

  // A category with sub-categories takes no amount; its sub-categories do.
  EXPECT_FALSE(AssignBudget(*db_, State(), car, 100, false, std::nullopt));
  // Auto has a sub-category, so it is refused above; its sub-category Essence accepts the amount
  // for all twelve months.
  EXPECT_TRUE(AssignBudget(*db_, State(), fuel, 100, false, std::nullopt));
  std::array<double, 12> all;
  all.fill(-100);  // a debit category stores the amount negated
  EXPECT_EQ(Stored("Essence"), all);
  // 100 euros, negated for a debit category, are -655.96 francs in every month; index 6 is July.
  EXPECT_DOUBLE_EQ(State().Francs(fuel)[6], -655.96);

  // One cell, typed in francs: the francs stay as typed.
  EXPECT_TRUE(AssignBudget(*db_, State(), salary, 100, true, 3u));
  EXPECT_DOUBLE_EQ(State().Francs(salary)[2], 100);
  EXPECT_DOUBLE_EQ(Stored("Salaire")[2], 15.24);
  EXPECT_DOUBLE_EQ(Stored("Salaire")[3], 0);
  EXPECT_DOUBLE_EQ(State().Francs(salary)[3], 0);

  // A NaN amount is refused here, and month 13 on the next call; neither writes anything.
  EXPECT_FALSE(AssignBudget(*db_, State(), salary, std::numeric_limits<double>::quiet_NaN(), false,
                            std::nullopt));
  EXPECT_FALSE(AssignBudget(*db_, State(), salary, 1, false, 13u));
  // A euro amount changed elsewhere gives its francs again.
  salary.budget[2] = 10;
  EXPECT_DOUBLE_EQ(State().Francs(salary)[2], 65.60);
}

TEST_F(BudgetRulesTest, AutomaticBudgetAveragesTheYearsThatHadAmounts) {
  TCategoryRecord& rent = AddCategory("Loyer", true);
  TCategoryRecord& food = AddCategory("Courses", true);
  TCategoryRecord& salary = AddCategory("Salaire", false);
  rent.budget[0] = -450;  // January already has a budget
  TAccountRecord& account = AddAccount("Courant");
  TAccountRecord& francs = AddAccount("Francs", "FRF", false);
  TAccountRecord& dollars = AddAccount("Dollars", "USD");
  // January: 2025, 2024 and 2023; February only 2023 and 2025.
  AddOp(account, "05/01/2025", -500, rent.id);
  AddOp(account, "05/01/2024", -400, rent.id);
  AddOp(account, "05/02/2025", -500, rent.id);
  // February 2025 also receives the franc operation below, worth -100 euros, for a 2025 sum of
  // -600.
  AddOp(account, "05/02/2023", -300, rent.id);
  AddOp(account, "05/02/2022", -9999, rent.id);  // more than two years back
  AddOp(francs, "05/02/2025", -655.96, rent.id);  // 100 EUR, counted whatever its inclusion
  AddOp(dollars, "05/03/2025", -70, rent.id);     // not a euro account
  // A transfer is neither Normal nor Split, so it never counts.
  AddOp(account, "05/03/2025", -10, rent.id, "virement", kOpTransferOut);
  // Split lines: a debit line subtracted, a credit line added.
  AddSplit(account, "07/03/2025", -60, {{food.id, 80}, {salary.id, 20}});
  // The queued answer is what the next Ask returns.
  port_.Answer(TButton::Yes);

  EXPECT_TRUE(AutomaticBudget(*db_, State(), port_));
  const std::array<double, 12> rent_budget = Stored("Loyer");
  EXPECT_DOUBLE_EQ(rent_budget[0], -450);             // untouched
  EXPECT_DOUBLE_EQ(rent_budget[1], (-600 - 300) / 2.0);  // 2025 with the francs, and 2023
  EXPECT_DOUBLE_EQ(rent_budget[2], 0);                // only dollars and a transfer
  EXPECT_DOUBLE_EQ(rent_budget[5], 0);                // no history
  EXPECT_DOUBLE_EQ(Stored("Courses")[2], -80);
  EXPECT_DOUBLE_EQ(Stored("Salaire")[2], 20);
  // The francs of the averaged -450 euros, as converted by SaveCategoryBudget.
  EXPECT_DOUBLE_EQ(State().Francs(rent)[1], -2951.81);

  // A No answer returns false before anything is read or written.
  port_.Answer(TButton::No);
  rent.budget[5] = 0;
  EXPECT_FALSE(AutomaticBudget(*db_, State(), port_));
}

TEST_F(BudgetRulesTest, ResetAsksAndClearsBothCurrencies) {
  TCategoryRecord& rent = AddCategory("Loyer", true);
  TCategoryRecord& fuel = AddCategory("Essence", true, &rent);
  // 100 francs typed for a debit sub-category are stored as -15.24 euros.
  ASSERT_TRUE(AssignBudget(*db_, State(), fuel, 100, true, std::nullopt));
  port_.Answer(TButton::No);
  EXPECT_FALSE(ResetBudget(*db_, State(), port_));
  EXPECT_DOUBLE_EQ(Stored("Essence")[0], -15.24);
  // The question that was declined is exactly the reset constant.
  EXPECT_EQ(port_.Log().back().text, kBudgetResetQuestion);
  port_.Answer(TButton::Yes);
  EXPECT_TRUE(ResetBudget(*db_, State(), port_));
  EXPECT_EQ(Stored("Essence"), (std::array<double, 12>{}));
  EXPECT_EQ(State().Francs(fuel), (std::array<double, 12>{}));
}

TEST_F(BudgetRulesTest, CopyMonthTitleAndCopy) {
  struct Case {
    unsigned month;
    const char* title;
  };
  // Both elided months and two months that take "de " are checked, including August.
  for (const Case& c :
       {Case{1, "Choisissez le mois vers lequel copier le budget de Janvier."},
        Case{4, "Choisissez le mois vers lequel copier le budget d'Avril."},
        Case{8, "Choisissez le mois vers lequel copier le budget de Août."},
        Case{10, "Choisissez le mois vers lequel copier le budget d'Octobre."}}) {
    EXPECT_EQ(CopyMonthTitle(c.month), c.title);
  }
  TCategoryRecord& rent = AddCategory("Loyer", true);
  // 100 francs in March for the debit category Loyer, so -100 francs and -15.24 euros.
  ASSERT_TRUE(AssignBudget(*db_, State(), rent, 100, true, 3u));
  EXPECT_TRUE(CopyBudgetMonth(*db_, State(), 3, 7));
  EXPECT_DOUBLE_EQ(Stored("Loyer")[6], -15.24);
  EXPECT_DOUBLE_EQ(State().Francs(rent)[6], -100);
  // Equal months and a month of 0 are refused.
  EXPECT_FALSE(CopyBudgetMonth(*db_, State(), 3, 3));
  EXPECT_FALSE(CopyBudgetMonth(*db_, State(), 0, 3));
}

}  // namespace
}  // namespace ledgora
