// CPointingWindow: the pointing window "Pointer un compte", docked in the
// list pane to the right of the operation list while an account is being
// pointed.
//
// It shows the ticked debits (TD), the ticked credits (TC) and the
// difference, the buttons "&Terminer" and "A&journer", and the likely
// causes of a difference (the difference finder), each applied by a double
// click or "Appli&quer". Its run (a TPointingRun) is the list's pointing
// session while the window is open: the list marks the Ticked rows, and
// Space, the editor's pointed box, a deletion and an undo tell it of their
// ticks. Nothing of the window takes the keyboard focus from the list: its
// buttons answer to their accelerators and the mouse, and the focus goes
// back to the list after a click.
//
// Start ("&Pointer le compte..."): a postponed pointing is told first, then
// the dialog CPointingDialog; its OK stores the statement and opens the
// window on the active account. Started again on the account being pointed,
// the dialog shows the statement in progress (to correct it); started on
// another account, the pointing in progress stays stored as it is and the
// window moves to the new one.
//
// The window hides itself when the pointing ends (finished, postponed) or
// its account is gone. Storage failures go to the program's handler
// (ShowingStorageErrors).
#pragma once

#include <QFrame>
#include <QPointer>
#include <memory>

#include "operations/difference_finder.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace ledgora {
class TAccountListBox;
class TCardStatementQuestions;
class TDatabase;
class TPointingRun;
class TUserPort;
}  // namespace ledgora

namespace ledgora::app {

class CPointingWindow : public QFrame {
  Q_OBJECT
 public:
  // box: the list beside the window (not owned); questions: the card
  // statement's (null: none asked).
  CPointingWindow(TDatabase& db, TUserPort& port, TAccountListBox& box,
                  TCardStatementQuestions* questions, QWidget* parent = nullptr);
  ~CPointingWindow() override;

  // "&Pointer le compte..." on the active account (above).
  void Start();
  // Whether a pointing is shown, and its run (null when none).
  bool Active() const { return run_ != nullptr; }
  TPointingRun* Run() const;
  // The refresh bits the list received: the sums follow the book.
  void Refresh(unsigned bits);

  QLabel* DebitsLabel() const { return debits_; }
  QLabel* CreditsLabel() const { return credits_; }
  QLabel* DifferenceLabel() const { return difference_; }
  QPushButton* FinishButton() const { return finish_; }
  QPushButton* PostponeButton() const { return postpone_; }
  QPushButton* ApplyButton() const { return apply_; }
  QListWidget* ProposalList() const { return proposals_; }
  const std::vector<TPointingProposal>& Proposals() const { return shown_; }

 public slots:
  void Finish();    // "&Terminer"
  void Postpone();  // "A&journer"
  // Applies the proposal of that row of the list.
  void ApplyProposal(int row);

 private:
  class TRun;
  void Open(std::uint32_t account_id);
  void Close();
  void ShowSums();
  void ShowProposals();
  void GiveFocusBack();

  TDatabase& db_;
  TUserPort& port_;
  QPointer<TAccountListBox> box_;
  TCardStatementQuestions* questions_;
  std::unique_ptr<TRun> run_;
  QLabel* account_;
  QLabel* debits_;
  QLabel* credits_;
  QLabel* difference_;
  QLabel* causes_title_;
  QListWidget* proposals_;
  QPushButton* apply_;
  QPushButton* finish_;
  QPushButton* postpone_;
  std::vector<TPointingProposal> shown_;
  // The difference the proposals were found for, in cents.
  std::int64_t proposals_for_ = 0;
  bool proposals_valid_ = false;
};

}  // namespace ledgora::app
