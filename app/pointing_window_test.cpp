// Pointing an account in the real main window: "&Pointer le compte..." from
// the menu opens the statement dialog, then the pointing window beside the
// list; Space in the list ticks and the sums follow; a difference shows its
// causes and applying one ticks; "&Terminer" points the rows, "A&journer"
// keeps them for later.
//
// LEDGORA_SCREENSHOT=folder also saves the dialog and the list with the
// window and its causes (pointing_dialog.png, pointing_window.png).
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cerrno>

#include "app/command_table.h"
#include "app/list/account_list_box.h"
#include "app/list/account_list_view.h"
#include "app/operation_panes.h"
#include "app/pointing/pointing_dialog.h"
#include "app/pointing/pointing_window.h"
#include "app/test_app_env.h"
#include "operations/pointing_run.h"
#include "platform/clock.h"
#include "platform/configuration.h"
#include "storage/database.h"
#include "storage/xorvanet.h"

namespace ledgora::app::testing {
namespace {

class PointingWindowTest : public TAppTest {
 protected:
  void SetUp() override {
    TAppTest::SetUp();
    shots_ = platform::GetEnvironment("LEDGORA_SCREENSHOT").value_or("");
  }
  // The program with an account of three operations shown, its window
  // active so that the keys reach the list.
  void StartShown() {
    platform::ProfileWriteInt("Setup", "Filter", 0);
    Start(MakeFixtureBook());
    CMainFrame& frame = Frame();
    frame.resize(1400, 600);
    frame.show();
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    auto a = std::make_unique<TAccountRecord>();
    a->name = "Pointage";
    a->initial_balance = 1000;
    account_ = &Book().AddAccount(std::move(a));
    Add("02/05/2024", -650, "LOYER");
    Add("03/05/2024", 1800, "SALAIRE");
    Add("04/05/2024", -40, "CHEQUE 0012");
    Book().ComputeBalance(*account_);
    Frame().SelectAccount(account_);
    QApplication::processEvents();
    ASSERT_EQ(Book().CurrentAccount(), account_);
  }
  void Add(const char* date, double amount, const char* label) {
    auto op = std::make_unique<TOperationRecord>();
    op->date = KDate::FromText(date, KD_STANDARD);
    op->amount = amount;
    op->label = label;
    Book().AddOperation(*account_, std::move(op));
  }
  TDatabase& Book() { return *app_->Document().Book(); }
  CAccountListPane& Pane() { return *dynamic_cast<CAccountListPane*>(Frame().MainPane()); }
  TAccountListBox& Box() { return Pane().Box(); }
  CPointingWindow& Window() { return Pane().Pointing(); }
  TOperationRecord& Op(const std::string& label) {
    for (TOperationRecord& op : account_->Operations().Records<TOperationRecord>()) {
      if (op.label == label) return op;
    }
    throw std::runtime_error("no operation " + label);
  }
  int RowOf(const std::string& label) {
    return static_cast<int>(*Box().List().RowOf(Op(label).id));
  }
  // "&Pointer le compte..." from the menu, the dialog answered with closing.
  // The dialog's fields as they were shown.
  TStatementInput PointFromMenu(const char* closing, const QString& shot = "pointing_dialog") {
    TStatementInput shown;
    bool seen = false;
    std::function<void()> poll = [&] {
      auto* dialog = qobject_cast<CPointingDialog*>(QApplication::activeModalWidget());
      if (!dialog) {
        QTimer::singleShot(10, poll);
        return;
      }
      seen = true;
      shown = dialog->Input();
      EXPECT_EQ(dialog->windowTitle(), "Pointer un compte");
      EXPECT_FALSE(dialog->PreviousDateField()->isEnabled());
      EXPECT_EQ(dialog->OpeningField()->isEnabled(), dialog->OpeningField()->text() != "*****");
      if (closing) dialog->ClosingField()->setText(closing);
      if (!shots_.empty()) Save(*dialog, shot);
      dialog->accept();
      if (dialog->isVisible()) dialog->reject();  // refused: leave the test
    };
    QTimer::singleShot(0, poll);
    EXPECT_TRUE(Frame().Action(kCmdPointAccount)->isEnabled());
    Frame().Action(kCmdPointAccount)->trigger();
    EXPECT_TRUE(seen);
    // The main window active again, as when the dialog closes under a user.
    Frame().activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&Frame()));
    QApplication::processEvents();
    return shown;
  }
  void Space(int row) {
    Box().SelectRow(row);
    Box().View().setFocus();
    QTest::keyClick(&Box().View(), Qt::Key_Space);
    QApplication::processEvents();
  }
  std::string Text(QLabel* label) { return label->text().toStdString(); }
  void Save(QWidget& w, const QString& name) {
    QDir().mkpath(QString::fromStdString(shots_));
    EXPECT_TRUE(w.grab().save(QString::fromStdString(shots_) + "/" + name + ".png"));
  }

  platform::TPinnedToday today_{platform::TCalendarDay{15, 6, 2024}};
  std::string shots_;
  TAccountRecord* account_ = nullptr;
};

TEST_F(PointingWindowTest, TicksFromTheListAndTheCausesThenFinishes) {
  StartShown();
  EXPECT_FALSE(Window().isVisible());
  const TStatementInput shown = PointFromMenu("2150,00");
  EXPECT_EQ(shown.opening_balance, "1000,00");
  EXPECT_EQ(shown.statement_date, "15/06/2024");
  ASSERT_TRUE(Window().isVisible());
  EXPECT_EQ(Box().List().PointingSession(), Window().Run());
  EXPECT_EQ(Text(Window().DifferenceLabel()), "-1 150,00");
  // LOYER and SALAIRE together explain it.
  ASSERT_EQ(Window().ProposalList()->count(), 1);

  // Space in the list ticks SALAIRE; the list keeps the keyboard.
  Space(RowOf("SALAIRE"));
  EXPECT_EQ(Op("SALAIRE").pointing, kTicked);
  EXPECT_EQ(Text(Window().CreditsLabel()), "1 800,00");
  EXPECT_EQ(Text(Window().DebitsLabel()), "0,00");
  EXPECT_EQ(Text(Window().DifferenceLabel()), "650,00");
  EXPECT_EQ(Box().List().Texts(static_cast<std::size_t>(RowOf("SALAIRE"))).mark,
            TPointingMark::Ticked);
  ASSERT_EQ(Window().ProposalList()->count(), 1);
  EXPECT_EQ(Window().ProposalList()->item(0)->text().toStdString(),
            "L'opération du 02/05/2024 « LOYER » (-650,00) n'est pas cochée.");
  if (!shots_.empty()) Save(Frame(), "pointing_window");

  // A double click applies the cause.
  QListWidget* list = Window().ProposalList();
  QApplication::processEvents();
  const QRect rect = list->visualItemRect(list->item(0));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
  QMouseEvent twice(QEvent::MouseButtonDblClick, rect.center(),
                    list->viewport()->mapToGlobal(rect.center()), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(list->viewport(), &twice);
  QTest::qWait(20);
  EXPECT_EQ(Op("LOYER").pointing, kTicked);
  EXPECT_EQ(Text(Window().DebitsLabel()), "650,00");
  EXPECT_EQ(Text(Window().DifferenceLabel()), "0,00");
  EXPECT_EQ(list->count(), 0);
  EXPECT_TRUE(Box().View().hasFocus());

  port_.Clear();
  Window().FinishButton()->click();
  EXPECT_FALSE(Window().isVisible());
  EXPECT_EQ(Box().List().PointingSession(), nullptr);
  EXPECT_EQ(port_.LastMessage(), "Le compte \"Pointage\" a été pointé.");
  EXPECT_EQ(Op("LOYER").pointing, kPointed);
  EXPECT_EQ(Op("SALAIRE").pointing, kPointed);
  EXPECT_EQ(Op("CHEQUE 0012").pointing, kNotPointed);
  EXPECT_EQ(Box().List().Texts(static_cast<std::size_t>(RowOf("LOYER"))).mark,
            TPointingMark::Pointed);
  EXPECT_EQ(account_->previous_statement_date, KDate(15, 6, 2024));
  // Outside a pointing, Space points at once.
  Space(RowOf("CHEQUE 0012"));
  EXPECT_EQ(Op("CHEQUE 0012").pointing, kPointed);
}

TEST_F(PointingWindowTest, PostponedItResumesWithItsTicks) {
  StartShown();
  PointFromMenu("1000");
  ASSERT_TRUE(Window().isVisible());
  Space(RowOf("CHEQUE 0012"));
  EXPECT_EQ(Text(Window().DebitsLabel()), "40,00");
  // An amount typed over a Ticked operation: the sums follow the refresh.
  Op("CHEQUE 0012").amount = -45;
  Book().ModifyOperation(Op("CHEQUE 0012"));
  Box().List().Notify(kRefreshAfterChange);
  EXPECT_EQ(Text(Window().DebitsLabel()), "45,00");

  port_.Answer(TButton::Ok);
  // "A&journer" by its accelerator (the button clicks after its animation).
  QTest::keyClick(&Box().View(), Qt::Key_J, Qt::AltModifier);
  EXPECT_TRUE(ProcessUntil([&] { return !Window().isVisible(); }));
  EXPECT_TRUE(Box().View().hasFocus());
  EXPECT_FALSE(Window().isVisible());
  EXPECT_EQ(Op("CHEQUE 0012").pointing, kTicked);
  // Outside the pointing the Ticked mark is not drawn.
  EXPECT_NE(Box().List().Texts(static_cast<std::size_t>(RowOf("CHEQUE 0012"))).mark,
            TPointingMark::Ticked);

  port_.Clear();
  const TStatementInput shown = PointFromMenu(nullptr, "pointing_dialog_resumed");
  EXPECT_EQ(port_.Messages().front(),
            "Vous aviez précédemment décidé d'ajourner le pointage de ce compte.");
  EXPECT_EQ(shown.closing_balance, "1000,00");
  EXPECT_EQ(shown.statement_date, "15/06/2024");
  ASSERT_TRUE(Window().isVisible());
  EXPECT_EQ(Text(Window().DebitsLabel()), "45,00");
  EXPECT_EQ(Text(Window().DifferenceLabel()), "-45,00");
}

TEST_F(PointingWindowTest, AFailedWriteUnderTheWindowReachesTheProgramsHandling) {
  StartShown();
  PointFromMenu("1000");
  ASSERT_TRUE(Window().isVisible());
  port_.Clear();
  files_.FailWritesAfter(0, ENOSPC);
  Window().FinishButton()->click();
  // The program's handler: the message of the code, then the book closed
  // (and the window with its list).
  ASSERT_TRUE(ProcessUntil([&] { return !app_->Document().HasOpenBook(); }));
  files_.Heal();
  ASSERT_FALSE(port_.messages.empty());
  EXPECT_EQ(port_.messages[0].text, TXOrvanet(kOrvFileUnavailable, "Fixture.$VX").Message());
  EXPECT_EQ(port_.messages[0].icon, TIcon::Stop);
}

TEST_F(PointingWindowTest, ACardAccountHasNoOpeningBalance) {
  StartShown();
  TAccountRecord* card = nullptr;
  for (TAccountRecord& a : Book().Accounts().Records<TAccountRecord>()) {
    if (a.account_type == kCardAccount) card = &a;
  }
  ASSERT_NE(card, nullptr);
  Frame().SelectAccount(card);
  QApplication::processEvents();
  const TStatementInput shown = PointFromMenu("0", "pointing_dialog_card");
  EXPECT_EQ(shown.opening_balance, "*****");
  ASSERT_TRUE(Window().isVisible());
  EXPECT_EQ(Window().Run()->AccountId(), card->id);
}

}  // namespace
}  // namespace ledgora::app::testing
