// "E&ffectuer le rapprochement..." in the real main window: the refusal, the
// dialog with its proposed match, a merge that reaches the book and the
// list, and a storage failure under the dialog.
//
// LEDGORA_SCREENSHOT=folder also saves the dialog showing a proposed match
// (reconcile.png): ReconcileShots.*.
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

#include "app/command_table.h"
#include "app/list/account_list_box.h"
#include "app/operation_panes.h"
#include "app/reconcile/reconcile_dialog.h"
#include "app/test_app_env.h"
#include "platform/configuration.h"
#include "storage/book_profile.h"
#include "storage/database.h"
#include "storage/xorvanet.h"

namespace ledgora::app::testing {
namespace {

// Fixture that builds an account of its own, opens it in the real main window, and drives the
// reconcile dialog from inside the dialog's modal loop.
class ReconcileWindowTest : public TAppTest {
 protected:
  // The fixture book with an account of our own, "Rappro", made active.
  void StartOnAccount(bool with_work = true) {
    // The book is edited directly through a TDatabase of its own and closed before Start opens the
    // same file. The account found later is therefore a different record from the one built here.
    const std::string book = MakeFixtureBook();
    {
      TDatabase db(book, port_);
      db.SetDurable(false);
      db.Open(false);
      auto a = std::make_unique<TAccountRecord>();
      a->name = "Rappro";
      TAccountRecord& account = db.AddAccount(std::move(a));
      // A typed operation gets kNotPointed and the hand-entered flag, and the others get
      // kDownloaded without it. The dialog's two lists are this split: the first three are typed,
      // the last three downloaded.
      const auto add = [&](const char* date, double amount, const char* label, bool typed) {
        auto op = std::make_unique<TOperationRecord>();
        op->date = KDate::FromText(date, KD_STANDARD);
        op->amount = amount;
        op->label = label;
        op->pointing = typed ? kNotPointed : kDownloaded;
        op->SetFlag(kOpEnteredByHand, typed);
        db.AddOperation(account, std::move(op));
      };
      // Each typed amount is matched later: -500 by a download of the same amount, and -30 and -70
      // together by the -100 download.
      add("01/03/2024", -500, "LOYER mars", true);
      add("05/03/2024", -30, "Pharmacie", true);
      add("06/03/2024", -70, "Boulangerie", true);
      // Without the downloads the account has nothing to reconcile, which the refusal test depends
      // on.
      if (with_work) {
        // Two downloads share the -500 of "LOYER mars". The test expects "LOYER SCI" to be
        // proposed, so the choice is not simply the first equal amount.
        add("02/03/2024", -500, "PRLV EDF", false);
        add("03/03/2024", -500, "LOYER SCI", false);
        add("07/03/2024", -100, "CB COMMERCES", false);
      }
      ASSERT_TRUE(db.Close());
    }
    RemoveInUseMarker(book);
    // The stored list filter is set to 0 before the window starts, so a value written by another
    // test does not carry over.
    platform::ProfileWriteInt("Setup", "Filter", 0);
    Start(book);
    Frame().show();
    // The account is looked up by name in the book the application opened, because the record
    // built above belonged to the database object that was closed.
    for (TAccountRecord& a : Book().Accounts().Records<TAccountRecord>()) {
      if (a.name == "Rappro") Frame().SelectAccount(&a);
    }
    // Lets the selection take effect before the current account is checked.
    QApplication::processEvents();
    ASSERT_EQ(Book().CurrentAccount()->name, "Rappro");
  }
  TDatabase& Book() { return *app_->Document().Book(); }
  TAccountListBox& Box() { return dynamic_cast<CAccountListPane*>(Frame().MainPane())->Box(); }
  // Only rows for which OperationAt returns an operation are taken, so rows without an operation
  // add nothing.
  std::vector<std::string> ListLabels() {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < Box().List().RowCount(); ++i) {
      if (const TOperationRecord* op = Box().List().OperationAt(i)) out.push_back(op->label);
    }
    return out;
  }
  // Chooses "E&ffectuer le rapprochement..." from the menu and runs work on
  // the dialog it opens (from its own event loop). False when none opened.
  bool WithDialog(const std::function<void(CReconcileDialog&)>& work) {
    bool seen = false;
    // trigger() does not return until the dialog closes, so the test body runs from this
    // zero-delay timer inside the dialog's event loop. A dialog that work leaves visible is
    // rejected so that trigger() returns.
    QTimer::singleShot(0, [&] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* d = qobject_cast<CReconcileDialog*>(w); d && d->isVisible()) {
          seen = true;
          work(*d);
          if (d->isVisible()) d->reject();
        }
      }
    });
    // The enabled state is brought up to date before it is checked. The action is expected to be
    // enabled even when there is nothing to reconcile, because the refusal comes as a message
    // after the trigger.
    Frame().UpdateCommands();
    EXPECT_TRUE(Frame().Action(kCmdReconcile)->isEnabled());
    Frame().Action(kCmdReconcile)->trigger();
    // seen is true only if the timer found a visible dialog while trigger() was running.
    return seen;
  }
  // Reads column 1 of each top-level item, which holds the label in these lists, optionally only
  // from the selected items.
  static QStringList Labels(QTreeWidget& list, bool selected_only = false) {
    QStringList out;
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
      if (!selected_only || list.topLevelItem(i)->isSelected())
        out << list.topLevelItem(i)->text(1);
    }
    return out;
  }
  // Clicking the centre of the row on the viewport goes through the list's own mouse handling, so
  // selection rules and modifiers such as Ctrl apply as they do for a user.
  static void Click(QTreeWidget& list, int row, Qt::KeyboardModifiers keys = {}) {
    const QRect rect = list.visualItemRect(list.topLevelItem(row));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, keys, rect.center());
  }
};

TEST_F(ReconcileWindowTest, NothingToReconcileIsRefusedWithoutADialog) {
  StartOnAccount(/*with_work=*/false);
  port_.Clear();
  // No dialog opened, and the refusal reached the user as a message instead.
  EXPECT_FALSE(WithDialog([](CReconcileDialog&) {}));
  EXPECT_EQ(port_.LastMessage(),
            "Le compte ne comporte pas d'opérations devant faire l'objet d'un rapprochement.");
}

// Covers the filter fields, the proposal, a one-to-one merge and a two-to-one split, then checks
// the book, the list and the profile.
TEST_F(ReconcileWindowTest, TheProposedMatchAndTwoMergesReachTheBookAndTheList) {
  StartOnAccount();
  port_.Clear();
  const bool seen = WithDialog([&](CReconcileDialog& d) {
    EXPECT_EQ(d.windowTitle(), "Rapprochement");
    QTreeWidget& typed = *d.TypedList();
    QTreeWidget& downloaded = *d.DownloadedList();
    EXPECT_EQ(Labels(typed), QStringList({"LOYER mars", "Pharmacie", "Boulangerie"}));
    EXPECT_EQ(Labels(downloaded), QStringList({"PRLV EDF", "LOYER SCI", "CB COMMERCES"}));
    EXPECT_FALSE(d.ReconcileButton()->isEnabled());

    // Narrowing by amount, then back.
    QTest::keyClicks(d.AmountMinField(), "100");
    // Typed amounts are -500, -30 and -70, so a minimum of 100 keeps only -500. The downloads are
    // 500, 500 and 100 in size, so all three stay.
    EXPECT_EQ(Labels(typed), QStringList({"LOYER mars"}));
    EXPECT_EQ(Labels(downloaded), QStringList({"PRLV EDF", "LOYER SCI", "CB COMMERCES"}));
    d.AmountMinField()->clear();
    QTest::keyClicks(d.DateFromField(), "03/03/2024");
    // From 03/03 the download of 02/03 goes and the one of 03/03 stays, so the lower date bound
    // counts as included.
    EXPECT_EQ(Labels(downloaded), QStringList({"LOYER SCI", "CB COMMERCES"}));
    d.DateFromField()->clear();

    // The typed "LOYER mars" proposes "LOYER SCI", not the first -500.
    Click(typed, 0);
    // Selecting the typed row selects the proposed download in the other list, which is what
    // enables the button.
    EXPECT_EQ(Labels(downloaded, true), QStringList({"LOYER SCI"}));
    ASSERT_TRUE(d.ReconcileButton()->isEnabled());
    QTest::mouseClick(d.ReconcileButton(), Qt::LeftButton);
    // Both halves of the merged pair leave their lists, and the dialog stays open while pairs
    // remain.
    EXPECT_TRUE(d.isVisible());  // work remains
    EXPECT_EQ(Labels(typed), QStringList({"Pharmacie", "Boulangerie"}));
    EXPECT_EQ(Labels(downloaded), QStringList({"PRLV EDF", "CB COMMERCES"}));

    // 30 + 70 against one 100: no amount question, a split.
    Click(typed, 0);
    // Ctrl adds "Boulangerie" to "Pharmacie". The downloaded selection is cleared so that no
    // earlier proposal remains, then row 1, now "CB COMMERCES", is taken. -30 plus -70 equals
    // -100, so the totals agree.
    Click(typed, 1, Qt::ControlModifier);
    downloaded.clearSelection();
    Click(downloaded, 1);
    QTest::mouseClick(d.ReconcileButton(), Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());  // nothing left: closed after the end message
  });
  ASSERT_TRUE(seen);
  // The end message is the only message, which confirms that neither merge asked the totals
  // question.
  EXPECT_EQ(port_.Messages(),
            std::vector<std::string>{"Le rapprochement des données de ce compte est maintenant "
                                     "terminé."});
  // The book and the list.
  EXPECT_EQ(ListLabels(), (std::vector<std::string>{"PRLV EDF", "LOYER SCI", "CB COMMERCES"}));
  TAccountRecord& account = *Book().CurrentAccount();
  for (TOperationRecord& op : account.Operations().Records<TOperationRecord>()) {
    // The merged download becomes kNotPointed, the two-to-one target becomes a split, and the
    // unmatched download keeps kDownloaded.
    if (op.label == "LOYER SCI") EXPECT_EQ(op.pointing, kNotPointed);
    if (op.label == "CB COMMERCES") EXPECT_EQ(op.kind, kOpSplit);
    if (op.label == "PRLV EDF") EXPECT_EQ(op.pointing, kDownloaded);
  }
  // The window's size and the columns went to the profile.
  EXPECT_GT(platform::ProfileReadInt("Setup", "cxRapprochement", 0), 0);
  EXPECT_GT(platform::ProfileReadInt("Setup", "cyRapprochement", 0), 0);
  EXPECT_EQ(platform::ProfileReadInt("ListeOp", "1", 0), 174);
}

// Sizes stored beforehand must be applied to the dialog and to both lists' column 1. A scripted No
// must then keep every operation.
TEST_F(ReconcileWindowTest, TheStoredSizesAreTakenAndANoKeepsTheDialog) {
  platform::ProfileWriteInt("Setup", "cxRapprochement", 700);
  platform::ProfileWriteInt("Setup", "cyRapprochement", 450);
  platform::ProfileWriteInt("ListeOp", "1", 220);
  StartOnAccount();
  port_.Clear();
  // One No is scripted, for the single question this test expects.
  port_.Answer(TButton::No);  // the totals question
  ASSERT_TRUE(WithDialog([&](CReconcileDialog& d) {
    EXPECT_EQ(d.size(), QSize(700, 450));
    EXPECT_EQ(d.TypedList()->columnWidth(1), 220);
    EXPECT_EQ(d.DownloadedList()->columnWidth(1), 220);
    // No download is -30, so selecting "Pharmacie" proposes nothing.
    Click(*d.TypedList(), 1);  // "Pharmacie": no proposal
    EXPECT_TRUE(Labels(*d.DownloadedList(), true).isEmpty());
    // "PRLV EDF" is -500 against -30, so the totals differ and the scripted No refuses the merge.
    Click(*d.DownloadedList(), 0);
    QTest::mouseClick(d.ReconcileButton(), Qt::LeftButton);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.TypedList()->topLevelItemCount(), 3);
    // Postponing closes the dialog with the remaining work left undone.
    QTest::mouseClick(d.PostponeButton(), Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
  }));
  ASSERT_EQ(port_.Messages().size(), 1u);
  EXPECT_EQ(port_.Messages()[0].rfind("Attention ! Le montant total des opérations saisies", 0),
            0u);
  // Three typed plus three downloaded: nothing was merged or removed.
  EXPECT_EQ(Book().CurrentAccount()->Operations().Size(), 6u);
}

// A write failure during a merge must close the dialog and lead the application to close the book,
// with the file-unavailable message.
TEST_F(ReconcileWindowTest, AFailedWriteUnderTheDialogReachesTheProgramsHandling) {
  StartOnAccount();
  port_.Clear();
  ASSERT_TRUE(WithDialog([&](CReconcileDialog& d) {
    Click(*d.TypedList(), 0);
    // Set just before the merge, so the merge's writes are the ones that fail, with ENOSPC.
    files_.FailWritesAfter(0, ENOSPC);
    QTest::mouseClick(d.ReconcileButton(), Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
  }));
  // The book is closed by the application after the failure, possibly after trigger() has
  // returned, so events are processed until it is.
  ASSERT_TRUE(ProcessUntil([&] { return !app_->Document().HasOpenBook(); }));
  // Writes work again before the remaining checks and the teardown.
  files_.Heal();
  ASSERT_FALSE(port_.messages.empty());
  EXPECT_EQ(port_.messages[0].text, TXOrvanet(kOrvFileUnavailable, "Fixture.$VX").Message());
}

// Screenshot variant: skipped unless LEDGORA_SCREENSHOT names a folder, which is created if
// needed.
class ReconcileShots : public ReconcileWindowTest {
 protected:
  void SetUp() override {
    ReconcileWindowTest::SetUp();
    const auto folder = platform::GetEnvironment("LEDGORA_SCREENSHOT");
    if (!folder || folder->empty()) GTEST_SKIP() << "LEDGORA_SCREENSHOT not set";
    folder_ = QString::fromStdString(*folder);
    QDir().mkpath(folder_);
  }
  QString folder_;
};

TEST_F(ReconcileShots, TheDialogWithAProposedMatch) {
  StartOnAccount();
  ASSERT_TRUE(WithDialog([&](CReconcileDialog& d) {
    Click(*d.TypedList(), 0);
    // Lets the proposed selection paint before the dialog is grabbed.
    QApplication::processEvents();
    EXPECT_TRUE(d.grab().save(folder_ + "/reconcile.png"));
  }));
}

}  // namespace
}  // namespace ledgora::app::testing
