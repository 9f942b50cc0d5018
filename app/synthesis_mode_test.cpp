// Mode 2 in the real main window: the synthesis table with its displays,
// its title in the toolbar, the budget typed through the commands, the
// account choice, and the way to mode 6 from a row.
//
// LEDGORA_SCREENSHOT=folder also saves the window in each display
// (synthesis-realised.png, synthesis-budget.png, synthesis-deviation.png).
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QToolBar>

#include "analysis/synthesis_settings.h"
#include "app/command_table.h"
#include "app/list/account_list_box.h"
#include "app/operation_panes.h"
#include "app/synthesis/analysis_pane.h"
#include "app/synthesis/stat_list_box.h"
#include "app/test_app_env.h"
#include "foundation/amount.h"
#include "platform/clock.h"
#include "platform/configuration.h"
#include "storage/database.h"

namespace ledgora::app::testing {
namespace {

class SynthesisModeTest : public TAppTest {
 protected:
  // The fixture book's months end with November 2025: the last slot.
  platform::TPinnedToday today_{platform::TCalendarDay{15, 12, 2025}};
  void StartInMode2() {
    Start(MakeFixtureBook());
    Frame().resize(1500, 800);
    Frame().show();
    ASSERT_EQ(Frame().Mode(), kModeOperations);
    Frame().RunCommand(kCmdModeBudget);
    ASSERT_EQ(Frame().Mode(), kModeBudget);
    ASSERT_NE(Box(), nullptr);
  }
  TStatListBox* Box() {
    auto* pane = dynamic_cast<CAnalysisPane*>(Frame().MainPane());
    return pane ? dynamic_cast<TStatListBox*>(&pane->Window()) : nullptr;
  }
  TDatabase& Book() { return *app_->Document().Book(); }
  QString ToolbarTitle() {
    return Frame().ToolbarOf(kMenuBudget)->findChild<QLabel*>("title")->text();
  }
  // A sub-category of a debit category that has operations in the window.
  const TSynthesisRow* SpentRow() {
    for (const TSynthesisRow& row : Box()->Table().Rows()) {
      if (row.kind == kRowSubCategory && row.debit && row.realised[11] < 0) return &row;
    }
    return nullptr;
  }
  void Shot(const char* name) {
    if (const auto folder = platform::GetEnvironment("LEDGORA_SCREENSHOT");
        folder && !folder->empty()) {
      QDir().mkpath(QString::fromStdString(*folder));
      QApplication::processEvents();
      Frame().grab().save(QString::fromStdString(*folder) + "/" + name);
    }
  }
};

TEST_F(SynthesisModeTest, TheTableItsDisplaysAndItsTitle) {
  StartInMode2();
  TStatListBox& box = *Box();
  const TSynthesisTable& table = box.Table();
  EXPECT_EQ(ToolbarTitle(), "Répartition par catégorie (EUR)");
  EXPECT_TRUE(box.TitleLabel()->text().startsWith("Répartition par catégorie (EUR)"));
  EXPECT_EQ(box.Tree()->headerItem()->text(12), QString::fromStdString(table.SlotHeader(12)));
  EXPECT_EQ(box.Tree()->headerItem()->text(13), "Total");
  // The rows in the table's order, the sub-categories under their category.
  ASSERT_FALSE(table.Rows().empty());
  EXPECT_EQ(box.Tree()->topLevelItem(0)->text(0), "Divers");
  const TSynthesisRow* spent = SpentRow();
  ASSERT_NE(spent, nullptr);
  QTreeWidgetItem* item = box.ItemOf(*spent);
  ASSERT_NE(item, nullptr);
  ASSERT_NE(item->parent(), nullptr);
  EXPECT_EQ(item->text(12), QString::fromStdString(FormatAmount(table.Cell(*spent, 12))));
  Shot("synthesis-realised.png");

  // Budget display: headers without the year; the command writes the
  // amount into the twelve months, negated for a debit category.
  Frame().RunCommand(kCmdDisplayBudget);
  EXPECT_EQ(ToolbarTitle(), "Données du budget (EUR)");
  EXPECT_EQ(platform::ProfileReadInt("Setup", "Budget", -1), 1);
  EXPECT_EQ(box.Tree()->headerItem()->text(1).size(), 3);
  ASSERT_NE(SpentRow(), nullptr);
  const std::string path = table.RowText(*SpentRow());
  ASSERT_TRUE(box.SelectRow(path, 3));
  Frame().UpdateCommands();
  EXPECT_TRUE(Frame().IsCommandEnabled(kCmdBudgetAssign));
  port_.AnswerText(std::string("150"));
  Frame().RunCommand(kCmdBudgetAssign);
  TCategoryRecord* category = box.CurrentRow()->category;
  ASSERT_NE(category, nullptr);
  EXPECT_EQ(table.RowText(*box.CurrentRow()), path);
  for (double month : category->budget) EXPECT_DOUBLE_EQ(month, -150);
  EXPECT_EQ(port_.requests.back().prompt, "&Montant à affecter :");

  // Typing in a cell ("Modifier le mo&ntant"): that month only; the editor
  // opens on the amount as typed.
  ASSERT_TRUE(box.SelectRow(path, 5));
  Frame().RunCommand(kCmdBudgetModify);
  auto* editor = box.Tree()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->text(), "150,00");
  editor->setText("80");
  QTest::keyClick(editor, Qt::Key_Return);
  ASSERT_TRUE(ProcessUntil([&] { return category->budget[table.SlotMonth(5) - 1] == -80; }));
  EXPECT_DOUBLE_EQ(category->budget[table.SlotMonth(6) - 1], -150);
  Shot("synthesis-budget.png");

  // A category with sub-categories takes no amount.
  ASSERT_TRUE(box.SelectRow(path.substr(0, path.find(':'))));
  EXPECT_FALSE(Frame().IsCommandEnabled(kCmdBudgetAssign));

  // Deviation, in francs (Ctrl+F): the title follows, the profile keeps it,
  // and a cell beyond the neutral band is coloured.
  Frame().RunCommand(kCmdDisplayDeviation);
  Frame().RunCommand(kCmdShowFrancs);
  EXPECT_EQ(ToolbarTitle(), "Ecart au budget (FRF)");
  EXPECT_EQ(platform::ProfileReadInt("Setup", "StatControlDisplay", -1), 0);
  const TSynthesisRow* row = nullptr;
  for (const TSynthesisRow& r : box.Table().Rows()) {
    if (box.Table().RowText(r) == path) row = &r;
  }
  ASSERT_NE(row, nullptr);
  const double deviation = box.Table().Cell(*row, 5);
  ASSERT_NE(DeviationColour(deviation, -0.10, 0.10), TDeviationColour::Neutral);
  const QColor expected = deviation < 0 ? QColor(0xC0, 0, 0) : QColor(0, 0x80, 0);
  EXPECT_EQ(box.ItemOf(*row)->foreground(5).color(), expected);
  Shot("synthesis-deviation.png");

  // One month less down to one, then the command is disabled.
  for (int i = 0; i < 12; ++i) Frame().RunCommand(kCmdMonthLess);
  EXPECT_EQ(box.Table().Months(), 1);
  EXPECT_FALSE(Frame().IsCommandEnabled(kCmdMonthLess));
  EXPECT_EQ(platform::ProfileReadInt("Setup", "nMonth", -1), 1);
}

TEST_F(SynthesisModeTest, TheAccountChoiceIsStoredAndTheMonthsMove) {
  StartInMode2();
  TStatListBox& box = *Box();
  TAccountRecord* account = nullptr;
  for (TAccountRecord& a : Book().Accounts().Records<TAccountRecord>()) {
    if (TAnalysisState::Of(Book()).Included(a)) {
      account = &a;
      break;
    }
  }
  ASSERT_NE(account, nullptr);
  const double before = box.Table().Total(box.Table().Rows().back());
  Frame().SelectAccount(account);  // the "Comptes" popup in mode 2
  EXPECT_FALSE(TAnalysisState::Of(Book()).Included(*account));
  EXPECT_EQ(account->synthesis, 0);
  EXPECT_NE(box.Table().Total(box.Table().Rows().back()), before);
  // The side pane shows the account unticked.
  auto* list = Frame().findChild<QListWidget*>("accounts");
  ASSERT_NE(list, nullptr);
  bool unticked = false;
  for (int i = 0; i < list->count(); ++i) {
    if (list->item(i)->data(Qt::UserRole).toUInt() == account->id) {
      unticked = list->item(i)->checkState() == Qt::Unchecked;
    }
  }
  EXPECT_TRUE(unticked);

  const KDate reference = box.Table().Reference();
  Frame().RunCommand(kCmdYearPrevious);
  EXPECT_EQ(box.Table().Reference().Year(), reference.Year() - 1);
  Frame().RunCommand(kCmdMonthNext);
  Frame().RunCommand(kCmdYearNext);
  EXPECT_EQ(box.Table().Reference().Month(), reference.Month() % 12 + 1);
}

TEST_F(SynthesisModeTest, TheProjectFilterActsOnTheSynthesisAndTheList) {
  platform::ProfileWriteInt("Setup", "Filter", 0);  // the list shows every operation
  StartInMode2();
  ASSERT_FALSE(Book().Projects().Empty());
  const TProjectRecord& project = Book().Projects().Head()->As<TProjectRecord>();
  TStatListBox& box = *Box();
  // Two operations of the active account in the window carry the project.
  int given = 0;
  for (TOperationRecord& op : Book().CurrentAccount()->Operations().Records<TOperationRecord>()) {
    if (given < 2 && op.kind == kOpNormal && op.date >= KDate(1, 9, 2025)) {
      op.project = project.id;
      Book().ModifyOperation(op);
      ++given;
    }
  }
  ASSERT_EQ(given, 2);
  box.Rebuild();
  const double all = box.Table().Total(box.Table().Rows().back());
  box.SetChooser([](const QString& title, const QStringList& items) {
    EXPECT_EQ(title, "Choisissez le projet sur lequel filtrer.");
    EXPECT_FALSE(items.isEmpty());
    return std::optional<int>(0);
  });
  Frame().RunCommand(kCmdProjectFilter);
  EXPECT_EQ(TAnalysisState::Of(Book()).project, project.id);
  EXPECT_TRUE(box.TitleLabel()->text().contains(QString::fromStdString(project.label)));
  EXPECT_NE(box.Table().Total(box.Table().Rows().back()), all);

  // The list shows the operations of the project only, until "&Tous les projets".
  Frame().RunCommand(kCmdModeOperations);
  auto* list = dynamic_cast<CAccountListPane*>(Frame().MainPane());
  ASSERT_NE(list, nullptr);
  auto shown = [&] {
    std::size_t count = 0;
    for (std::size_t i = 0; i < list->Box().List().RowCount(); ++i) {
      if (const TOperationRecord* op = list->Box().List().OperationAt(i)) {
        EXPECT_EQ(op->project, project.id);
        ++count;
      }
    }
    return count;
  };
  const std::size_t filtered = shown();
  EXPECT_EQ(filtered, 2u);
  Frame().UpdateCommands();
  EXPECT_TRUE(Frame().Action(kCmdProjectFilter)->isChecked());
  Frame().RunCommand(kCmdProjectAll);
  EXPECT_EQ(TAnalysisState::Of(Book()).project, 0u);
  std::size_t count = 0;
  for (std::size_t i = 0; i < list->Box().List().RowCount(); ++i) {
    if (list->Box().List().OperationAt(i)) ++count;
  }
  EXPECT_GT(count, filtered);
}

}  // namespace
}  // namespace ledgora::app::testing
