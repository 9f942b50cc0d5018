// The operation list in the real main window, driven from the keyboard as a
// user drives it: the keys the window's menus also use (Return, Space, Del)
// belong to the in-place editor while it is open; a command chosen while an
// edit is open validates the edit first; a storage failure under the list
// reaches the program's handling (message, rebuild question, the book
// closed).
//
// LEDGORA_SCREENSHOT=folder also saves the list after three operations were
// typed (list-typed.png).
#include <QApplication>
#include <QDir>
#include <QTest>
#include <fstream>

#include "app/command_table.h"
#include "app/list/account_list_box.h"
#include "app/list/account_list_view.h"
#include "app/list/operation_row_editor.h"
#include "app/operation_panes.h"
#include "app/test_app_env.h"
#include "platform/configuration.h"
#include "storage/database.h"
#include "storage/xorvanet.h"

namespace ledgora::app::testing {
namespace {

class ListKeysTest : public TAppTest {
 protected:
  // The program on the fixture book, every operation shown, its window
  // active so that the menu shortcuts are live.
  void StartShown() {
    platform::ProfileWriteInt("Setup", "Filter", 0);
    Start(MakeFixtureBook());
    CMainFrame& frame = Frame();
    frame.show();
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    ASSERT_NE(Pane(), nullptr);
    // The row stored in the profile is selected shortly after the list.
    QTest::qWait(150);
    for (TAccountRecord& a : Book().Accounts().Records<TAccountRecord>()) {
      if (a.account_type == kCurrentAccount) {
        Show(a);
        break;
      }
    }
  }
  void Show(TAccountRecord& account) {
    Frame().SelectAccount(&account);
    QApplication::processEvents();
    ASSERT_EQ(Book().CurrentAccount(), &account);
  }
  CAccountListPane* Pane() { return dynamic_cast<CAccountListPane*>(Frame().MainPane()); }
  TAccountListBox& Box() { return Pane()->Box(); }
  TDatabase& Book() { return *app_->Document().Book(); }
  TAccountRecord& Account() { return *Book().CurrentAccount(); }

  // Return on the selected row, as the user presses it on the list.
  TOperationRowEditor* OpenWithReturn(int row) {
    QApplication::processEvents();
    Box().SelectRow(row);
    Box().View().setFocus();
    QTest::keyClick(&Box().View(), Qt::Key_Return);
    return Box().Editor();
  }
  static void Retype(QLineEdit* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
  }
  static QLineEdit* DebitOf(TOperationRowEditor& editor) {
    return editor.DebitField() ? editor.DebitField() : editor.AmountField();
  }
  std::vector<std::string> Labels() {
    std::vector<std::string> out;
    for (TOperationRecord& op : Account().Operations().Records<TOperationRecord>()) {
      out.push_back(op.label);
    }
    return out;
  }
  TOperationRecord* FindLabel(const std::string& label) {
    for (TOperationRecord& op : Account().Operations().Records<TOperationRecord>()) {
      if (op.label == label) return &op;
    }
    return nullptr;
  }
  // A Normal operation of the active account shown in the list, not pointed.
  int PlainRow() {
    for (std::size_t r = 0; r + 1 < Box().List().RowCount(); ++r) {
      const TOperationRecord* op = Box().List().OperationAt(r);
      if (op && op->kind == kOpNormal && op->pointing == kNotPointed) return static_cast<int>(r);
    }
    return -1;
  }
  std::string LastDate() {
    const TRecordNode* tail = Account().Operations().Tail();
    return tail ? tail->As<TOperationRecord>().date.Format(KD_STANDARD) : "01/01/2024";
  }
};

TEST_F(ListKeysTest, ThreeOperationsTypedOnTheNewLineAreKeptByTheMainReturnKey) {
  StartShown();
  const std::size_t before = Account().Operations().Size();
  const QString date = QString::fromStdString(LastDate());
  for (int i = 1; i <= 3; ++i) {
    TOperationRowEditor* editor = OpenWithReturn(static_cast<int>(Box().List().RowCount()) - 1);
    ASSERT_NE(editor, nullptr) << i;
    ASSERT_TRUE(editor->Session().NewEntry());
    Retype(editor->DateField(), date);
    Retype(DebitOf(*editor), QString("1%1,50").arg(i));
    ASSERT_NE(editor->LabelField(), nullptr);
    Retype(editor->LabelField(), QString("SAISIE CLAVIER %1").arg(i));
    // The main Return key, the one "&Modifier" also names.
    QTest::keyClick(editor->LabelField(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(Box().Editor(), nullptr) << i;
    const TOperationRecord* op = FindLabel("SAISIE CLAVIER " + std::to_string(i));
    ASSERT_NE(op, nullptr) << i;
    EXPECT_DOUBLE_EQ(op->amount, -(10.5 + i)) << i;
  }
  EXPECT_EQ(Account().Operations().Size(), before + 3);
  // The list shows them, above the new-entry line.
  const std::size_t rows = Box().List().RowCount();
  ASSERT_GE(rows, 4u);
  EXPECT_EQ(Box().List().OperationAt(rows - 2)->label, "SAISIE CLAVIER 3");

  if (const auto folder = platform::GetEnvironment("LEDGORA_SCREENSHOT");
      folder && !folder->empty()) {
    QDir().mkpath(QString::fromStdString(*folder));
    QApplication::processEvents();
    Frame().grab().save(QString::fromStdString(*folder) + "/list-typed.png");
  }
}

TEST_F(ListKeysTest, SpaceAndDelInsideTheEditorEditItAndLeaveTheBook) {
  StartShown();
  const int row = PlainRow();
  ASSERT_GE(row, 0);
  TOperationRecord* op = Box().List().OperationAt(static_cast<std::size_t>(row));
  const std::uint32_t id = op->id;
  const std::size_t count = Account().Operations().Size();
  TOperationRowEditor* editor = OpenWithReturn(row);
  ASSERT_NE(editor, nullptr);

  // Space on the pointed box ticks the box, not the row of the list.
  editor->PointedBox()->setFocus();
  QTest::keyClick(editor->PointedBox(), Qt::Key_Space);
  EXPECT_TRUE(editor->PointedBox()->isChecked());
  EXPECT_EQ(Book().FindOperation(id)->pointing, kNotPointed);
  // Space and Del in a text field edit the text.
  QLineEdit* label = editor->LabelField();
  ASSERT_NE(label, nullptr);
  Retype(label, "ABC");
  label->setCursorPosition(0);
  QTest::keyClick(label, Qt::Key_Delete);
  QTest::keyClick(label, Qt::Key_Space);
  EXPECT_EQ(label->text(), " BC");
  EXPECT_EQ(Box().Editor(), editor);
  EXPECT_EQ(Account().Operations().Size(), count);
  EXPECT_NE(Book().FindOperation(id), nullptr);

  // Escape leaves the book as it was.
  QTest::keyClick(label, Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_EQ(Box().Editor(), nullptr);
  EXPECT_EQ(Book().FindOperation(id)->pointing, kNotPointed);

  // Outside the editor Space is "&Pointer" again.
  Box().SelectRow(static_cast<int>(*Box().List().RowOf(id)));
  Box().View().setFocus();
  QTest::keyClick(&Box().View(), Qt::Key_Space);
  EXPECT_NE(Book().FindOperation(id)->pointing, kNotPointed);
}

TEST_F(ListKeysTest, ACommandValidatesTheOpenEditFirstAndARefusalStopsIt) {
  StartShown();
  const int row = PlainRow();
  ASSERT_GE(row, 0);
  const std::uint32_t id = Box().List().OperationAt(static_cast<std::size_t>(row))->id;

  // A refused date: the editor stays open with what was typed, the
  // command does not run.
  TOperationRowEditor* editor = OpenWithReturn(row);
  ASSERT_NE(editor, nullptr);
  Retype(editor->DateField(), "31022024");
  port_.Clear();
  Frame().Action(kCmdDelete)->trigger();
  EXPECT_EQ(port_.LastMessage(), "Date non valide #[#]/#[#]/##[##] !");
  EXPECT_EQ(Box().Editor(), editor);
  EXPECT_NE(Book().FindOperation(id), nullptr);
  QTest::keyClick(editor->DateField(), Qt::Key_Escape);
  QApplication::processEvents();

  // A good edit is kept, then the command acts on its row: the deleted
  // operation comes back by Undo with the label typed.
  editor = OpenWithReturn(static_cast<int>(*Box().List().RowOf(id)));
  ASSERT_NE(editor, nullptr);
  Retype(editor->LabelField(), "LIBELLE AVANT SUPPRESSION");
  port_.Clear();
  port_.Answer(TButton::Yes);  // the deletion's confirmation, when the book asks it
  Frame().Action(kCmdDelete)->trigger();
  QApplication::processEvents();
  EXPECT_EQ(Box().Editor(), nullptr);
  EXPECT_EQ(Book().FindOperation(id), nullptr);
  EXPECT_EQ(Box().UndoText(), QString::fromUtf8("&Annuler suppression opération\tCtrl+Z"));
  Frame().RunCommand(kCmdUndo);
  ASSERT_NE(Book().FindOperation(id), nullptr);
  EXPECT_EQ(Book().FindOperation(id)->label, "LIBELLE AVANT SUPPRESSION");
}

TEST_F(ListKeysTest, AFailedWriteUnderTheEditorReachesTheProgramsHandling) {
  StartShown();
  TOperationRowEditor* editor = OpenWithReturn(static_cast<int>(Box().List().RowCount()) - 1);
  ASSERT_NE(editor, nullptr);
  Retype(editor->DateField(), QString::fromStdString(LastDate()));
  Retype(DebitOf(*editor), "12,00");
  Retype(editor->LabelField(), "DISQUE PLEIN");
  port_.Clear();
  files_.FailWritesAfter(0, ENOSPC);
  QTest::keyClick(editor->LabelField(), Qt::Key_Return);
  // The handler runs from the event loop: the message of the code (naming
  // the working copy, the file that failed), then
  // the book is closed and nobody types into it any more.
  ASSERT_TRUE(ProcessUntil([&] { return !app_->Document().HasOpenBook(); }));
  files_.Heal();
  ASSERT_FALSE(port_.messages.empty());
  EXPECT_EQ(port_.messages[0].text, TXOrvanet(kOrvFileUnavailable, "Fixture.$VX").Message());
  EXPECT_EQ(port_.messages[0].icon, TIcon::Stop);
  EXPECT_EQ(Frame().Mode(), kModeNone);
  EXPECT_TRUE(Frame().QuitRequested());
}

TEST_F(ListKeysTest, ADamagedBookFoundUnderADialogIsOfferedTheRebuild) {
  StartShown();
  // A Split whose lines were never read: the first read finds them damaged.
  TOperationRecord* split = nullptr;
  for (TAccountRecord& a : Book().Accounts().Records<TAccountRecord>()) {
    if (a.account_type == kCardAccount) continue;
    Show(a);
    for (TOperationRecord& op : a.Operations().Records<TOperationRecord>()) {
      if (op.kind == kOpSplit && op.first_split != 0 && !op.SplitLines()) {
        split = &op;
        break;
      }
    }
    if (split) break;
  }
  ASSERT_NE(split, nullptr) << "the fixture book has split operations";
  {
    std::fstream file(Book().WorkingCopyPath(), std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(split->first_split);
    file.put('Z');  // not the tag of a split line
  }
  Box().SelectRow(static_cast<int>(*Box().List().RowOf(split->id)));
  port_.Clear();
  port_.Answer(TButton::No);
  Frame().RunCommand(kCmdSplit);
  ASSERT_TRUE(ProcessUntil([&] { return !app_->Document().HasOpenBook(); }));
  ASSERT_FALSE(port_.messages.empty());
  EXPECT_EQ(port_.messages.back().text,
            "Votre livre de comptes est abîmé.\nReconstruction automatique ?");
  EXPECT_EQ(port_.messages.back().buttons, TButtons::YesNo);
}

}  // namespace
}  // namespace ledgora::app::testing
