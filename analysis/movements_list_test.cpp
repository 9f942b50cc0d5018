/*
 * Builds the movements list over a fixed book and checks its rows, texts and totals. The book
 * holds three categories (Essence under Auto), a project, an account each in euros, francs and
 * dollars, and an account that is not included. The tests cover the sort order chosen by header
 * clicks and read back from the profile, each form of the filter and its description, inclusion
 * held only in memory, and the fallback for settings stored out of range.
 */
#include "analysis/movements_list.h"

#include "analysis/synthesis_test_fixture.h"
#include "platform/configuration.h"

namespace ledgora {
namespace {

using testing::TAnalysisTest;

class MovementsListTest : public TAnalysisTest {
 protected:
  void SetUp() override {
    TAnalysisTest::SetUp();
    rent_ = &AddCategory("Loyer", true);
    car_ = &AddCategory("Auto", true);
    fuel_ = &AddCategory("Essence", true, car_);
    holiday_ = &AddProject("Vacances");
    TAccountRecord& current = AddAccount("Courant");
    TAccountRecord& francs = AddAccount("Ancien", "FRF");
    TAccountRecord& dollars = AddAccount("Dollars", "USD");
    // Added as not included, so its operations stay out of the list by default.
    AddAccount("Exclu", "EUR", false);
    AddOp(current, "05/01/2025", -500, rent_->id, "LOYER JANVIER");
    AddOp(current, "06/02/2025", -40, fuel_->id, "station", kOpNormal, holiday_->id);
    // A -100 split in the project Vacances, with 70 for Essence and 30 for Loyer.
    AddSplit(current, "07/02/2025", -100, {{fuel_->id, 70}, {rent_->id, 30}}, holiday_->id);
    // -655.96 francs convert to -100 euros.
    AddOp(francs, "03/01/2025", -655.96, rent_->id, "loyer en francs");
    // No category and no conversion from dollars: the row shows "Divers" and has no counter-value.
    AddOp(dollars, "04/01/2025", -7, 0, "café");
  }
  std::vector<std::string> Labels(const TMovementsList& list) {
    std::vector<std::string> out;
    for (const TMovementRow& row : list.Rows()) out.push_back(row.label);
    return out;
  }
  TMovementsList Build(const TMovementsSelection& selection, const TMovementsSettings& settings) {
    TMovementsList list;
    list.Build(*db_, State(), selection, settings);
    return list;
  }
  TCategoryRecord* rent_ = nullptr;
  TCategoryRecord* car_ = nullptr;
  TCategoryRecord* fuel_ = nullptr;
  TProjectRecord* holiday_ = nullptr;
};

TEST_F(MovementsListTest, EveryIncludedMovementWithSplitLinesAndCounterValues) {
  TMovementsSettings settings = TMovementsSettings::Load();
  EXPECT_EQ(settings.sort, TMovementSortKey::Account);  // the default
  settings.sort = TMovementSortKey::Date;
  // By date ascending; the split's two lines share a date and keep their line order.
  TMovementsList list = Build({}, settings);
  // The split gives its two lines.
  EXPECT_EQ(Labels(list), (std::vector<std::string>{"loyer en francs", "café", "LOYER JANVIER",
                                                    "station", "ventilée", "ventilée"}));
  // Row 4 is the Essence line: the split's negative sign applied to 70.
  EXPECT_DOUBLE_EQ(list.Rows()[4].amount, -70);
  EXPECT_EQ(list.CategoryText(list.Rows()[4]), "Auto : Essence");
  EXPECT_EQ(list.CategoryText(list.Rows()[1]), "Divers");
  EXPECT_EQ(list.ProjectText(list.Rows()[3]), "Vacances");
  EXPECT_DOUBLE_EQ(*list.Rows()[0].counter_value, -100);
  EXPECT_FALSE(list.Rows()[1].counter_value.has_value());
  EXPECT_EQ(list.Title(), "Liste des mouvements multi-comptes (toutes catégories)");
  EXPECT_EQ(list.SelectionText(), "Toutes les catégories - Tous projets");
  EXPECT_EQ(list.Description(), "Toutes dates, tous montants - 6 opérations");
  // The dollar row is the one amount left out of the -740.
  EXPECT_EQ(list.TotalText(), "Total : -740,00 EUR (sans 1 montant non convertible)");

  TMovementsSelection one;
  one.opened_category = fuel_->id;
  one.categories = {fuel_->id};
  one.project = holiday_->id;
  // The single Essence selection in the project keeps the station and the Essence line: -40 - 70 =
  // -110.
  list = Build(one, settings);
  EXPECT_EQ(Labels(list), (std::vector<std::string>{"station", "ventilée"}));
  EXPECT_EQ(list.Title(), "Mouvements liés à la catégorie [Auto : Essence]");
  EXPECT_EQ(list.SelectionText(), "Auto : Essence - Vacances");
  EXPECT_EQ(list.TotalText(), "Total : -110,00 EUR");

  TMovementsSelection several;
  several.categories = {fuel_->id, rent_->id};
  list = Build(several, settings);
  // Every row except the uncategorised one in dollars.
  EXPECT_EQ(list.Rows().size(), 5u);
  EXPECT_EQ(list.Title(), "Liste des mouvements multi-comptes (multi-catégories)");
  EXPECT_EQ(list.SelectionText(), "Catégories multiples - Tous projets");
}

TEST_F(MovementsListTest, HeaderClicksSortAndAreRemembered) {
  TMovementsSettings settings = TMovementsSettings::Load();
  EXPECT_TRUE(settings.ClickColumn(TMovementColumn::Amount));
  EXPECT_TRUE(settings.ascending);
  EXPECT_TRUE(settings.ClickColumn(TMovementColumn::Amount));
  EXPECT_FALSE(settings.ascending);
  // Columns that do not sort return false and leave the sort as it was.
  EXPECT_FALSE(settings.ClickColumn(TMovementColumn::Pointed));
  EXPECT_FALSE(settings.ClickColumn(TMovementColumn::CounterValue));
  // The last sortable click left Amount (3) in descending order (0).
  EXPECT_EQ(platform::ProfileReadInt("Setup", "TriRecapCat", -1), 3);
  EXPECT_EQ(platform::ProfileReadInt("Setup", "ModeTriRecapCat", -1), 0);
  // A fresh Load reads that order back: from -7 down to -655.96.
  TMovementsList list = Build({}, TMovementsSettings::Load());
  EXPECT_EQ(Labels(list), (std::vector<std::string>{"café", "ventilée", "station", "ventilée",
                                                    "LOYER JANVIER", "loyer en francs"}));
  EXPECT_DOUBLE_EQ(list.Rows()[0].amount, -7);

  // Account is a new key, so the order is ascending: Ancien first and Dollars last.
  settings.ClickColumn(TMovementColumn::Account);
  list.Sort(settings);
  EXPECT_EQ(list.Rows().front().account->name, "Ancien");
  EXPECT_EQ(list.Rows().back().account->name, "Dollars");
  // Category ascending: the two "Auto : Essence" rows first, "Divers" third, the three "Loyer"
  // rows last.
  settings.ClickColumn(TMovementColumn::Category);
  list.Sort(settings);
  EXPECT_EQ(list.CategoryText(list.Rows().front()), "Auto : Essence");
  EXPECT_EQ(list.CategoryText(list.Rows()[2]), "Divers");
  EXPECT_EQ(list.CategoryText(list.Rows().back()), "Loyer");
}

TEST_F(MovementsListTest, FilterAndItsDescription) {
  struct Case {
    TGeneralFilterTexts texts;
    const char* description;
    std::size_t rows;
  };
  // In the January case only the 7 dollars remain: -655.96 and -500 fall below -100 in their own
  // currencies.
  const Case cases[] = {
      {{"", "04/01/2025", "", "", ""}, "Jusqu'au 04/01/2025, tous montants - 2 opérations", 2},
      {{"05/01/2025", "", "", "", ""}, "Depuis le 05/01/2025, tous montants - 4 opérations", 4},
      {{"01/01/2025", "31/01/2025", "-100", "", ""},
       "Entre le 01/01/2025 et le 31/01/2025, montants supérieurs à -100,00 - 1 opération", 1},
      {{"", "", "", "-50", ""}, ", montants inférieurs à -50,00 - 3 opérations", 3},
      {{"", "", "-100", "-30", ""}, ", montants entre -100,00 et -30,00 - 3 opérations", 3},
      {{"", "", "", "", "LOYER"}, ", tous montants - 2 opérations", 2},
  };
  for (const Case& c : cases) {
    TMovementsSettings settings;
    settings.filter = TGeneralFilter::FromTexts(c.texts, true);
    TMovementsList list = Build({}, settings);
    EXPECT_EQ(list.Rows().size(), c.rows) << c.description;
    // Only a part of the description is checked, since a case without dates still begins with
    // "Toutes dates".
    EXPECT_NE(list.Description().find(c.description), std::string::npos) << list.Description();
  }
  // An inactive filter leaves everything and says so.
  TMovementsSettings off;
  // The same upper date, but with the filter inactive.
  off.filter = TGeneralFilter::FromTexts({"", "04/01/2025", "", "", ""}, false);
  EXPECT_EQ(Build({}, off).Description(), "Toutes dates, tous montants - 6 opérations");
}

TEST_F(MovementsListTest, InclusionInMemoryOnlyAndSettingsOutOfRange) {
  // Exclu is the last account added in SetUp.
  TAccountRecord& excluded = db_->Accounts().Tail()->As<TAccountRecord>();
  ASSERT_EQ(excluded.name, "Exclu");
  AddOp(excluded, "08/02/2025", -1, 0, "hors");
  EXPECT_EQ(Build({}, TMovementsSettings::Load()).Rows().size(), 6u);
  State().SetIncluded(excluded, true);
  // Once included through the state, its operation is listed as a seventh row.
  EXPECT_EQ(Build({}, TMovementsSettings::Load()).Rows().size(), 7u);
  // The inclusion changes nothing in the account record.
  EXPECT_EQ(excluded.synthesis, 0);

  // A sort key past 5 and a currency index past the list fall back to their defaults; a stored 0
  // is kept.
  platform::ProfileWriteInt("Setup", "TriRecapCat", 9);
  platform::ProfileWriteInt("Setup", "RecapCatDisplay", 40);
  platform::ProfileWriteInt("Setup", "ShowCatColRecapCat", 0);
  const TMovementsSettings s = TMovementsSettings::Load();
  EXPECT_EQ(s.sort, TMovementSortKey::Account);
  EXPECT_EQ(s.CurrencyCode(), "EUR");
  EXPECT_FALSE(s.show_category);
}

}  // namespace
}  // namespace ledgora
