/*
 * Wraps CPrcView as the mode 3 pane and CPrcGraphicWnd as the mode 4 pane, and builds a side pane
 * for each. SituationCommandOf maps frame command ids to TSituationCommand values, so enabling,
 * checking and running mode 3 commands all pass through the view. The view's signals drive the
 * toolbar title, the frame's command state and the right-button menu. The mode 3 side pane listens
 * to CommandsChanged to describe the current account. The mode 4 side pane takes over the graph's
 * own account list.
 */
#include "app/situation_panes.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QToolBar>
#include <QVBoxLayout>
#include <optional>

#include <algorithm>
#include "analysis/situation_commands.h"
#include "analysis/situation_settings.h"
#include "app/command_table.h"
#include "app/graphs/situation_graph.h"
#include "app/list/storage_errors.h"
#include "app/main_frame.h"
#include "app/pane_title.h"
#include "app/situation/situation_view.h"
#include "operations/refresh.h"
#include "storage/situation_account_record.h"

namespace ledgora::app {
namespace {

// Any id not listed gives nullopt, and HandlesCommand, CommandEnabled and RunCommand all rely on
// that to ignore foreign ids.
std::optional<TSituationCommand> SituationCommandOf(int id) {
  switch (id) {
    case kCmdSituationNewAccount:
      return TSituationCommand::NewAccount;
    case kCmdSituationModifyAccount:
      return TSituationCommand::ModifyAccount;
    case kCmdSituationDeleteAccount:
      return TSituationCommand::DeleteAccount;
    case kCmdSituationAddToGraph:
      return TSituationCommand::AddToGraph;
    case kCmdSituationRemoveFromGraph:
      return TSituationCommand::RemoveFromGraph;
    case kCmdSituationNewColumn:
      return TSituationCommand::NewColumn;
    case kCmdSituationDeleteColumn:
      return TSituationCommand::DeleteColumn;
    case kCmdSituationModifyBalance:
      return TSituationCommand::ModifyBalance;
    case kCmdSituationFetchBalance:
      return TSituationCommand::FetchBalance;
    case kCmdSituationUpdateColumn:
      return TSituationCommand::UpdateColumn;
    case kCmdSituationByBranch:
      return TSituationCommand::ByAgency;
    case kCmdSituationByType:
      return TSituationCommand::ByType;
    case kCmdUndo:
      return TSituationCommand::Undo;
    default:
      return std::nullopt;
  }
}

// The right-button menu of the table: the "&Edition" entries of mode 3.
const int kContextItems[] = {kCmdSituationNewAccount,
                             kCmdSituationModifyAccount,
                             kCmdSituationDeleteAccount,
                             0,
                             kCmdSituationAddToGraph,
                             kCmdSituationRemoveFromGraph,
                             0,
                             kCmdSituationNewColumn,
                             kCmdSituationDeleteColumn,
                             0,
                             kCmdSituationModifyBalance,
                             kCmdSituationFetchBalance,
                             kCmdSituationUpdateColumn,
                             0,
                             kCmdSituationByBranch,
                             kCmdSituationByType};

}  // namespace

// --- Mode 3 ---------------------------------------------------------------------------------

CSituationPane::CSituationPane(TDatabase& db, TUserPort& port, CMainFrame* frame, QWidget* parent)
    : CPane(parent), frame_(frame) {
  // The title of the pane, as the empty pane of this mode had it.
  setObjectName("Votre situation financière");
  // The view is created first so that its title and signals exist when they are wired up below.
  view_ = new CPrcView(db, port, this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);
  // Without a frame or toolbar the title label stays null, and titles are then dropped.
  if (frame_) {
    if (QToolBar* bar = frame_->ToolbarOf(kMenuSituation)) {
      title_ = bar->findChild<QLabel*>("title");
    }
  }
  auto show_title = [this](const QString& title) {
    if (title_) title_->setText(title);
  };
  // The title is shown once now because the view's first TitleChanged fired inside its
  // constructor, before this connection existed.
  show_title(view_->Title());
  connect(view_, &CPrcView::TitleChanged, this, show_title);
  connect(view_, &CPrcView::CommandsChanged, this, &CPane::CommandStateChanged);
  connect(view_, &CPrcView::ContextMenuRequested, this, [this](const QPoint& at) {
    if (!frame_) return;
    // Command states are refreshed before the menu is built so that the shared actions reflect the
    // cell just selected.
    frame_->UpdateCommands();
    QMenu menu(this);
    // Zeros in kContextItems become separators, and ids with no frame action are skipped.
    for (int id : kContextItems) {
      if (id == 0) {
        menu.addSeparator();
      } else if (QAction* action = frame_->Action(id)) {
        menu.addAction(action);
      }
    }
    // exec blocks until the menu closes, so the menu can live on the stack.
    menu.exec(at);
  });
}

void CSituationPane::Refresh(unsigned bits) {
  // Only the main-pane refresh bit triggers a rebuild.
  if (bits & kRefreshMainPane) view_->Rebuild();
}

bool CSituationPane::HandlesCommand(int id) const {
  // The currency popup is handled here although it is not a TSituationCommand; its choice arrives
  // through CurrencyChosen.
  return id == kCmdCurrencyPopup || SituationCommandOf(id).has_value();
}

bool CSituationPane::CommandEnabled(int id) const {
  // The currency popup is always enabled in this mode.
  if (id == kCmdCurrencyPopup) return true;
  const auto command = SituationCommandOf(id);
  return command && view_->Enabled(*command);
}

bool CSituationPane::CommandChecked(int id) const {
  const auto command = SituationCommandOf(id);
  return command && view_->Checked(*command);
}

void CSituationPane::RunCommand(int id) {
  if (const auto command = SituationCommandOf(id)) view_->Run(*command);
}

QString CSituationPane::CommandText(int id) const {
  // Only Undo has variable text; other ids get an empty string.
  return id == kCmdUndo ? view_->UndoText() : QString();
}

void CSituationPane::CurrencyChosen(int index) {
  view_->SetCurrencyIndex(index);
}

namespace {

class CSituationSidePane : public CPane {
 public:
  // table_ is a QPointer, so Show does nothing once the table pane has been destroyed.
  CSituationSidePane(CSituationPane& table, QWidget* parent) : CPane(parent), table_(&table) {
    setObjectName("Comptes de la situation");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(MakePaneTitle("Comptes de la situation", this));
    details_ = new QLabel(this);
    details_->setObjectName("details");
    details_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    details_->setWordWrap(true);
    details_->setMargin(6);
    details_->setTextFormat(Qt::PlainText);
    layout->addWidget(details_, 1);
    // The details are redrawn whenever the view's selection or commands change.
    connect(&table.View(), &CPrcView::CommandsChanged, this, [this] { Show(); });
    Show();
  }
  void Refresh(unsigned) override { Show(); }

 private:
  void Show() {
    if (!table_) return;
    const CPrcView& view = table_->View();
    const TSituationRow* row = view.SelectedRow();
    // Off an account row, the pane shows the number of account rows in the table.
    if (!row || row->kind != TSituationRowKind::Account || !row->account) {
      details_->setText(
          QString("%1 comptes dans la situation financière.")
              .arg(std::count_if(
                  view.Table().Rows().begin(), view.Table().Rows().end(),
                  [](const TSituationRow& r) { return r.kind == TSituationRowKind::Account; })));
      return;
    }
    const TSituationAccountRecord& a = *row->account;
    QString type = "Autre";
    // The last matching entry in kSituationTypeChoices wins, and no match leaves "Autre".
    for (const TSituationTypeChoice& c : kSituationTypeChoices) {
      if (c.type == a.type) type = QString::fromUtf8(c.text);
    }
    QString text = QString::fromStdString(a.label) +
                   "\n\nAgence : " + QString::fromStdString(a.agency) + "\nType : " + type +
                   "\nDevise : " + QString::fromStdString(a.currency) +
                   "\nDev/R.I.B. : " + QString::fromStdString(a.name);
    // The conversion line appears only when an old name was recorded.
    if (!a.old_name.empty()) {
      text += "\nConverti de : " + QString::fromStdString(a.old_name) + " (" +
              QString::fromStdString(a.old_currency) + ")";
    }
    text += SituationInGraph(a.name) ? "\n\nDans le graphique." : "\n\nHors du graphique.";
    details_->setText(text);
  }

  QPointer<CSituationPane> table_;
  QLabel* details_;
};

}  // namespace

CPane* MakeSituationSidePane(CSituationPane& table, QWidget* parent) {
  return new CSituationSidePane(table, parent);
}

CPane* MakeSituationGraphSidePane(CSituationGraphPane& graph, QWidget* parent) {
  auto* pane = new CSimpleView("Comptes de la situation", parent);
  // Without an account list, the pane keeps its empty body.
  if (QListWidget* list = graph.Graph().AccountList()) {
    // In place of the empty body under the title.
    auto* layout = static_cast<QVBoxLayout*>(pane->layout());
    // Item 1 is the body under the title; its widget and item are deleted before the list takes
    // that place.
    QLayoutItem* body = layout->takeAt(1);
    if (body) {
      delete body->widget();
      delete body;
    }
    // addWidget reparents the list into this pane, and its width cap is lifted so it fills the
    // side pane.
    list->setMaximumWidth(QWIDGETSIZE_MAX);
    layout->addWidget(list, 1);
  }
  return pane;
}

// --- Mode 4 ---------------------------------------------------------------------------------

CSituationGraphPane::CSituationGraphPane(TDatabase& db, TUserPort& port, QWidget* parent)
    : CPane(parent) {
  setObjectName("Graphique de la situation financière");
  graph_ = new CPrcGraphicWnd(
      db, [&port](const TXOrvanet& x) { ReportStorageFailure(port, x); }, this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(graph_);
  connect(graph_, &CPrcGraphicWnd::CommandsChanged, this, &CPane::CommandStateChanged);
}

void CSituationGraphPane::Refresh(unsigned bits) {
  if (bits & kRefreshMainPane) graph_->Rebuild();
}

bool CSituationGraphPane::HandlesCommand(int id) const {
  return id == kCmdSituationAddToGraph || id == kCmdSituationRemoveFromGraph;
}

bool CSituationGraphPane::CommandEnabled(int id) const {
  // With no selected account, both commands are disabled.
  const std::string name = graph_->SelectedAccount();
  if (name.empty()) return false;
  const bool shown = SituationInGraph(name);
  // Add is enabled only for an account not in the graph, and remove only for one that is in it.
  return id == kCmdSituationAddToGraph ? !shown : shown;
}

void CSituationGraphPane::RunCommand(int id) {
  // Both commands act on the graph's selected account: true adds it and false removes it.
  graph_->ShowSelected(id == kCmdSituationAddToGraph);
}

}  // namespace ledgora::app
