// Mode 6 in the real main window: reached from the category pane, from a
// row of the synthesis and by its own command; sorting by a header click,
// the category column, the filter, the account choice in memory, and
// "Ecr&an précédent" back to the mode it came from.
//
// LEDGORA_SCREENSHOT=folder also saves the window (movements-category.png,
// movements-all.png).
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QTest>

#include "analysis/synthesis_settings.h"
#include "app/command_table.h"
#include "app/list/side_panes.h"
#include "app/movements/recap_stat_wnd.h"
#include "app/side_views.h"
#include "app/synthesis/analysis_pane.h"
#include "app/synthesis/stat_list_box.h"
#include "app/test_app_env.h"
#include "operations/classification.h"
#include "platform/clock.h"
#include "platform/configuration.h"
#include "storage/database.h"

namespace ledgora::app::testing {
namespace {

class MovementsModeTest : public TAppTest {
 protected:
  // The fixture book ends in December 2025: its months are in the window.
  platform::TPinnedToday today_{platform::TCalendarDay{15, 1, 2026}};
  // Every test starts from mode 1: the tests that come back with "Ecr&an précédent" expect
  // kModeOperations, so a fresh start in any other mode stops the test here.
  void StartShown() {
    Start(MakeFixtureBook());
    Frame().resize(1400, 800);
    Frame().show();
    ASSERT_EQ(Frame().Mode(), kModeOperations);
  }
  template <class W>
  W* Window() {
    // Null when the main pane is not an analysis pane or its window is of another type, which each
    // caller checks with ASSERT_NE before going on.
    auto* pane = dynamic_cast<CAnalysisPane*>(Frame().MainPane());
    return pane ? dynamic_cast<W*>(&pane->Window()) : nullptr;
  }
  TDatabase& Book() { return *app_->Document().Book(); }
  // Events are processed until the frame reports the mode, so a mode switch made through queued
  // events is seen; the result goes to an ASSERT_TRUE.
  bool WaitForMode(int mode) {
    return ProcessUntil([&] { return Frame().Mode() == mode; });
  }
  // A sub-category with operations, by the synthesis of the whole book.
  TCategoryRecord* UsedCategory() {
    // Accounts and their operations are scanned in book order and the first match is returned;
    // only normal operations count, and a non-zero parent keeps only sub-categories, which the
    // third test needs to build its "parent:name" path.
    for (TAccountRecord& a : Book().Accounts().Records<TAccountRecord>()) {
      for (TOperationRecord& op : a.Operations().Records<TOperationRecord>()) {
        if (op.kind == kOpNormal && op.category != 0) {
          TCategoryRecord* c = Book().FindCategory(op.category);
          if (c && c->parent != 0) return c;
        }
      }
    }
    return nullptr;
  }
  void Shot(const char* name) {
    // Nothing is saved unless the variable is set and non-empty; the folder is created first, and
    // pending events are processed so the grab shows the latest layout.
    if (const auto folder = platform::GetEnvironment("LEDGORA_SCREENSHOT");
        folder && !folder->empty()) {
      QDir().mkpath(QString::fromStdString(*folder));
      QApplication::processEvents();
      Frame().grab().save(QString::fromStdString(*folder) + "/" + name);
    }
  }
};

TEST_F(MovementsModeTest, TheDetailOfACategoryOpensMode6AndComesBack) {
  StartShown();
  TCategoryRecord* category = UsedCategory();
  ASSERT_NE(category, nullptr);
  CCatOpView* pane = nullptr;
  // The category pane is found among the side panes by its type; if more than one matched, the
  // last one would be kept.
  for (CPane* side : Frame().SidePanes()) {
    if (auto* view = dynamic_cast<CCatOpView*>(side)) pane = view;
  }
  ASSERT_NE(pane, nullptr);
  // The category marked in the tree is the one kCmdCategoryDetail opens, so the mode is awaited
  // right after the command.
  ASSERT_TRUE(pane->Tree().SetCurrentCategory(category->id));
  Frame().RunCommand(kCmdCategoryDetail);
  ASSERT_TRUE(WaitForMode(kModeMovements));
  auto* wnd = Window<CRecapStatWnd>();
  ASSERT_NE(wnd, nullptr);
  const std::string text = CategoryText(Book(), category->id);
  EXPECT_EQ(wnd->TitleLabel()->text().toStdString(),
            "Mouvements liés à la catégorie [" + text + "]");
  EXPECT_EQ(wnd->SelectionLabel()->text().toStdString(), text + " - Tous projets");
  ASSERT_GT(wnd->Tree()->topLevelItemCount(), 0);
  // Column 2 is "Catégorie" in the header order, so every row of the detail must carry the opened
  // category's text.
  for (int i = 0; i < wnd->Tree()->topLevelItemCount(); ++i) {
    EXPECT_EQ(wnd->Tree()->topLevelItem(i)->text(2).toStdString(), text);
  }
  EXPECT_TRUE(wnd->TotalLabel()->text().startsWith("Total : "));
  // The movements toolbar shows the same text as the selection line.
  EXPECT_EQ(Frame().ToolbarOf(kMenuMovements)->findChild<QLabel*>("title")->text(),
            wnd->SelectionLabel()->text());
  Shot("movements-category.png");
  Frame().RunCommand(kCmdPreviousScreen);
  EXPECT_EQ(Frame().Mode(), kModeOperations);
}

TEST_F(MovementsModeTest, SortingColumnsFilterAndAccounts) {
  StartShown();
  Frame().RunCommand(kCmdModeMovements);
  auto* wnd = Window<CRecapStatWnd>();
  ASSERT_NE(wnd, nullptr);
  EXPECT_EQ(wnd->TitleLabel()->text(), "Liste des mouvements multi-comptes (toutes catégories)");
  // The unfiltered row count is the reference: the filter must lower it and switching the filter
  // off must restore it.
  const int all = wnd->Tree()->topLevelItemCount();
  ASSERT_GT(all, 2);

  // "Montant" twice: descending.
  const int amount = static_cast<int>(TMovementColumn::Amount);
  // Emitting sectionClicked twice stands for two clicks on "Montant": the first sorts one way, the
  // second turns the direction around.
  wnd->Tree()->header()->sectionClicked(amount);
  wnd->Tree()->header()->sectionClicked(amount);
  // The sort is saved in the "Setup" section as key 3 with direction 0; the default of -1 would
  // show that a key was not written.
  EXPECT_EQ(platform::ProfileReadInt("Setup", "TriRecapCat", -1), 3);
  EXPECT_EQ(platform::ProfileReadInt("Setup", "ModeTriRecapCat", -1), 0);
  const auto& rows = wnd->List().Rows();
  // Each amount is at least the next one, which checks the descending order over the whole list.
  for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_GE(rows[i - 1].amount, rows[i].amount);
  // "P" does not sort.
  wnd->ClickHeader(static_cast<int>(TMovementColumn::Pointed));
  EXPECT_EQ(wnd->Settings().sort, TMovementSortKey::Amount);

  // The category column hidden: the label column says it carries both.
  Frame().RunCommand(kCmdMovementsHideCategory);
  EXPECT_TRUE(wnd->Tree()->isColumnHidden(static_cast<int>(TMovementColumn::Category)));
  // Column 4 is "Libellé" in the header order; it is renamed while the category column is hidden.
  EXPECT_EQ(wnd->Tree()->headerItem()->text(4), "Catégorie/Libellé");
  EXPECT_EQ(platform::ProfileReadInt("Setup", "ShowCatColRecapCat", -1), 0);
  // The actions take their check marks from CommandChecked only when the commands are updated.
  Frame().UpdateCommands();
  EXPECT_TRUE(Frame().Action(kCmdMovementsHideCategory)->isChecked());

  // The filter: only a last date.
  const KDate last = wnd->List().Rows().back().op->date;
  // The runner stands in for the dialog: it ignores the current texts and returns a fresh set
  // holding only the upper date, so every other field keeps its default.
  wnd->SetFilterRunner([&](const TGeneralFilterTexts&) {
    TGeneralFilterTexts texts;
    texts.date_sup = last.Format();
    return std::optional<TGeneralFilterTexts>(texts);
  });
  Frame().RunCommand(kCmdViewFilters);
  // The description starts with the upper date bound, then "tous montants" because no amount was
  // given.
  EXPECT_TRUE(wnd->DescriptionLabel()->text().startsWith(
      QString::fromStdString("Jusqu'au " + last.Format() + ", tous montants - ")));
  EXPECT_EQ(platform::ProfileReadText("Setup", "DateSupRecapCat", ""), last.Format());
  EXPECT_LT(wnd->Tree()->topLevelItemCount(), all);
  // kCmdViewFilterOn switches the filter; after the dialog turned it on, one more run turns it off
  // and every row comes back.
  Frame().RunCommand(kCmdViewFilterOn);  // off again
  EXPECT_EQ(wnd->Tree()->topLevelItemCount(), all);
  Shot("movements-all.png");

  // The "Comptes" popup leaves an account out, in memory only.
  TAccountRecord* account = wnd->List().Rows().front().account;
  const std::uint16_t stored = account->synthesis;
  // Choosing the account through the frame leaves it out in the analysis state only: its stored
  // synthesis field keeps its value, and the rebuilt list no longer shows it.
  Frame().SelectAccount(account);
  EXPECT_FALSE(TAnalysisState::Of(Book()).Included(*account));
  EXPECT_EQ(account->synthesis, stored);
  for (const TMovementRow& row : wnd->List().Rows()) EXPECT_NE(row.account, account);
}

TEST_F(MovementsModeTest, TheDetailOfASynthesisRowComesBackToTheSynthesis) {
  StartShown();
  Frame().RunCommand(kCmdModeBudget);
  auto* box = Window<TStatListBox>();
  ASSERT_NE(box, nullptr);
  TCategoryRecord* category = UsedCategory();
  ASSERT_NE(category, nullptr);
  // The synthesis rows are found by the parent's category text, a colon and the sub-category's
  // name.
  const std::string path = CategoryText(Book(), category->parent) + ":" + category->name;
  ASSERT_TRUE(box->SelectRow(path));
  // The detail command is enabled only once a row of the synthesis is selected.
  ASSERT_TRUE(Frame().IsCommandEnabled(kCmdCategoryDetail));
  Frame().RunCommand(kCmdCategoryDetail);
  ASSERT_TRUE(WaitForMode(kModeMovements));
  auto* wnd = Window<CRecapStatWnd>();
  ASSERT_NE(wnd, nullptr);
  // The window opened on the category of the selected row.
  EXPECT_EQ(wnd->Selection().opened_category, category->id);
  Frame().RunCommand(kCmdPreviousScreen);
  // "Ecr&an précédent" goes back to the budget mode this window was entered from, not to mode 1.
  EXPECT_EQ(Frame().Mode(), kModeBudget);
}

}  // namespace
}  // namespace ledgora::app::testing
