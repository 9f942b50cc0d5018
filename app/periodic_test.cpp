// Periodic operations in the program: "Pério&dicité..." on a row of the
// list through the main window, and the occurrences proposed when the book
// is opened.
#include <QApplication>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

#include "app/command_table.h"
#include "app/list/account_list_box.h"
#include "app/list/account_list_model.h"
#include "app/list/periodicity_dialog.h"
#include "app/operation_panes.h"
#include "app/test_app_env.h"
#include "operations/operation_edits.h"
#include "operations/operations_hooks.h"
#include "operations/periodic_rules.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "storage/book_profile.h"
#include "storage/database.h"

namespace ledgora::app::testing {
namespace {

class PeriodicAppTest : public TAppTest {
 protected:
  // EXPECT_NE rather than ASSERT_NE, because gtest's ASSERT macros can only be used in functions
  // returning void.
  CAccountListPane& ListPane() {
    auto* pane = dynamic_cast<CAccountListPane*>(Frame().MainPane());
    EXPECT_NE(pane, nullptr);
    return *pane;
  }
};

TEST_F(PeriodicAppTest, TheDialogSetsAChainOnTheSelectedRow) {
  Start(MakeFixtureBook());
  CMainFrame& frame = Frame();
  TAccountListBox& box = ListPane().Box();
  // A row that is not periodic yet.
  int row = -1;
  // The loop stops at the first row that holds a normal operation without a chain.
  for (std::size_t i = 0; i < box.List().RowCount() && row < 0; ++i) {
    const TOperationRecord* op = box.List().OperationAt(i);
    if (op && op->periodic == 0 && op->kind == kOpNormal) row = static_cast<int>(i);
  }
  ASSERT_GE(row, 0);
  box.SelectRow(row);
  TOperationRecord& op = *box.List().OperationAt(static_cast<std::size_t>(row));
  // Commands are updated first, so the enabled state read next reflects the selected row.
  frame.UpdateCommands();
  ASSERT_TRUE(frame.IsCommandEnabled(kCmdPeriodicity));

  bool seen = false;
  // RunCommand does not return while the dialog is open, so a zero-delay timer runs the checks
  // inside the dialog's loop, and accept() closes it so the command can finish.
  QTimer::singleShot(0, [&] {
    TPeriodicityDialog* d = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* p = qobject_cast<TPeriodicityDialog*>(w); p && p->isVisible()) d = p;
    }
    ASSERT_NE(d, nullptr);
    seen = true;
    EXPECT_EQ(d->windowTitle().toStdString(), "Périodicité de l'opération");
    // Nine frequencies: row 0 "Unique" and row 8 "Personnalisée"; the count and the units are
    // enabled only once the custom frequency is chosen.
    ASSERT_EQ(d->Frequencies()->count(), 9);
    EXPECT_EQ(d->Frequencies()->currentRow(), 0);  // "Unique": no chain yet
    EXPECT_EQ(d->Frequencies()->item(8)->text().toStdString(), "Personnalisée");
    EXPECT_FALSE(d->Count()->isEnabled());
    EXPECT_FALSE(d->Unit(1)->isEnabled());
    d->Frequencies()->setCurrentRow(kFrequencyCustom);
    EXPECT_TRUE(d->Count()->isEnabled());
    EXPECT_TRUE(d->Unit(3)->isEnabled());
    EXPECT_EQ(d->Unit(1)->text().toStdString(), "&Semaine(s)");
    // A count of 2 with unit 1 ("&Semaine(s)") gives every two weeks, which is then read back as
    // custom_count 2 and kUnitWeeks.
    d->Count()->setValue(2);
    d->Unit(1)->click();
    d->accept();
  });
  frame.RunCommand(kCmdPeriodicity);
  ASSERT_TRUE(seen);

  TDatabase& db = *app_->Document().Book();
  const std::unique_ptr<TPeriodicRecord> schedule = db.ReadSchedule(op);
  ASSERT_TRUE(schedule);
  EXPECT_EQ(schedule->frequency, kFrequencyCustom);
  EXPECT_EQ(schedule->custom_count, 2);
  EXPECT_EQ(schedule->custom_unit, kUnitWeeks);
  EXPECT_EQ(schedule->date, op.date);
  // The list draws the mark on the row at once.
  const QModelIndex index = box.Model().index(row, 0);
  EXPECT_TRUE(box.Model().data(index, TAccountListModel::PeriodicRole).toBool());

  // Opened again, the dialog shows the chain; "Unique" removes it.
  QTimer::singleShot(0, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* d = qobject_cast<TPeriodicityDialog*>(w); d && d->isVisible()) {
        EXPECT_EQ(d->Choice(), (TPeriodicChoice{kFrequencyCustom, kUnitWeeks, 2}));
        d->Frequencies()->setCurrentRow(kFrequencyUnique);
        d->accept();
      }
    }
  });
  frame.RunCommand(kCmdPeriodicity);
  EXPECT_EQ(op.periodic, 0u);
  EXPECT_FALSE(box.Model().data(index, TAccountListModel::PeriodicRole).toBool());
}

TEST_F(PeriodicAppTest, TheOpeningProposesTheDueOccurrence) {
  const std::string book = MakeFixtureBook();
  // A monthly chain on the last operation of the first account.
  KDate last;
  {
    // The book is prepared in a database of its own, which is closed before the application starts
    // on the same file.
    TOperationsHooks hooks;
    TDatabase db(book, port_);
    db.SetHooks(&hooks);
    db.Open(false);
    TAccountRecord& account = db.Accounts().Head()->As<TAccountRecord>();
    ASSERT_NE(account.Operations().Tail(), nullptr);
    TOperationRecord& op = account.Operations().Tail()->As<TOperationRecord>();
    op.label = "ABONNEMENT";
    db.ModifyOperation(op);
    // A monthly chain with a count of 1.
    SetPeriodicity(db, op, {kFrequencyMonthly, 0, 1});
    last = op.date;
    ASSERT_TRUE(db.Close());
    RemoveInUseMarker(book);
  }
  // Opened three weeks later: the next month's occurrence is within five days.
  KDate today = last;
  // today is one month after the last date, minus three days: for example, last 10 March gives 10
  // April and then 7 April, three days before the next occurrence on 10 April.
  today.AddMonths(1);
  today.SetDayNumber(today.DayNumber() - 3);
  // The pinned day is replaced before Start, so the opening sees the computed date.
  today_.reset();
  today_.emplace(platform::TCalendarDay{today.Day(), today.Month(), today.Year()});
  // The answer Yes to the question creates the occurrence.
  port_.Answer(TButton::Yes);
  Start(book);
  ASSERT_TRUE(app_->Document().HasOpenBook());
  KDate next = last;
  next.AddMonths(1);
  std::size_t asked = 0;
  // The question is asked exactly once, with the next date in standard format followed by the
  // label.
  for (const TMessage& m : port_.messages) {
    if (m.text.find("Désirez-vous créer l'opération périodique suivante ?") != std::string::npos) {
      ++asked;
      EXPECT_NE(m.text.find("Opération à créer :\n" + next.Format(KD_STANDARD) + "  ABONNEMENT"),
                std::string::npos)
          << m.text;
    }
  }
  EXPECT_EQ(asked, 1u);
  TDatabase& db = *app_->Document().Book();
  TAccountRecord& account = db.Accounts().Head()->As<TAccountRecord>();
  // After the creation the account's last operation is the chain model, moved on to the next date
  // and not pointed.
  TOperationRecord& model = account.Operations().Tail()->As<TOperationRecord>();
  EXPECT_EQ(model.label, "ABONNEMENT");
  EXPECT_EQ(model.date, next);
  EXPECT_TRUE(IsChainModel(model));
  EXPECT_EQ(model.pointing, kNotPointed);
}

// LEDGORA_SCREENSHOT=folder: the dialog on a row, "Personnalisée" chosen.
TEST_F(PeriodicAppTest, Picture) {
  const auto folder = platform::GetEnvironment("LEDGORA_SCREENSHOT");
  // Without a folder the test is skipped rather than failed.
  if (!folder || folder->empty()) GTEST_SKIP() << "LEDGORA_SCREENSHOT not set";
  Start(MakeFixtureBook());
  TAccountListBox& box = ListPane().Box();
  box.SelectRow(0);
  // The dialog is built directly instead of through the command, so it is not modal and the test
  // keeps control; it is shown and events are processed before the grab.
  TPeriodicityDialog dialog(box.Commands(), 0, port_, &Frame());
  dialog.Frequencies()->setCurrentRow(kFrequencyCustom);
  dialog.Count()->setValue(2);
  dialog.Unit(1)->setChecked(true);
  dialog.show();
  QCoreApplication::processEvents();
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(*folder + "/periodicity.png")));
}

}  // namespace
}  // namespace ledgora::app::testing
