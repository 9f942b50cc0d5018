// The dialog "Rapprochement" ("E&ffectuer le rapprochement..."): the typed
// and the downloaded operations of the active account side by side with
// the narrowing of both lists, and the two buttons "&Rapprocher" and
// "A&journer".
//
// The dialog only chooses: "&Rapprocher" hands the selection to
// TReconciliation, which asks its questions through the book's port and
// changes the book. After a merge the operation list is told (the changed
// callback) and both lists are refilled; when nothing is left the rule has
// said so and the dialog closes. A storage failure goes to the program's
// handler (app/list/storage_errors.h) and closes the dialog.
//
// Profile: the column widths in "ListeOp" "0" to "3" (64, 174, 136, 72),
// shared by both lists; the window size in "Setup" "cxRapprochement" and
// "cyRapprochement" (0: the dialog's own size).
#pragma once

#include <QDialog>
#include <cstdint>
#include <functional>
#include <vector>

#include "operations/reconciliation.h"
#include "platform/user_port.h"

class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace ledgora {

class TAccountListBox;

class CReconcileDialog : public QDialog {
  Q_OBJECT
 public:
  // rule and port must outlive the dialog; changed (may be empty) runs
  // after each merge.
  CReconcileDialog(TReconciliation& rule, TUserPort& port, std::function<void()> changed,
                   QWidget* parent = nullptr);

  QTreeWidget* TypedList() const { return typed_; }
  QTreeWidget* DownloadedList() const { return downloaded_; }
  QLineEdit* DateFromField() const { return date_from_; }
  QLineEdit* DateToField() const { return date_to_; }
  QLineEdit* AmountMinField() const { return amount_min_; }
  QLineEdit* AmountMaxField() const { return amount_max_; }
  QPushButton* ReconcileButton() const { return reconcile_; }
  QPushButton* PostponeButton() const { return postpone_; }

  // What the four fields say: an empty field, a date that is not one, is no
  // bound.
  TReconcileNarrowing Narrowing() const;
  // Both lists again from the book, narrowed; the selection is kept where
  // its operations are still listed.
  void Refill();
  // The identifiers of the selected operations, in list order.
  std::vector<std::uint32_t> SelectedTyped() const;
  std::vector<std::uint32_t> SelectedDownloaded() const;

 public slots:
  // "&Rapprocher".
  void ReconcileSelection();
  void done(int result) override;

 private:
  void TypedSelectionChanged();
  void UpdateButtons();

  TReconciliation& rule_;
  TUserPort& port_;
  std::function<void()> changed_;
  QLineEdit* date_from_;
  QLineEdit* date_to_;
  QLineEdit* amount_min_;
  QLineEdit* amount_max_;
  QTreeWidget* typed_;
  QTreeWidget* downloaded_;
  QPushButton* reconcile_;
  QPushButton* postpone_;
  bool filling_ = false;
};

// "E&ffectuer le rapprochement..." on the list's active account: an edit left
// open is validated first; the rule's refusal when there is nothing to
// reconcile; else the dialog, modal over parent.
void RunReconcileCommand(TAccountListBox& box, TDatabase& db, TUserPort& port, QWidget* parent);

}  // namespace ledgora
