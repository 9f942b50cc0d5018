/*
 * Lets the user pick the account that a transfer row points to, through either a modal dialog or a
 * pop-up menu; both take their list from the rule's Candidates for the row. In the dialog, item 0
 * is the no-transfer choice and item i stands for candidates_[i-1]. OK or a double-click passes
 * the chosen account, or null, to the rule's Choose inside ShowingStorageErrors, and applied_
 * keeps what it returned. The menu applies nothing itself: each action calls the caller's callback
 * with its account or null.
 */
#include "app/list/transfer_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/list/qt_text.h"
#include "foundation/validator.h"

#include "app/list/storage_errors.h"
#include "operations/operation_list.h"
#include "storage/database.h"

namespace ledgora {

TTransferDialog::TTransferDialog(TTransferRule& rule, std::size_t row, TUserPort& port,
                                 QWidget* parent)
    : QDialog(parent), rule_(rule), row_(row), port_(port), choices_(new QListWidget(this)) {
  setWindowTitle(QStringLiteral("Virement"));
  candidates_ = rule_.Candidates(row_);
  choices_->addItem(Q(kNoTransferChoice));
  for (const TAccountRecord* account : candidates_) choices_->addItem(Q(account->name));
  // The first account is preselected when there is one; otherwise the no-transfer item is.
  choices_->setCurrentRow(candidates_.empty() ? 0 : 1);
  // A double-click on an item accepts at once, as OK does.
  connect(choices_, &QListWidget::itemDoubleClicked, this, &TTransferDialog::accept);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuler"));
  // The button that cancels: while it has the focus the validators accept all.
  buttons->button(QDialogButtonBox::Cancel)->setProperty("controlId", kBypassControlId);
  connect(buttons, &QDialogButtonBox::accepted, this, &TTransferDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &TTransferDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Compte du virement :"), this));
  layout->addWidget(choices_);
  layout->addWidget(buttons);
  resize(320, 280);
}

TAccountRecord* TTransferDialog::Chosen() const {
  const int i = choices_->currentRow();
  // Row 0 is the no-transfer item and -1 means no selection; both give nullptr, as does a row past
  // the candidates.
  if (i <= 0 || static_cast<std::size_t>(i) > candidates_.size()) return nullptr;
  return candidates_[static_cast<std::size_t>(i - 1)];
}

void TTransferDialog::accept() {
  TAccountRecord* target = Chosen();
  // applied_ is false both when Choose returns false and when it throws a storage failure; the
  // dialog closes in every case.
  applied_ = ShowingStorageErrors(port_, [&] { return rule_.Choose(row_, target); });
  QDialog::accept();
}

QMenu* BuildTransferMenu(TTransferRule& rule, std::size_t row, QWidget* parent,
                         std::function<void(TAccountRecord*)> chosen) {
  auto* menu = new QMenu(parent);
  QAction* none = menu->addAction(Q(kNoTransferChoice));
  // The callback is captured by value, so each action keeps its own copy after this function
  // returns.
  QObject::connect(none, &QAction::triggered, menu, [chosen] { chosen(nullptr); });
  std::vector<TAccountRecord*> candidates = rule.Candidates(row);
  // Accounts beyond kMaxTransferMenuAccounts are left out of the menu.
  if (candidates.size() > kMaxTransferMenuAccounts) candidates.resize(kMaxTransferMenuAccounts);
  if (!candidates.empty()) menu->addSeparator();
  for (TAccountRecord* account : candidates) {
    QAction* action = menu->addAction(Q(account->name));
    // The record pointer is captured as it is and used when the action fires, so the record must
    // still exist at that time.
    QObject::connect(action, &QAction::triggered, menu, [chosen, account] { chosen(account); });
  }
  return menu;
}

}  // namespace ledgora
