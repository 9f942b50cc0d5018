/*
 * Translates menu command ids into the operation list's own commands and builds the mode-1 panes
 * around that list. CAccountListPane owns a TAccountListBox and a CPointingWindow placed side by
 * side, and relays the box's signals as CPane signals. It answers the main window's command
 * queries by mapping ids through OperationCommandOf and ViewCommandOf, and handles the filter
 * dialog, the project filter, pointing, the searches and the association by their ids. The project
 * filter is kept in the database's TAnalysisState and also set on the list, so both must be
 * written together. CListSidePane stacks a bold title over a view, and the two factories tie the
 * category and project panes to the list pane.
 */
#include "app/operation_panes.h"

#include "app/command_table.h"
#include "app/list/account_list_box.h"
#include "app/list/operation_row_editor.h"
#include "app/list/side_panes.h"
#include "app/pointing/pointing_window.h"
#include "app/reconcile/reconcile_dialog.h"
#include "app/side_views.h"
#include "exchange/card_statement.h"
#include "exchange/transfer_duplicate_finder.h"

#include <QInputDialog>

#include "analysis/synthesis_settings.h"
#include "app/list/storage_errors.h"
#include "storage/database.h"

namespace ledgora::app {

namespace {

// The ids that the list box carries out as TOperationCommand; any other id gives std::nullopt.
std::optional<TOperationCommand> OperationCommandOf(int id) {
  switch (id) {
    case kCmdUndo:
      return TOperationCommand::Undo;
    case kCmdModify:
      return TOperationCommand::Modify;
    case kCmdPoint:
      return TOperationCommand::Point;
    case kCmdMarkDownloaded:
      return TOperationCommand::MarkDownloaded;
    case kCmdDelete:
      return TOperationCommand::Delete;
    case kCmdCut:
      return TOperationCommand::Cut;
    case kCmdCopy:
      return TOperationCommand::Copy;
    case kCmdPaste:
      return TOperationCommand::Paste;
    case kCmdSplit:
      return TOperationCommand::Split;
    case kCmdTransfer:
      return TOperationCommand::Transfer;
    case kCmdPeriodicity:
      return TOperationCommand::Periodicity;
    case kCmdReconcile:
      return TOperationCommand::Reconcile;
    default:
      // The searches and the association are routed apart.
      return std::nullopt;
  }
}

// The view menu ids the box runs as TViewCommand; kCmdViewFilters is missing on purpose because it
// opens the general filter dialog and is handled apart in RunCommand.
std::optional<TViewCommand> ViewCommandOf(int id) {
  switch (id) {
    case kCmdViewDetailed:
      return TViewCommand::Detailed;
    case kCmdViewCondensed:
      return TViewCommand::Condensed;
    case kCmdViewFilterOn:
      return TViewCommand::ToggleGeneralFilter;
    case kCmdViewAll:
      return TViewCommand::FilterComplete;
    case kCmdViewDownloaded:
      return TViewCommand::FilterDownloaded;
    case kCmdViewNotPointed:
      return TViewCommand::FilterNotPointed;
    case kCmdViewPointed:
      return TViewCommand::FilterPointed;
    case kCmdViewSelectedCategory:
      return TViewCommand::FilterSelectedCategory;
    case kCmdViewWithoutCategory:
      return TViewCommand::FilterUncategorised;
    case kCmdViewTotal:
      return TViewCommand::ToggleTotal;
    case kCmdViewCounterValue:
      return TViewCommand::ToggleCounterValueColumn;
    case kCmdProjectPane:
      return TViewCommand::ToggleProjects;
    default:
      return std::nullopt;
  }
}

}  // namespace

CAccountListPane::CAccountListPane(TDatabase& db, TOperationsHooks& hooks, TUserPort& port,
                                   QWidget* parent)
    : CPane(parent),
      db_(db),
      port_(port),
      box_(new TAccountListBox(db, hooks, port, this)),
      pointing_(new CPointingWindow(db, port, *box_, &CardStatementByImportRules(), this)) {
  setObjectName("Mouvements par compte");
  // The list takes all the stretch, while the pointing window keeps its own width.
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(box_, 1);
  layout->addWidget(pointing_);
  connect(box_, &TAccountListBox::RefreshRequested, this, &CPane::RefreshRequested);
  connect(box_, &TAccountListBox::CommandStateChanged, this, &CPane::CommandStateChanged);
  // A search that found its match in another account: the list is already
  // on it, the account bar follows.
  connect(box_, &TAccountListBox::ActiveAccountChanged, this, &CPane::AccountMadeActive);
  // The list starts on the project filter held in the analysis state for this database, 0 standing
  // for every project.
  box_->List().SetProjectFilter(TAnalysisState::Of(db).project);
  // The other half of a transfer is looked for among the other account's
  // operations (the same movement may have been downloaded already).
  box_->List().SetDuplicateFinder(&TransferDuplicatesByImportRules());
  // The box opens on the database's current account.
  box_->SelectAccount(db.CurrentAccount());
}

void CAccountListPane::ApplyProjectFilter(std::uint32_t project) {
  // The state is written first and then set on the list, so the other views and the list agree;
  // the refill runs under ShowingStorageErrors so a storage failure reaches the port, and
  // CommandStateChanged updates the project check marks.
  TAnalysisState::Of(db_).project = project;
  box_->List().SetProjectFilter(project);
  ShowingStorageErrors(port_, [&] { box_->List().Refill(); });
  emit CommandStateChanged();
}

void CAccountListPane::Refresh(unsigned bits) {
  box_->Refresh(bits);
  pointing_->Refresh(bits);
}

namespace {

bool IsSearchOrAssociation(int id) {
  return id == kCmdFindLabel || id == kCmdFindAmount || id == kCmdCreateAssociation;
}

}  // namespace

bool CAccountListPane::HandlesCommand(int id) const {
  // The ids claimed here are all the ones that RunCommand acts on.
  return OperationCommandOf(id).has_value() || ViewCommandOf(id).has_value() ||
         id == kCmdViewFilters || IsSearchOrAssociation(id) || id == kCmdProjectAll ||
         id == kCmdProjectFilter || id == kCmdPointAccount;
}

// Operation commands depend on the box's state, the project filter needs at least one project, and
// pointing needs a current account; the view commands and the filter dialog are always enabled,
// and any other id is disabled.
bool CAccountListPane::CommandEnabled(int id) const {
  if (auto c = OperationCommandOf(id)) return box_->CommandAvailable(*c);
  if (id == kCmdCreateAssociation) return box_->CanCreateAssociation();
  if (id == kCmdFindLabel || id == kCmdFindAmount) return true;
  if (id == kCmdProjectAll) return true;
  if (id == kCmdProjectFilter) return !db_.Projects().Empty();
  if (id == kCmdPointAccount) return db_.CurrentAccount() != nullptr;
  return ViewCommandOf(id).has_value() || id == kCmdViewFilters;
}

bool CAccountListPane::CommandChecked(int id) const {
  if (auto c = OperationCommandOf(id)) return box_->CommandChecked(*c);
  if (auto v = ViewCommandOf(id)) return box_->ViewCommandChecked(*v);
  // The project checks derive from the list's filter: 0 checks "Tous les projets", and any other
  // id checks the filter entry.
  if (id == kCmdProjectAll) return box_->List().ProjectFilter() == 0;
  if (id == kCmdProjectFilter) return box_->List().ProjectFilter() != 0;
  return false;
}

QString CAccountListPane::CommandText(int id) const {
  // Only Undo gets its text from the box; the empty text for every other id keeps the table's
  // text.
  return id == kCmdUndo ? box_->UndoText() : QString();
}

void CAccountListPane::RunCommand(int id) {
  // kCmdViewFilters is tested before ViewCommandOf because it has no view command and opens the
  // dialog instead.
  if (id == kCmdViewFilters) {
    box_->GeneralFilter();
    return;
  }
  if (auto v = ViewCommandOf(id)) {
    box_->RunViewCommand(*v);
    return;
  }
  switch (id) {
    case kCmdProjectAll:
      ApplyProjectFilter(0);
      break;
    case kCmdProjectFilter: {
      // Labels and ids are filled in the same order, so the chosen label's index gives its id; for
      // example, with projects A (id 7) and B (id 9), choosing "B" gives index 1 and id 9.
      QStringList labels;
      std::vector<std::uint32_t> ids;
      for (TProjectRecord& p : db_.Projects().Records<TProjectRecord>()) {
        labels << QString::fromStdString(p.label);
        ids.push_back(p.id);
      }
      bool ok = false;
      // The list is not editable and starts on the first project; on cancel ok stays false and the
      // filter is left unchanged.
      const QString chosen = QInputDialog::getItem(this, "Filtrer sur un projet",
                                                   "&Projet :", labels, 0, false, &ok);
      if (ok && labels.indexOf(chosen) >= 0) {
        ApplyProjectFilter(ids[static_cast<std::size_t>(labels.indexOf(chosen))]);
      }
      break;
    }
    case kCmdPointAccount:
      pointing_->Start();
      break;
    case kCmdFindLabel:
      box_->FindLabel();
      break;
    case kCmdFindAmount:
      box_->FindAmount();
      break;
    case kCmdCreateAssociation:
      box_->CreateAssociation();
      break;
    case kCmdUndo:
      box_->Undo();
      break;
    case kCmdModify:
      box_->Modify();
      break;
    case kCmdPoint:
      box_->TogglePointing();
      break;
    case kCmdMarkDownloaded:
      box_->MarkDownloaded();
      break;
    case kCmdDelete:
      box_->Delete();
      break;
    case kCmdCut:
      box_->Cut();
      break;
    case kCmdCopy:
      box_->Copy();
      break;
    case kCmdPaste:
      box_->Paste();
      break;
    case kCmdSplit:
      box_->Split();
      break;
    case kCmdTransfer:
      box_->Transfer();
      break;
    case kCmdPeriodicity:
      box_->Periodicity();
      break;
    case kCmdReconcile:
      // Reconciliation runs outside the box, so the pane itself tells the menus that their state
      // may have changed.
      RunReconcileCommand(*box_, db_, port_, this);
      emit CommandStateChanged();
      break;
    default:
      break;
  }
}

bool CAccountListPane::CommitEditor() {
  // False leaves the in-place editor open, as CPane::CommitEditor requires.
  return box_->ValidateEdit();
}

void CAccountListPane::AccountChosen(TAccountRecord* account) {
  box_->SelectAccount(account);
}

CListSidePane::CListSidePane(const QString& title, QWidget* view,
                             std::function<void(unsigned)> refresh, QWidget* parent)
    : CPane(parent), view_(view), refresh_(std::move(refresh)) {
  setObjectName(title);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* label = new QLabel(title, this);
  label->setObjectName("title");
  label->setAlignment(Qt::AlignHCenter);
  label->setFrameShape(QFrame::StyledPanel);
  label->setMargin(3);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  layout->addWidget(label);
  // Reparenting hands the view to the pane, which then owns it and lays it out under the title.
  view->setParent(this);
  layout->addWidget(view, 1);
}

CListSidePane* MakeCategoryPane(TDatabase& db, CAccountListPane& list, QWidget* parent) {
  return new CCatOpView(db, list, parent);
}

CListSidePane* MakeProjectPane(TDatabase& db, CAccountListPane& list, QWidget* parent) {
  auto* pane = new CProjetView(db, list, parent);
  // The project pane is shown or hidden each time the list's project column is toggled.
  QObject::connect(&list.Box(), &TAccountListBox::ProjectColumnToggled, pane, &QWidget::setVisible);
  return pane;
}

}  // namespace ledgora::app
