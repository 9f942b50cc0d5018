/*
 * Drives the docked pointing panel. Start runs the statement dialog; Open creates a TRun for the
 * account and makes it the list's pointing session; Close removes that session and discards the
 * run. TRun passes every change of its sums to ShowSums. ShowSums redraws the figures and finds
 * the likely causes again only when the difference in cents differs from the one the shown
 * proposals were found for. Refresh recomputes on every list refresh. The user actions end with
 * GiveFocusBack, so the operation list keeps the keyboard, and storage calls run inside
 * ShowingStorageErrors.
 */
#include "app/pointing/pointing_window.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/list/account_list_box.h"
#include "app/list/account_list_model.h"
#include "app/list/account_list_view.h"
#include "app/list/qt_text.h"
#include "app/list/storage_errors.h"
#include "app/pointing/pointing_dialog.h"
#include "foundation/amount.h"
#include "operations/pointing_rules.h"
#include "operations/pointing_run.h"
#include "operations/refresh.h"
#include "storage/database.h"

namespace ledgora::app {
namespace {

QPushButton* QuietButton(const QString& text, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  // The list keeps the keyboard: Space goes on ticking its rows.
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

QLabel* Figure(QWidget* parent) {
  auto* l = new QLabel(parent);
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  l->setTextInteractionFlags(Qt::NoTextInteraction);
  return l;
}

}  // namespace

// The run of the window: its sums shown as soon as they move.
class CPointingWindow::TRun final : public TPointingRun {
 public:
  TRun(CPointingWindow& window, TDatabase& db, const TAccountRecord& account)
      : TPointingRun(db, account), window_(window) {}

 protected:
  // Called by the run whenever its sums change, so the labels follow the ticks at once.
  void SumsChanged() override { window_.ShowSums(); }

 private:
  CPointingWindow& window_;
};

CPointingWindow::CPointingWindow(TDatabase& db, TUserPort& port, TAccountListBox& box,
                                 TCardStatementQuestions* questions, QWidget* parent)
    : QFrame(parent), db_(db), port_(port), box_(&box), questions_(questions) {
  setObjectName(QString::fromUtf8(kPointingCaption.data(), kPointingCaption.size()));
  setFrameShape(QFrame::StyledPanel);
  setFixedWidth(300);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);

  auto* title = new QLabel(objectName(), this);
  title->setAlignment(Qt::AlignHCenter);
  title->setFrameShape(QFrame::StyledPanel);
  title->setMargin(3);
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  layout->addWidget(title);
  account_ = new QLabel(this);
  account_->setWordWrap(true);
  layout->addWidget(account_);

  auto* form = new QFormLayout;
  debits_ = Figure(this);
  credits_ = Figure(this);
  difference_ = Figure(this);
  difference_->setFont(bold);
  form->addRow("Débits cochés :", debits_);
  form->addRow("Crédits cochés :", credits_);
  form->addRow("Ecart :", difference_);
  layout->addLayout(form);

  auto* buttons = new QHBoxLayout;
  finish_ = QuietButton("&Terminer", this);
  postpone_ = QuietButton("A&journer", this);
  buttons->addWidget(finish_);
  buttons->addWidget(postpone_);
  layout->addLayout(buttons);

  causes_title_ = new QLabel(this);
  causes_title_->setWordWrap(true);
  layout->addWidget(causes_title_);
  proposals_ = new QListWidget(this);
  proposals_->setFocusPolicy(Qt::NoFocus);
  proposals_->setWordWrap(true);
  proposals_->setResizeMode(QListView::Adjust);
  proposals_->setTextElideMode(Qt::ElideNone);
  proposals_->setAlternatingRowColors(true);
  proposals_->setToolTip("Double-cliquez sur une cause pour l'appliquer");
  layout->addWidget(proposals_, 1);
  apply_ = QuietButton("Appli&quer", this);
  layout->addWidget(apply_);

  connect(finish_, &QPushButton::clicked, this, &CPointingWindow::Finish);
  connect(postpone_, &QPushButton::clicked, this, &CPointingWindow::Postpone);
  // Queued: applying refills the list whose signal is being sent.
  connect(
      proposals_, &QListWidget::itemDoubleClicked, this,
      [this](QListWidgetItem* item) { ApplyProposal(proposals_->row(item)); },
      Qt::QueuedConnection);
  connect(apply_, &QPushButton::clicked, this,
          [this] { ApplyProposal(proposals_->currentRow() >= 0 ? proposals_->currentRow() : 0); });
  // Hidden until Open: no pointing is shown at construction.
  hide();
}

TPointingRun* CPointingWindow::Run() const {
  return run_.get();
}

CPointingWindow::~CPointingWindow() {
  // The list holds a plain pointer to the run as its session. It is cleared only when it is still
  // this run, so the list is not left pointing at a destroyed run. box_ is a QPointer, so a list
  // that is already gone is skipped.
  if (box_ && run_ && box_->List().PointingSession() == run_.get()) {
    box_->List().SetPointingSession(nullptr);
  }
}

void CPointingWindow::Start() {
  // An edit in progress in the list must validate first; a refused edit cancels the start.
  if (!box_ || !box_->ValidateEdit()) return;
  TAccountRecord* account = db_.CurrentAccount();
  if (!account) return;
  const std::uint32_t id = account->id;
  // Start is on the account already being pointed: its statement is corrected in place instead of
  // a new run being opened.
  const bool same = run_ && run_->AccountId() == id;
  ShowingStorageErrors(port_, [&] {
    // Started again on the account being pointed: its statement, to correct.
    const TStatementFields fields =
        same ? StatementFieldsOf(*account) : BeginPointing(db_, *account);
    CPointingDialog dialog(
        fields,
        [this, id](const TStatementInput& input) {
          // The account is found again by id when OK is pressed. A missing account counts as a
          // refusal, and the dialog stays open.
          TAccountRecord* a = db_.FindAccount(id);
          return a != nullptr && ApplyStatement(db_, *a, input);
        },
        &port_, window());
    const int result = dialog.exec();
    // Rethrowing inside ShowingStorageErrors lets a storage failure of ApplyStatement reach the
    // program's handler once the dialog is closed.
    dialog.RethrowFailure();
    // On a cancel, or when the account no longer exists, the window stays as it was.
    if (result != QDialog::Accepted || !db_.FindAccount(id)) return;
    if (same) {
      // A corrected statement can change the closing balance, so the proposals are found again
      // even if the difference in cents did not move.
      proposals_valid_ = false;
      run_->Recompute();
      ShowSums();
    } else {
      // Close clears the old run from the list before Open registers the new one as the session.
      Close();
      Open(id);
    }
  });
  GiveFocusBack();
}

void CPointingWindow::Open(std::uint32_t account_id) {
  TAccountRecord* account = db_.FindAccount(account_id);
  if (!account || !box_) return;
  run_ = std::make_unique<TRun>(*this, db_, *account);
  box_->List().SetPointingSession(run_.get());
  // Forces ShowSums to fill the proposals for the new run, whatever proposals_for_ still holds.
  proposals_valid_ = false;
  ShowSums();
  show();
  // The Ticked marks of the list.
  box_->List().Notify(kRepaintOnly | kRefreshMainPane);
}

void CPointingWindow::Close() {
  if (!run_) return;
  if (box_ && box_->List().PointingSession() == run_.get()) {
    box_->List().SetPointingSession(nullptr);
  }
  run_.reset();
  shown_.clear();
  proposals_->clear();
  proposals_valid_ = false;
  hide();
  if (box_) box_->List().Notify(kRepaintOnly | kRefreshMainPane);
}

void CPointingWindow::Refresh(unsigned bits) {
  (void)bits;
  if (!run_) return;
  // A null account means it was removed from the book, so the pointing window closes.
  if (!run_->Account()) {
    Close();
    return;
  }
  // Changes the rules do not tell of (an amount typed over a Ticked
  // operation) are caught here.
  run_->Recompute();
  ShowSums();
}

void CPointingWindow::ShowSums() {
  if (!run_) return;
  const TAccountRecord* account = run_->Account();
  if (!account) return;
  account_->setText(QString("Compte « %1 », relevé du %2")
                        .arg(Q(account->name), Q(account->pointing_date.Format(KD_STANDARD))));
  const TPointingSums& sums = run_->Sums();
  debits_->setText(Q(FormatAmount(sums.debits)));
  credits_->setText(Q(FormatAmount(sums.credits)));
  const double difference = run_->Difference();
  const bool balanced = run_->Balanced();
  difference_->setText(Q(FormatAmount(difference)));
  QPalette palette = difference_->palette();
  palette.setColor(QPalette::WindowText, balanced ? this->palette().color(QPalette::WindowText)
                                                  : TAccountListModel::WarningColour());
  difference_->setPalette(palette);
  // A balanced run is keyed as 0 whatever Difference returns. Example from the tests: a difference
  // of -1 150,00 keys -115000; ticking SALAIRE makes it 650,00, keyed 65000, so the causes are
  // found again. A change that leaves the cents unchanged keeps the list as it is.
  const std::int64_t cents = balanced ? 0 : CentsOf(difference);
  if (!proposals_valid_ || cents != proposals_for_) {
    proposals_for_ = cents;
    proposals_valid_ = true;
    ShowProposals();
  }
}

void CPointingWindow::ShowProposals() {
  proposals_->clear();
  // shown_ stays row for row with the list widget; ApplyProposal indexes it by the widget's row.
  shown_ = run_ ? PointingProposals(*run_).proposals : std::vector<TPointingProposal>{};
  for (const TPointingProposal& p : shown_) proposals_->addItem(Q(p.text));
  if (run_ && run_->Balanced()) {
    causes_title_->setText("L'écart est nul : vous pouvez terminer le pointage.");
  } else if (shown_.empty()) {
    causes_title_->setText("Aucune cause probable de l'écart n'a été trouvée.");
  } else {
    causes_title_->setText("Causes probables de l'écart (double-cliquez pour appliquer) :");
  }
  // The list and Appli&quer hide whenever there is nothing to apply, including when the pointing
  // is balanced.
  proposals_->setVisible(!shown_.empty());
  apply_->setVisible(!shown_.empty());
}

void CPointingWindow::Finish() {
  if (!run_ || !box_ || !box_->ValidateEdit()) return;
  TPointingEnd end = TPointingEnd::Continue;
  // If FinishPointing fails inside ShowingStorageErrors, end stays Continue and the window stays
  // open.
  ShowingStorageErrors(port_, [&] { end = FinishPointing(*run_, questions_); });
  if (end != TPointingEnd::Continue) {
    Close();
    // Close only repaints; finishing changed the operations' states, so the list is refreshed as
    // after a change.
    if (box_) box_->List().Notify(kRefreshAfterChange);
  }
  GiveFocusBack();
}

void CPointingWindow::Postpone() {
  if (!run_) return;
  // The window closes only when PostponePointing returns true.
  if (PostponePointing(*run_)) Close();
  GiveFocusBack();
}

void CPointingWindow::ApplyProposal(int row) {
  // row comes from a double click or from Appli&quer, which falls back to 0 when nothing is
  // current. A row outside shown_, including 0 on an empty list, is ignored.
  if (!run_ || !box_ || row < 0 || static_cast<std::size_t>(row) >= shown_.size()) return;
  if (!box_->ValidateEdit()) return;
  // A copy: the proposals are found again as soon as the ticks move.
  const TPointingProposal proposal = shown_[static_cast<std::size_t>(row)];
  ShowingStorageErrors(port_, [&] {
    // The list is refreshed only when the proposal was really applied.
    if (ledgora::ApplyProposal(*run_, proposal)) box_->List().Notify(kRefreshAfterChange);
  });
  // focus names an operation to select after applying; 0 means none, and RowOf gives nothing when
  // the operation is not in the list.
  if (box_ && proposal.focus != 0) {
    if (auto r = box_->List().RowOf(proposal.focus)) box_->SelectRow(static_cast<int>(*r));
  }
  GiveFocusBack();
}

void CPointingWindow::GiveFocusBack() {
  if (box_) box_->View().setFocus();
}

}  // namespace ledgora::app
