// The single undo slot: its menu texts, its reversals and its seam for the
// other subjects.
#include <gtest/gtest.h>

#include "operations/operation_commands.h"
#include "operations/operation_editor.h"
#include "operations/test_operations_env.h"
#include "operations/undo_slot.h"
#include "platform/configuration.h"

namespace ledgora::testing {
namespace {

// Each test works on one fresh book with a current account "Courant" as the list's subject.
class UndoTest : public TOperationsTest {
 protected:
  void SetUp() override {
    TOperationsTest::SetUp();
    platform::ProfileWriteInt("Setup", "Filter", 0);
    // Deletion confirmation is turned off so Delete needs no scripted answer.
    db_->Settings().confirm_delete_operation = 0;
    // The last argument is the opening balance: with 10 and an operation of -2 the list balance is
    // 8, as a later test expects.
    account_ = &AddAccount("Courant", kCurrentAccount, "EUR", 10);
  }
  void EditAmount(const std::string& label, const std::string& debit) {
    // Opens an edit on the labelled row, changes only the debit and validates; a debit "2" gives
    // the amount -2.
    TOperationEditor editor(List());
    std::optional<TEditSession> s = editor.Begin(RowOf(label));
    TEditorInput in = s->UnchangedInput();
    in.debit = debit;
    ASSERT_EQ(editor.Validate(*s, in), TEditOutcome::Applied);
  }
  TOperationCommands Commands() { return TOperationCommands(List()); }
  TAccountRecord* account_ = nullptr;
};

// Undo counts its calls and returns the answer given at construction, so a test can act as an
// action that reverses or refuses.
class TFakeAction : public TUndoAction {
 public:
  TFakeAction(TUndoKind kind, std::uint32_t subject, bool done)
      : kind_(kind), subject_(subject), done_(done) {}
  TUndoKind Kind() const override { return kind_; }
  std::uint32_t Subject() const override { return subject_; }
  bool Undo(TUndoContext&) override {
    ++calls;
    return done_;
  }
  int calls = 0;

 private:
  TUndoKind kind_;
  std::uint32_t subject_;
  bool done_;
};

TEST_F(UndoTest, MenuTextsNameWhatWouldBeUndone) {
  // Of is called twice to show it returns the slot already installed rather than a new one.
  TUndoSlot& slot = TUndoSlot::Of(*db_);
  EXPECT_EQ(&slot, &TUndoSlot::Of(*db_));
  EXPECT_EQ(slot.MenuText(), "Impossible d'&annuler\tCtrl+Z");
  const struct {
    TUndoKind kind;
    std::uint32_t subject;
    const char* text;
  } cases[] = {
      {TUndoKind::Added, kUndoSubjectBalance, "&Annuler ajout solde\tCtrl+Z"},
      {TUndoKind::Deleted, kUndoSubjectBalance, "&Annuler suppression solde\tCtrl+Z"},
      {TUndoKind::Modified, kUndoSubjectBalance, "&Annuler modification solde\tCtrl+Z"},
      {TUndoKind::Deleted, kUndoSubjectOperation, "&Annuler suppression opération\tCtrl+Z"},
      {TUndoKind::Download, 0, "&Annuler téléchargement\tCtrl+Z"},
  };
  for (const auto& c : cases) {
    // Each RecordAction replaces the previous action, so the text shows only the latest kind and
    // subject.
    slot.RecordAction(std::make_unique<TFakeAction>(c.kind, c.subject, true));
    EXPECT_EQ(slot.MenuText(), c.text);
    EXPECT_LE(slot.MenuText().size(), 80u);
  }
  slot.Clear();
  EXPECT_FALSE(slot.CanUndo());
}

TEST_F(UndoTest, AnActionThatSaysNoKeepsTheSlot) {
  Show(*account_);
  auto action = std::make_unique<TFakeAction>(TUndoKind::Download, 0, false);
  TFakeAction* raw = action.get();
  TUndoSlot::Of(*db_).RecordAction(std::move(action));
  // The command succeeds even though the action refused; the slot keeps it and the menu still
  // offers it.
  ASSERT_TRUE(Commands().Undo());
  EXPECT_EQ(raw->calls, 1);
  EXPECT_EQ(Commands().UndoText(), "&Annuler téléchargement\tCtrl+Z");
}

TEST_F(UndoTest, OnlyTheSecondOfTwoModificationsIsUndone) {
  AddOp(*account_, "01/01/2024", -1, "op");
  Show(*account_);
  // The amount goes -1, then -2, then -3; each edit empties the slot before recording, so only the
  // step from -2 to -3 can be undone.
  EditAmount("op", "2");
  EditAmount("op", "3");
  EXPECT_EQ(Commands().UndoText(), "&Annuler modification opération\tCtrl+Z");
  ASSERT_TRUE(Commands().Undo());
  EXPECT_DOUBLE_EQ(Reopen().Op("Courant", "op").amount, -2);
  // 10 opening balance plus -2 gives 8 once the undo has recomputed the balance.
  EXPECT_DOUBLE_EQ(List().Balance(), 8);
  // After the undo the slot is empty, so a second undo does nothing.
  EXPECT_FALSE(Commands().Undo());
}

struct TCountingSink : TRefreshSink {
  // Bits are ORed so the test sees every kind of refresh asked for.
  void Refresh(unsigned b) override { bits |= b; }
  unsigned bits = 0;
};

TEST_F(UndoTest, AModificationIsUndoneOnlyInTheActiveAccount) {
  TAccountRecord& other = AddAccount("Autre");
  AddOp(*account_, "01/01/2024", -1, "op");
  Show(*account_);
  EditAmount("op", "5");
  // The undo runs while another account is active, so the modification cannot be found and stays
  // at -5.
  Show(other);
  // The views hear of the spent slot as after any undo.
  TCountingSink sink;
  List().SetRefreshSink(&sink);
  ASSERT_TRUE(Commands().Undo());
  List().SetRefreshSink(nullptr);
  EXPECT_FALSE(TUndoSlot::Of(*db_).CanUndo());
  EXPECT_EQ(sink.bits, kRefreshAfterChange);
  EXPECT_DOUBLE_EQ(Reopen().Op("Courant", "op").amount, -5);
}

TEST_F(UndoTest, UndoingADeletionPutsTheOperationBackAtItsDatePlace) {
  AddOp(*account_, "01/01/2024", -1, "first");
  TOperationRecord& middle = AddOp(*account_, "02/01/2024", -2, "middle", kTicked);
  AddOp(*account_, "03/01/2024", -3, "last");
  const std::uint32_t id = middle.id;
  TFakePointing pointing;
  Show(*account_);
  // The deletion records a copy of the ticked operation before removing it.
  ASSERT_TRUE(Commands().Delete(RowOf("middle")));
  // The pointing starts after the deletion; the restored tick counts in it.
  pointing.account_id = account_->id;
  // The session begins only after the deletion, so the restored tick is reported to it once, from
  // not pointed to kTicked.
  List().SetPointingSession(&pointing);
  ASSERT_TRUE(Commands().Undo());
  EXPECT_EQ(RowLabels(), "first middle last *");
  const TReopened reopened = Reopen();
  const TOperationRecord& back = reopened.Op("Courant", "middle");
  // The identifier is kept because no other operation took it meanwhile.
  EXPECT_EQ(back.id, id);
  EXPECT_EQ(back.pointing, kTicked);
  ASSERT_EQ(pointing.ticks.size(), 1u);
  EXPECT_EQ(pointing.ticks[0].to, kTicked);
  EXPECT_EQ(Commands().UndoText(), "Impossible d'&annuler\tCtrl+Z");
}

TEST_F(UndoTest, UndoingAModificationOfAChainsModelRestoresItsSchedule) {
  TOperationRecord& model = AddOp(*account_, "15/02/2024", -50, "model");
  auto schedule = std::make_unique<TPeriodicRecord>();
  schedule->frequency = 3;
  schedule->day_of_month = 15;
  schedule->date = model.date;
  // The schedule's date and day match the model's date of the 15th.
  db_->ReplaceSchedule(model, std::move(schedule));
  Show(*account_);
  TOperationEditor editor(List());
  std::optional<TEditSession> s = editor.Begin(RowOf("model"));
  TEditorInput in = s->UnchangedInput();
  // Changing the date records a modification with a copy of the schedule, since the operation
  // models a chain.
  in.date = "28/02/2024";
  ASSERT_EQ(editor.Validate(*s, in), TEditOutcome::Applied);
  ASSERT_TRUE(Commands().Undo());
  const TReopened r = Reopen();
  TOperationRecord& back = r.Op("Courant", "model");
  EXPECT_EQ(back.date.Format(), "15/02/2024");
  const std::unique_ptr<TPeriodicRecord> stored = r.db->ReadSchedule(back);
  ASSERT_TRUE(stored);
  // After the undo the stored schedule carries the old date and day again, not the edited 28th.
  EXPECT_EQ(stored->date.Format(), "15/02/2024");
  EXPECT_EQ(stored->day_of_month, 15);
}

}  // namespace
}  // namespace ledgora::testing
