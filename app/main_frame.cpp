/*
 * Implements the main window. It turns the command table into QActions, menus and per-mode
 * toolbars, sends each command to itself or to the side or main pane that handles it, and rebuilds
 * the panes whenever the mode changes. Commands and account choices run through RunGuarded, which
 * hands a TXOrvanet to the storage-failure reporting; the constructor installs
 * HandleStorageFailure as that handler and the destructor removes it. The window also acts as the
 * document's views, keeps its placement and per-mode splitter sizes in the profile's Setup
 * section, and takes dropped files and command lines as books to open or files to import.
 */
#include "app/main_frame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QProcess>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QThread>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/account_bar.h"
#include "app/book_dialogs.h"
#include "app/import_entry.h"
#include "app/instance_guard.h"
#include "app/list/association_dialogs.h"
#include "app/list/qt_text.h"
#include "app/list/storage_errors.h"
#include "app/mode_panes.h"
#include "app/operation_panes.h"
#include "app/list/account_list_box.h"
#include "app/pane.h"
#include "app/property_sheet.h"
#include "eurolib/orveuro32.h"
#include "foundation/cp1252.h"
#include "ldres/ldres.h"
#include "operations/operations_hooks.h"
#include "operations/undo_slot.h"
#include "platform/configuration.h"
#include "platform/files.h"
#include "storage/book_profile.h"
#include "storage/xorvanet.h"

namespace ledgora::app {

namespace {

// The currencies of the "Devise" popup: francs first, then euros, then the
// other legacy currencies of the euro zone (index 0 French francs, 1 euros).
std::vector<std::pair<std::string, std::string>> DisplayCurrencies() {
  // One label buffer is reused for every currency; each emplace_back copies its current text into
  // a new std::string.
  std::vector<std::pair<std::string, std::string>> list;
  char label[kEuroLabelSize] = {};
  euro_CurrencyLabelPluriel("FRF", label);
  list.emplace_back("FRF", label);
  euro_CurrencyLabelPluriel("EUR", label);
  list.emplace_back("EUR", label);
  // Rows 0 to 31 of the currency table are tried. A row that fails or has an empty code is
  // skipped, and FRF is skipped because it is already first.
  for (int row = 0; row < 32; ++row) {
    char code[kEuroCodeSize] = {};
    double parity = 0;
    if (euro_CurrencyInfo(row, code, label, parity) != 0 || code[0] == '\0') continue;
    if (std::string(code) == "FRF") continue;
    euro_CurrencyLabelPluriel(code, label);
    list.emplace_back(code, label);
  }
  // The list is cut to the number of currency command ids; with a range of N ids, only the first N
  // currencies get a menu entry.
  if (list.size() > static_cast<std::size_t>(kLastCurrencyCommand - kFirstCurrencyCommand + 1)) {
    list.resize(kLastCurrencyCommand - kFirstCurrencyCommand + 1);
  }
  return list;
}

// Commands not named here get an empty icon, which makes CreateToolbars show their button as text.
QIcon IconOf(int id, QStyle* style) {
  switch (id) {
    case kCmdNew:
      return style->standardIcon(QStyle::SP_FileIcon);
    case kCmdOpen:
      return style->standardIcon(QStyle::SP_DialogOpenButton);
    case kCmdSave:
      return style->standardIcon(QStyle::SP_DialogSaveButton);
    case kCmdPreviousAccount:
      return style->standardIcon(QStyle::SP_ArrowLeft);
    case kCmdNextAccount:
      return style->standardIcon(QStyle::SP_ArrowRight);
    case kCmdPreviousScreen:
      return style->standardIcon(QStyle::SP_ArrowUp);
    case kCmdDelete:
      return style->standardIcon(QStyle::SP_TrashIcon);
    default:
      return {};
  }
}

// Short texts of the toolbar buttons without a picture.
QString ButtonText(int id) {
  // An empty result leaves the action's icon text as Qt derives it from the action text.
  switch (id) {
    case kCmdModeOperations:
      return "Opérations";
    case kCmdModeBudget:
      return "Budget";
    case kCmdModeSituation:
      return "Situation";
    case kCmdModeMovements:
      return "Tous comptes";
    case kCmdCut:
      return "Couper";
    case kCmdCopy:
      return "Copier";
    case kCmdPaste:
      return "Coller";
    case kCmdCalculator:
      return "Calculatrice";
    case kCmdEuroConverter:
      return "Euro";
    case kCmdGraphView:
      return "Graphique";
    case kCmdProjectFilter:
      return "Projets";
    case kCmdUndo:
      return "Annuler";
    case kCmdHelpOperations:
      return "Aide";
    default:
      return {};
  }
}

}  // namespace

CMainFrame::CMainFrame(TBookDocument& doc, TOperationsHooks& hooks, TUserPort& port,
                       std::function<bool(const TXOrvanet&)> storage_failure, QWidget* parent)
    : QMainWindow(parent),
      doc_(doc),
      hooks_(hooks),
      port_(port),
      storage_failure_(std::move(storage_failure)) {
  setObjectName("CMainFrame");
  setWindowTitle(Q(kProgramName));
  const QPixmap icon = ResourcePicture(kResourceIconGroup, kLDResProgramIcon);
  if (!icon.isNull()) setWindowIcon(QIcon(icon));
  setAcceptDrops(true);
  // The actions must exist before the popups and toolbars, which look them up by id.
  CreateActions();
  accounts_popup_ = new QMenu("Comptes", this);
  accounts_popup_->setObjectName("Comptes");
  // The accounts popup is refilled each time it opens, so it follows accounts added, renamed or
  // deleted.
  connect(accounts_popup_, &QMenu::aboutToShow, this, &CMainFrame::FillAccountsPopup);
  currency_popup_ = new QMenu("Devise", this);
  currency_popup_->setObjectName("Devise");
  FillCurrencyPopup();
  CreateToolbars();
  account_bar_ = new CComptesBar(this);
  // The break puts the account bar on its own toolbar row, below the mode toolbars.
  addToolBarBreak();
  addToolBar(account_bar_);
  connect(account_bar_, &CComptesBar::AccountClicked, this,
          [this](TAccountRecord* account) { RunGuarded([&] { SelectAccount(account); }); });
  // The status bar is hidden unless the profile says otherwise.
  statusBar()->setVisible(platform::ProfileReadInt("Setup", "StatusBar", 0) != 0);
  // Placement is saved once, 300 ms after the last move or resize, instead of on every event.
  placement_timer_.setSingleShot(true);
  placement_timer_.setInterval(300);
  connect(&placement_timer_, &QTimer::timeout, this, &CMainFrame::SavePlacement);
  // The wizard runs from this timer, so that it starts from the event loop after the window
  // exists.
  wizard_timer_.setSingleShot(true);
  wizard_timer_.setInterval(100);
  connect(&wizard_timer_, &QTimer::timeout, this, &CMainFrame::RunNewBookWizard);
  // The window becomes the document's views: SetTitle, RefreshViews and EmptyViews are called back
  // by the document.
  doc_.SetViews(this);
  // Every storage failure raised under the window reaches the program's
  // handling through here.
  SetStorageFailureHandler([this](const TXOrvanet& x) { HandleStorageFailure(x); });
  // With no book open, the starting mode is always the empty picture.
  PlaceFromProfile();
  SwitchMode(kModeNone, 0);
}

CMainFrame::~CMainFrame() {
  // Emptying the handler also drops a failure that still waits for delivery, so it never reaches a
  // destroyed window.
  SetStorageFailureHandler({});
  doc_.SetViews(nullptr);
  // The pre-download copy does not outlive the window.
  platform::RemoveFile(TDatabase::PreDownloadCopyPath());
}

bool CMainFrame::HasBook() const {
  return doc_.HasOpenBook();
}
TDatabase* CMainFrame::Book() const {
  // Callers get nullptr when no book is open, even though the document may still hold one.
  return HasBook() ? doc_.Book() : nullptr;
}

// --- Actions, menus and toolbars -------------------------------------------------

void CMainFrame::CreateActions() {
  // Each command of the table gets one action, keyed by id, whose trigger goes through RunCommand.
  for (const TCommand& c : Commands()) {
    auto* action = new QAction(Q(c.text), this);
    action->setObjectName(QString("cmd%1").arg(c.id));
    if (!c.shortcut.empty()) action->setShortcut(QKeySequence(Q(c.shortcut)));
    const QString tip = Q(c.tip);
    if (!tip.isEmpty()) {
      // A tip's first line becomes the status tip and the rest becomes the tool tip; for example,
      // "Ouvre un livre\nOuvrir" gives status "Ouvre un livre" and tool tip "Ouvrir", while a tip
      // without a newline is used whole for both.
      action->setStatusTip(tip.section('\n', 0, 0));
      action->setToolTip(tip.contains('\n') ? tip.section('\n', 1) : tip);
    }
    action->setIcon(IconOf(c.id, style()));
    // The toolbar buttons without a picture show a short text.
    if (const QString button = ButtonText(c.id); !button.isEmpty()) action->setIconText(button);
    // Mode commands are checkable as one range, which relies on their ids running from Operations
    // to Movements.
    if (c.id == kCmdStatusBar || (c.id >= kCmdModeOperations && c.id <= kCmdModeMovements)) {
      action->setCheckable(true);
    }
    const int id = c.id;
    // The id is copied into the lambda, so each action keeps its own command.
    connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
    actions_[c.id] = action;
  }
  // The mode buttons name their mode in the tool tip.
  Action(kCmdModeOperations)->setToolTip(Q(ModeName(kModeOperations)));
  Action(kCmdModeBudget)->setToolTip(Q(ModeName(kModeBudget)));
  Action(kCmdModeSituation)->setToolTip(Q(ModeName(kModeSituation)));
  // The home page of the online service is named by the resource library.
  const QString home = ResourceText(kLDResHomePageMenu);
  // The action keeps its table text when the resource library gives none.
  if (!home.isEmpty()) Action(kCmdHomePage)->setText(home);
}

// Gives nullptr for an id not in the table; the callers in this window that chain a call on the
// result use ids the table defines.
QAction* CMainFrame::Action(int id) const {
  auto it = actions_.find(id);
  return it == actions_.end() ? nullptr : it->second;
}

// One toolbar is built for each menu resource, and all start hidden; ShowToolbarOfMode shows the
// one belonging to the current mode.
void CMainFrame::CreateToolbars() {
  for (int resource : {kMenuOperations, kMenuNoBook, kMenuSituation, kMenuBudget, kMenuMovements}) {
    auto* bar = new QToolBar(QString("Barre %1").arg(resource), this);
    bar->setObjectName(QString("toolbar%1").arg(resource));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    for (int id : app::ToolbarOf(resource)) {
      // An id of 0 in a toolbar list marks a separator.
      if (id == 0) {
        bar->addSeparator();
      } else if (id == kCmdAccountsPopup || id == kCmdCurrencyPopup) {
        auto* button = new QToolButton(bar);
        button->setObjectName(id == kCmdAccountsPopup ? "ComptesButton" : "DeviseButton");
        button->setDefaultAction(Action(id));
        button->setMenu(id == kCmdAccountsPopup ? accounts_popup_ : currency_popup_);
        // InstantPopup opens the accounts or currency menu on a plain click, since these buttons
        // have no command of their own to run.
        button->setPopupMode(QToolButton::InstantPopup);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        bar->addWidget(button);
      } else {
        QAction* action = Action(id);
        bar->addAction(action);
        if (auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(action))) {
          // A button shows its picture alone, or its text when the action has no picture.
          b->setToolButtonStyle(action->icon().isNull() ? Qt::ToolButtonTextOnly
                                                        : Qt::ToolButtonIconOnly);
        }
      }
    }
    const TToolbarLabel label = ToolbarLabelOf(resource);
    // A width of 0 means the toolbar has no title label.
    if (label.width > 0) {
      bar->addSeparator();
      auto* title = new QLabel(Q(label.text), bar);
      title->setObjectName("title");
      title->setFrameStyle(QFrame::Panel | QFrame::Sunken);
      title->setAlignment(Qt::AlignCenter);
      title->setFixedWidth(label.width);
      bar->addWidget(title);
      toolbar_labels_[resource] = title;
    }
    addToolBar(Qt::TopToolBarArea, bar);
    bar->hide();
    toolbars_[resource] = bar;
  }
}

QToolBar* CMainFrame::ToolbarOf(int resource) const {
  auto it = toolbars_.find(resource);
  return it == toolbars_.end() ? nullptr : it->second;
}

// Only the toolbar of the current mode's menu resource is shown, and the account bar is shown in
// every mode except the no-book mode.
void CMainFrame::ShowToolbarOfMode() {
  const int current = MenuOfMode(mode_);
  for (auto& [resource, bar] : toolbars_) bar->setVisible(resource == current);
  account_bar_->setVisible(mode_ != kModeNone);
}

void CMainFrame::InstallMenu() {
  // The menu bar is rebuilt from scratch for the mode; the actions themselves are shared and
  // survive.
  menuBar()->clear();
  for (const TPopup& popup : MenuOf(MenuOfMode(mode_), mode_)) {
    QMenu* menu = menuBar()->addMenu(Q(popup.title));
    menu->setObjectName(Q(popup.title).remove('&'));
    // Enabled state, check marks and texts are refreshed just before a menu opens, so they reflect
    // the panes as they stand.
    connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommands);
    for (int id : popup.items) {
      if (id == 0) {
        menu->addSeparator();
      } else {
        menu->addAction(Action(id));
      }
    }
  }
  // The toolbar-only commands keep their accelerators in every mode.
  for (int id : {kCmdPreviousAccount, kCmdNextAccount}) addAction(Action(id));
}

void CMainFrame::FillAccountsPopup() {
  accounts_popup_->clear();
  TDatabase* db = Book();
  if (db == nullptr) return;
  // Accounts are listed in book order, and those beyond the range of account command ids are left
  // out.
  int id = kFirstAccountCommand;
  for (TRecordNode* node = db->Accounts().Head(); node != nullptr && id <= kLastAccountCommand;
       node = node->Next(), ++id) {
    TAccountRecord* account = &node->As<TAccountRecord>();
    QAction* action = accounts_popup_->addAction(QString::fromStdString(account->name));
    action->setObjectName(QString("cmd%1").arg(id));
    action->setCheckable(true);
    // The current account carries the check mark.
    action->setChecked(account == db->CurrentAccount());
    connect(action, &QAction::triggered, this,
            [this, account] { RunGuarded([&] { SelectAccount(account); }); });
  }
}

// The index passed to the main pane is the currency's position in DisplayCurrencies: 0 for francs
// and 1 for euros.
void CMainFrame::FillCurrencyPopup() {
  currency_popup_->clear();
  int id = kFirstCurrencyCommand;
  int index = 0;
  for (const auto& [code, label] : DisplayCurrencies()) {
    QAction* action = currency_popup_->addAction(QString::fromStdString(label));
    action->setObjectName(QString("cmd%1").arg(id++));
    action->setData(index);
    connect(action, &QAction::triggered, this, [this, index] {
      RunGuarded([&] {
        if (main_pane_) main_pane_->CurrencyChosen(index);
      });
    });
    ++index;
  }
  // The entries are enabled only when the main pane handles the currency popup, and this is
  // checked each time the popup opens.
  connect(currency_popup_, &QMenu::aboutToShow, this, [this] {
    const bool handled = main_pane_ && main_pane_->HandlesCommand(kCmdCurrencyPopup);
    for (QAction* a : currency_popup_->actions()) a->setEnabled(handled);
  });
}

// A side-pane command goes to the first live side pane that handles it, and otherwise falls back
// to the main pane. Frame commands never get a pane. A QPointer left null by a destroyed pane is
// skipped.
CPane* CMainFrame::RoutePane(int id) const {
  const TCommand* c = FindCommand(id);
  if (c == nullptr) return nullptr;
  if (c->route == TRoute::SidePane) {
    for (const QPointer<CPane>& pane : side_panes_) {
      if (pane && pane->HandlesCommand(id)) return pane;
    }
  }
  if (c->route != TRoute::Frame && main_pane_ && main_pane_->HandlesCommand(id)) {
    return main_pane_;
  }
  return nullptr;
}

bool CMainFrame::FrameCommandEnabled(int id) const {
  const bool book = HasBook();
  switch (id) {
    case kCmdNew:
    case kCmdOpen:
    case kCmdQuit:
    case kCmdStatusBar:
    case kCmdParityTable:
    case kCmdEuroConverter:
      return true;
    case kCmdRecent1:
    case kCmdRecent2:
    case kCmdRecent3:
    case kCmdRecent4:
      // A recent slot is enabled only when it holds a path; kCmdRecent1..4 index entries 0..3 of
      // RecentBooks.
      return !RecentBooks()[static_cast<std::size_t>(id - kCmdRecent1)].empty();
    case kCmdSave:
    case kCmdClose:
    case kCmdBackup:
    case kCmdArchive:
    case kCmdPassword:
    case kCmdModeOperations:
    case kCmdModeBudget:
    case kCmdModeSituation:
    case kCmdModeMovements:
    case kCmdAccountsPopup:
    case kCmdImport:
      return book;
    case kCmdExport:
      // Export needs the operations mode and a current account.
      return book && mode_ == kModeOperations && doc_.Book()->CurrentAccount();
    case kCmdListAccounts:
    case kCmdListCategories:
    case kCmdListAssociations:
    case kCmdListProjects:
    case kCmdReassignAssociation:
      return book && mode_ != kModeNone;
    case kCmdCurrencyPopup:
      return book && main_pane_ && main_pane_->HandlesCommand(kCmdCurrencyPopup);
    case kCmdGraphView:
      return book &&
             (mode_ == kModeBudget || mode_ == kModeBudgetGraph || mode_ == kModeSituation ||
              mode_ == kModeSituationGraph || mode_ == kModeMovements);
    case kCmdPreviousScreen:
      return book && (mode_ == kModeBudgetGraph || mode_ == kModeMovements);
    case kCmdPreviousAccount:
      // The neighbour tests disable the arrows at the first and the last account of the bar.
      return book && mode_ != kModeNone && account_bar_->Neighbour(-1) != nullptr;
    case kCmdNextAccount:
      return book && mode_ != kModeNone && account_bar_->Neighbour(+1) != nullptr;
    default:
      // Import, export, options, the euro conversion, the pointing of an
      // account, printing and help are not part of the program yet.
      return false;
  }
}

// An unknown id is disabled. A command that needs a book is disabled without one, before any route
// is consulted.
bool CMainFrame::IsCommandEnabled(int id) const {
  const TCommand* c = FindCommand(id);
  if (c == nullptr) return false;
  if (c->needs_book && !HasBook()) return false;
  if (c->route == TRoute::Frame) return FrameCommandEnabled(id);
  CPane* pane = RoutePane(id);
  return pane != nullptr && pane->CommandEnabled(id);
}

// Walks every action: it refreshes the recent-file texts, then the enabled state, and for pane
// commands the check mark and text the pane gives.
void CMainFrame::UpdateCommands() {
  const std::vector<std::string> recent = RecentBooks();
  for (auto& [id, action] : actions_) {
    if (id >= kCmdRecent1 && id <= kCmdRecent4) {
      const std::string& path = recent[static_cast<std::size_t>(id - kCmdRecent1)];
      // A recent entry reads "&1 path" through "&4 path", and an empty slot is hidden.
      action->setText(
          QString("&%1 %2").arg(id - kCmdRecent1 + 1).arg(QString::fromStdString(path)));
      action->setVisible(!path.empty());
    }
    action->setEnabled(IsCommandEnabled(id));
    const TCommand* c = FindCommand(id);
    if (c->route != TRoute::Frame) {
      CPane* pane = RoutePane(id);
      const bool checked = pane != nullptr && pane->CommandChecked(id);
      // An action once checkable stays checkable, so a pane can uncheck it later.
      action->setCheckable(checked || action->isCheckable());
      action->setChecked(checked);
      const QString text = pane ? pane->CommandText(id) : QString();
      // An empty text from the pane, or no pane at all, restores the table's text.
      action->setText(text.isEmpty() ? Q(c->text) : text);
    }
  }
  Action(kCmdStatusBar)->setChecked(statusBar()->isVisible());
  // The button of the current mode stays down.
  Action(kCmdModeOperations)->setChecked(mode_ == kModeOperations);
  // Each graph mode keeps the button of its parent mode down.
  Action(kCmdModeBudget)->setChecked(mode_ == kModeBudget || mode_ == kModeBudgetGraph);
  Action(kCmdModeSituation)->setChecked(mode_ == kModeSituation || mode_ == kModeSituationGraph);
  Action(kCmdModeMovements)->setChecked(mode_ == kModeMovements);
}

// --- Commands ----------------------------------------------------------------------

void CMainFrame::RunGuarded(const std::function<void()>& body) {
  try {
    body();
  } catch (const TXOrvanet& x) {
    // The same road as a failure under a pane: the handler runs from the
    // event loop, once the dialogs are closed and this stack has unwound.
    ReportStorageFailure(port_, x);
  }
  UpdateCommands();
}

void CMainFrame::HandleStorageFailure(const TXOrvanet& x) {
  // A false answer from the program's handling means the program ends.
  if (!storage_failure_(x)) {
    // The program ends. The handler runs from the main loop (level 1);
    // without a running loop there is nothing to leave.
    quit_requested_ = true;
    // Without a running event loop, as when a test drives events by hand, there is no loop to
    // leave, and only the flag records the request.
    if (QThread::currentThread()->loopLevel() > 0) QCoreApplication::exit(0);
  }
  UpdateCommands();
}

void CMainFrame::RunCommand(int id) {
  // A disabled command is ignored silently, whichever way it was triggered.
  if (!IsCommandEnabled(id)) return;
  // The undo of a download takes the whole book back: the document's.
  if (id == kCmdUndo && HasBook() && TUndoSlot::Of(*Book()).Kind() == TUndoKind::Download) {
    RunGuarded([&] {
      if (port_.Ask("Souhaitez-vous vraiment reprendre le livre de comptes tel qu'il était juste "
                    "avant le téléchargement des données ?",
                    TButtons::YesNo) == TButton::Yes) {
        doc_.UndoDownload();
      }
    });
    UpdateCommands();
    return;
  }
  const TCommand* c = FindCommand(id);
  RunGuarded([&] {
    if (c->route == TRoute::Frame) {
      RunFrameCommand(id);
    } else if (CPane* pane = RoutePane(id)) {
      pane->RunCommand(id);
    }
  });
}

void CMainFrame::RunFrameCommand(int id) {
  switch (id) {
    case kCmdNew: {
      // A wizard started from the menu must not import a command line saved for a wizard scheduled
      // earlier.
      saved_command_line_.clear();
      RunNewBookWizard();
      break;
    }
    case kCmdOpen:
      doc_.Open();
      break;
    case kCmdImport: {
      TFileChoice choice;
      choice.mode = TFileChoice::Mode::Open;
      choice.caption = "Importation d'opérations comptables";
      // QIF is offered only when an account is current; VXI and OFX always are.
      choice.filter = Book()->CurrentAccount()
                          ? "Fichier VXI (*.VXI)|*.VXI|Fichier QIF (*.QIF)|*.QIF|Fichier OFX "
                            "(*.OFX)|*.OFX|"
                          : "Fichier VXI (*.VXI)|*.VXI|Fichier OFX (*.OFX)|*.OFX|";
      choice.must_exist = true;
      // A cancelled file choice imports nothing.
      if (const std::optional<std::string> path = port_.ChooseFile(choice)) ImportFile(*path);
      break;
    }
    case kCmdExport: {
      // A refused edit stops the export; the edit stays open.
      if (main_pane_ && !main_pane_->CommitEditor()) break;
      // The operations the list shows (its display filter), for a selection.
      std::vector<const TOperationRecord*> shown;
      // Only the operation list contributes rows; from another pane an empty selection is passed.
      if (auto* list = dynamic_cast<CAccountListPane*>(main_pane_.data())) {
        const TOperationList& rows = list->Box().List();
        for (std::size_t r = 0; r < rows.RowCount(); ++r) {
          if (const TOperationRecord* op = rows.OperationAt(r)) shown.push_back(op);
        }
      }
      ExportOperations(*Book(), shown, this);
      break;
    }
    case kCmdRecent1:
    case kCmdRecent2:
    case kCmdRecent3:
    case kCmdRecent4:
      // Recent slots are numbered from 1 for the document.
      doc_.OpenRecent(id - kCmdRecent1 + 1);
      break;
    case kCmdSave:
      // Here the result of the commit is not checked: the book is saved whatever the editor
      // answered.
      if (main_pane_) main_pane_->CommitEditor();
      doc_.Book()->Save();
      break;
    case kCmdClose:
      doc_.Close();
      break;
    case kCmdBackup:
      doc_.Backup();
      break;
    case kCmdArchive:
      if (main_pane_) main_pane_->CommitEditor();
      doc_.Archive();
      break;
    case kCmdPassword:
      ChangePassword();
      break;
    case kCmdQuit:
      close();
      break;
    case kCmdModeOperations:
      SwitchMode(kModeOperations);
      break;
    case kCmdModeBudget:
      SwitchMode(kModeBudget);
      break;
    case kCmdModeSituation:
      SwitchMode(kModeSituation);
      break;
    case kCmdModeMovements:
      SwitchMode(kModeMovements);
      break;
    case kCmdGraphView:
      GraphView();
      break;
    case kCmdPreviousScreen:
      PreviousScreen();
      break;
    case kCmdStatusBar:
      ToggleStatusBar();
      break;
    case kCmdParityTable:
      ShowParityTable();
      break;
    case kCmdEuroConverter:
      StartEuroConverter();
      break;
    case kCmdListAccounts:
      ShowListSheet(TSheetPage::Accounts);
      break;
    case kCmdListCategories:
      ShowListSheet(TSheetPage::Categories);
      break;
    case kCmdListAssociations:
      ShowListSheet(TSheetPage::Associations);
      break;
    case kCmdListProjects:
      ShowListSheet(TSheetPage::Projects);
      break;
    case kCmdReassignAssociation:
      if (main_pane_) main_pane_->CommitEditor();
      // The panes are refreshed only when the reassociation reports a change.
      if (RunReassociation(*doc_.Book(), port_, this)) Refresh(kRefreshAfterChange);
      break;
    case kCmdPreviousAccount:
    case kCmdNextAccount:
      // The bar is moved first, then the account is selected through the same path as a click.
      if (TAccountRecord* next = account_bar_->Neighbour(id == kCmdNextAccount ? 1 : -1)) {
        account_bar_->Select(next);
        SelectAccount(next);
      }
      break;
    default:
      break;
  }
}

void CMainFrame::ShowListSheet(TSheetPage page) {
  if (main_pane_) main_pane_->CommitEditor();
  bool accounts_changed = false;
  // The sheet returns the refresh bits for the panes and reports separately whether accounts
  // changed.
  const unsigned bits = RunPropertySheet(*doc_.Book(), page, this, &accounts_changed);
  if (accounts_changed) {
    // The bar is refilled and moved to the current account, since accounts may have been added,
    // renamed or deleted.
    account_bar_->Fill(doc_.Book());
    account_bar_->Select(doc_.Book()->CurrentAccount());
    // The active account may have been deleted: the list follows the book.
    if (mode_ == kModeOperations && main_pane_)
      main_pane_->AccountChosen(doc_.Book()->CurrentAccount());
    RememberAccount();
  }
  if (bits != 0) Refresh(bits);
}

// Toggles between a mode and its graph: Situation and its graph swap, Budget and Movements go to
// the budget graph, and the budget graph returns to Budget. Every other mode beeps.
void CMainFrame::GraphView() {
  switch (mode_) {
    case kModeSituation:
      SwitchMode(kModeSituationGraph);
      break;
    case kModeSituationGraph:
      SwitchMode(kModeSituation);
      break;
    case kModeBudget:
    case kModeMovements:
      SwitchMode(kModeBudgetGraph);
      break;
    case kModeBudgetGraph:
      SwitchMode(kModeBudget);
      break;
    default:
      QApplication::beep();
      break;
  }
}

void CMainFrame::PreviousScreen() {
  if (mode_ == kModeMovements) {
    // Back to the recorded mode as it was, a graph included.
    ApplyMode(previous_mode_, std::nullopt);
  } else if (mode_ == kModeBudgetGraph) {
    // The graph steps back through its screens; from its first, mode 2.
    if (main_pane_ && main_pane_->PreviousScreen()) return;
    SwitchMode(kModeBudget);
  }
}

void CMainFrame::ToggleStatusBar() {
  const bool shown = !statusBar()->isVisible();
  statusBar()->setVisible(shown);
  // The choice is stored so the next start shows or hides the bar the same way.
  platform::ProfileWriteInt("Setup", "StatusBar", shown ? 1 : 0);
}

void CMainFrame::ShowParityTable() {
  CParityTableDialog dialog(this);
  dialog.exec();
}

void CMainFrame::StartEuroConverter() {
  const QString name =
      euro_converter_name_.isEmpty() ? CInstanceGuard::NameFor("CONVERTIX") : euro_converter_name_;
  CInstanceGuard running(name);
  // An instance that accepts the hand-over is used as it is, and no new process is started.
  if (running.HandOver({}, 500)) return;
  const std::string program =
      platform::JoinPath(platform::Configuration().program_folder, "convertix");
  QProcess::startDetached(QString::fromStdString(program), {});
}

void CMainFrame::ChangePassword() {
  if (main_pane_) main_pane_->CommitEditor();
  CPasswordDialog dialog(doc_, this);
  dialog.exec();
}

// --- Modes and panes ------------------------------------------------------------

void CMainFrame::SwitchMode(int mode, std::optional<long> parameter) {
  if (!HasBook()) mode = kModeNone;
  // For example, from Operations the situation graph is refused with a message and the mode stays
  // as it was.
  if (mode == kModeSituationGraph && mode_ != kModeSituation && mode_ != kModeSituationGraph) {
    port_.Show("Impossible de passer en mode PRC graphique sans être au préalable en mode PRC !",
               TIcon::Exclamation);
    return;
  }
  // The budget graph is reached only from Budget, Movements or the graph itself; any other mode
  // beeps and stays.
  if (mode == kModeBudgetGraph && mode_ != kModeBudget && mode_ != kModeMovements &&
      mode_ != kModeBudgetGraph) {
    QApplication::beep();
    return;
  }
  ApplyMode(mode, parameter);
}

void CMainFrame::ApplyMode(int mode, std::optional<long> parameter) {
  if (!HasBook()) mode = kModeNone;
  // The same mode with no parameter and built panes is a no-op. outer_ is null in the no-book
  // mode, so that mode is rebuilt each time.
  if (mode == mode_ && !parameter && outer_ != nullptr) return;
  // The open edit is committed before the panes holding it are destroyed; its answer is not
  // checked here.
  if (main_pane_) main_pane_->CommitEditor();
  // The mode entered Movements from is kept for PreviousScreen, and a return to Movements does not
  // overwrite it.
  if (mode == kModeMovements && mode_ != kModeMovements && mode_ != kModeNone) {
    previous_mode_ = mode_;
  }
  // Sizes are saved under the old mode_, before it changes.
  SaveSizes();
  DestroyPanes();
  // mode_left_ keeps the mode being left before the new one is stored.
  mode_left_ = mode_;
  mode_ = mode;
  BuildPanes();
  // The parameter reaches the new main pane only after it is built.
  if (parameter && main_pane_) main_pane_->SetParameter(*parameter);
  InstallMenu();
  ShowToolbarOfMode();
  UpdateCommands();
}

std::vector<CPane*> CMainFrame::SidePanes() const {
  std::vector<CPane*> panes;
  for (const QPointer<CPane>& p : side_panes_) {
    if (p) panes.push_back(p);
  }
  return panes;
}

// Pane requests reach the frame through these signals. A null account from AccountMadeActive is
// ignored.
void CMainFrame::ConnectPane(CPane* pane) {
  connect(pane, &CPane::RefreshRequested, this, [this](unsigned bits) { Refresh(bits); });
  connect(pane, &CPane::CommandStateChanged, this, &CMainFrame::UpdateCommands);
  connect(pane, &CPane::AccountMadeActive, this, [this](TAccountRecord* account) {
    if (account == nullptr) return;
    account_bar_->Select(account);
    RememberAccount();
  });
}

// Builds the central widget for mode_. In the no-book mode it is only the splash picture;
// otherwise side panes are stacked vertically on the left and the main pane sits on the right.
void CMainFrame::BuildPanes() {
  // The generation counts every build, including the no-book picture.
  ++pane_generation_;
  if (mode_ == kModeNone) {
    // No book: the program's picture on an empty background.
    auto* empty = new QWidget(this);
    empty->setObjectName("nobook");
    auto* layout = new QVBoxLayout(empty);
    auto* picture = new QLabel(empty);
    picture->setPixmap(ResourcePicture(kResourceDib, kLDResSplash));
    picture->setAlignment(Qt::AlignCenter);
    layout->addWidget(picture);
    setCentralWidget(empty);
    return;
  }
  TModePanes panes = CreateModePanes(mode_, {*doc_.Book(), hooks_, port_, this});
  outer_ = new QSplitter(Qt::Horizontal, this);
  outer_->setObjectName("outer");
  inner_ = new QSplitter(Qt::Vertical, outer_);
  inner_->setObjectName("inner");
  for (std::size_t i = 0; i < panes.sides.size(); ++i) {
    inner_->addWidget(panes.sides[i]);
    // A side pane beyond the visibility list is shown.
    panes.sides[i]->setVisible(i < panes.side_visible.size() ? panes.side_visible[i] : true);
    side_panes_.emplace_back(panes.sides[i]);
    ConnectPane(panes.sides[i]);
  }
  outer_->addWidget(inner_);
  outer_->addWidget(panes.main);
  outer_->setStretchFactor(1, 1);
  main_pane_ = panes.main;
  ConnectPane(panes.main);
  if (mode_ == kModeOperations) RememberAccount();
  setCentralWidget(outer_);
  outer_->show();
  // The stored sizes of the mode; below 1 is taken as 1. The splitters get
  // their geometry first, so that the sizes are taken as they stand.
  if (layout()) {
    layout()->invalidate();
    layout()->setGeometry(rect());
  }
  // For example, an outer splitter 805 wide with a 5-pixel handle gives 800, and the default right
  // width is 600, so the sizes are {200, 600}. A stored width of 900 makes the left 1, not
  // negative.
  const int total_width = std::max(outer_->width() - outer_->handleWidth(), 2);
  // Likewise, an inner height of 405 gives 400, and the default top height of 200 makes {200,
  // 200}.
  const int total_height = std::max(inner_->height() - inner_->handleWidth(), 2);
  const long w = std::max(1L, platform::ProfileReadInt("Setup", "Largeur" + std::to_string(mode_),
                                                       total_width * 3 / 4));
  const long h = std::max(
      1L, platform::ProfileReadInt("Setup", "Hauteur" + std::to_string(mode_), total_height / 2));
  outer_->setSizes({std::max(1, total_width - static_cast<int>(w)), static_cast<int>(w)});
  inner_->setSizes({static_cast<int>(h), std::max(1, total_height - static_cast<int>(h))});
}

// Stores, per mode, the main pane's width and the first side pane's height; nothing is saved while
// hidden or without splitters.
void CMainFrame::SaveSizes() {
  if (mode_ == kModeNone || !outer_ || !inner_ || !isVisible()) return;
  const QList<int> outer = outer_->sizes();
  const QList<int> inner = inner_->sizes();
  if (outer.size() == 2) {
    platform::ProfileWriteInt("Setup", "Largeur" + std::to_string(mode_), outer[1]);
  }
  if (!inner.isEmpty()) {
    platform::ProfileWriteInt("Setup", "Hauteur" + std::to_string(mode_), inner[0]);
  }
}

void CMainFrame::DestroyPanes() {
  // The central widget is taken out of the window before the pointers are cleared and the widget
  // deleted, so no member refers to panes being destroyed.
  QWidget* central = takeCentralWidget();
  main_pane_ = nullptr;
  side_panes_.clear();
  outer_ = nullptr;
  inner_ = nullptr;
  delete central;
}

// --- Messages ----------------------------------------------------------------------

void CMainFrame::Refresh(unsigned bits) {
  // The bits choose the targets: side panes, main pane, or both.
  if (bits & kRefreshSidePanes) {
    for (CPane* pane : SidePanes()) pane->Refresh(bits);
  }
  if ((bits & kRefreshMainPane) && main_pane_) main_pane_->Refresh(bits);
  if ((bits & (kRefreshSidePanes | kRefreshMainPane)) && HasBook()) {
    // An account added, deleted or renamed, or another account made active
    // by a rule (a search that went on into another account).
    if (!account_bar_->Matches(doc_.Book())) {
      account_bar_->Fill(doc_.Book());
    } else {
      account_bar_->UpdateTexts();
    }
    account_bar_->Select(doc_.Book()->CurrentAccount());
  }
  UpdateCommands();
}

// Without a book or an account, nothing happens.
void CMainFrame::SelectAccount(TAccountRecord* account) {
  TDatabase* db = Book();
  if (db == nullptr || account == nullptr) return;
  switch (mode_) {
    case kModeOperations:
      if (account != db->CurrentAccount()) {
        // In the operations mode, the open edit must be accepted first.
        if (main_pane_ && !main_pane_->CommitEditor()) {
          // The edit was refused and stays open: the account stays too.
          account_bar_->Select(db->CurrentAccount());
          break;
        }
        db->SetCurrentAccount(account);
        account_bar_->Select(account);
        if (main_pane_) main_pane_->AccountChosen(account);
        RememberAccount();
      }
      break;
    case kModeMovements:
    case kModeBudget:
    case kModeBudgetGraph:
      // In these modes the book's current account does not change: the bar stays on it and only
      // the pane learns of the choice.
      account_bar_->Select(db->CurrentAccount());
      if (main_pane_) main_pane_->AccountChosen(account);
      break;
    default:
      account_bar_->Select(db->CurrentAccount());
      break;
  }
}

void CMainFrame::RememberAccount() {
  // "CompteActif" names the account shown last (the list writes it too,
  // after its refills; here it follows an account chosen in the window).
  if (TDatabase* db = Book(); db && db->CurrentAccount()) {
    // The account name is stored cut to a 25-prefix by Utf8Prefix.
    platform::ProfileWriteText("Setup", "CompteActif", Utf8Prefix(db->CurrentAccount()->name, 25));
  }
}

namespace {

// What the window does around an integration.
class CFrameImportViews final : public TImportViews {
 public:
  // Adapts the frame to the views an import needs: it switches mode only when needed and ignores a
  // null account.
  explicit CFrameImportViews(CMainFrame& frame) : frame_(frame) {}
  void ShowAccounts() override {
    if (frame_.Mode() != kModeOperations) frame_.SwitchMode(kModeOperations);
  }
  void ShowSituation() override {
    if (frame_.Mode() != kModeSituation && frame_.Mode() != kModeSituationGraph) {
      frame_.SwitchMode(kModeSituation);
    }
  }
  void Refresh() override { frame_.Refresh(kRefreshAfterChange); }
  void SelectAccount(TAccountRecord* account) override {
    if (account) frame_.SelectAccount(account);
  }

 private:
  CMainFrame& frame_;
};

}  // namespace

// The reopen callback closes the current book first, and the opening is skipped when the close is
// refused.
void CMainFrame::ImportFile(const std::string& path) {
  RunGuarded([&] {
    CFrameImportViews views(*this);
    app::ImportFile(
        doc_, path,
        [this](const std::string& book) {
          if (!doc_.Close()) return false;
          return doc_.OpenBook(book);
        },
        views, import_report_);
  });
  UpdateCommands();
}

// Each dropped path is handled on its own: a book path replaces the open book when it can be
// closed, and any other path is imported.
void CMainFrame::OpenDroppedFiles(const QStringList& paths) {
  for (const QString& p : paths) {
    const std::string path = p.toStdString();
    if (IsBookPath(path)) {
      RunGuarded([&] {
        if (doc_.Close()) doc_.OpenBook(path);
      });
    } else {
      ImportFile(path);
    }
  }
}

// Brings the top modal dialog, or the window itself, to the front. An import waits while a modal
// dialog is open.
void CMainFrame::ReceiveCommandLine(const std::string& command_line) {
  // The last active pop-up comes to the top, restored when minimised.
  QWidget* top = QApplication::activeModalWidget();
  if (top == nullptr) top = this;
  if (isMinimized()) showNormal();
  top->raise();
  top->activateWindow();
  if (command_line.empty()) return;
  if (QApplication::activeModalWidget() != nullptr) {
    // A dialog is open: the import waits until it is closed.
    QTimer::singleShot(500, this, [this, command_line] { ReceiveCommandLine(command_line); });
    return;
  }
  ImportFile(command_line);
}

// --- TBookViews ------------------------------------------------------------------

void CMainFrame::SetTitle(const std::string& title) {
  setWindowTitle(QString::fromStdString(title));
}

// The panes are destroyed and mode_ reset before switching, so the new mode is always built fresh,
// in the operations mode when a book is open.
void CMainFrame::RefreshViews(bool) {
  account_bar_->Fill(Book());
  if (TDatabase* db = Book()) account_bar_->Select(db->CurrentAccount());
  // After an opening or a rebuild: the operation list of the current account.
  if (main_pane_) main_pane_->CommitEditor();
  SaveSizes();
  DestroyPanes();
  mode_ = kModeNone;
  SwitchMode(HasBook() ? kModeOperations : kModeNone);
}

// Shows the no-book picture and its menu and toolbar. account_bar_ is emptied and the title reset.
void CMainFrame::EmptyViews() {
  if (main_pane_) main_pane_->CommitEditor();
  SaveSizes();
  DestroyPanes();
  account_bar_->Fill(nullptr);
  mode_ = kModeNone;
  BuildPanes();
  InstallMenu();
  ShowToolbarOfMode();
  setWindowTitle(Q(kProgramName));
}

void CMainFrame::ImportCommandLine(const std::string& command_line) {
  if (command_line.empty()) return;
  // The book of the command line has been opened already.
  if (IsBookPath(command_line)) {
    if (HasBook() &&
        platform::AbsolutePath(command_line) == platform::AbsolutePath(doc_.Book()->BookPath())) {
      return;
    }
    if (!platform::FileExists(command_line)) return;
  }
  ImportFile(command_line);
}

// The path is kept until the wizard runs from its timer, and imported afterwards.
void CMainFrame::ScheduleNewBookWizard(const std::string& saved_command_line) {
  saved_command_line_ = saved_command_line;
  wizard_timer_.start();
}

void CMainFrame::RunNewBookWizard() {
  // Stopping the timer keeps a wizard started from the menu from running a second time.
  wizard_timer_.stop();
  // std::exchange takes the saved line and empties it in one step.
  const std::string command_line = std::exchange(saved_command_line_, {});
  RunGuarded([&] {
    std::optional<TNewBookAnswers> answers;
    // wizard_runner_, when set, replaces the wizard dialog.
    if (wizard_runner_) {
      answers = wizard_runner_(this);
    } else {
      CNewBookWizard wizard(this);
      if (wizard.exec() == QDialog::Accepted) answers = wizard.Answers();
    }
    if (answers) doc_.NewBook(*answers);
  });
  // The saved line is imported even when the wizard was cancelled.
  if (!command_line.empty()) ImportCommandLine(command_line);
}

// --- Placement, closing, dropping -------------------------------------------------

void CMainFrame::PlaceFromProfile() {
  // Without a primary screen, a 1024x768 area is assumed.
  const QRect screen = QGuiApplication::primaryScreen()
                           ? QGuiApplication::primaryScreen()->availableGeometry()
                           : QRect(0, 0, 1024, 768);
  const int caption = style()->pixelMetric(QStyle::PM_TitleBarHeight);
  const long left = platform::ProfileReadInt("Setup", "LEFT", 10);
  const long top = platform::ProfileReadInt("Setup", "TOP", 10);
  // RIGHT and BOTTOM hold the width and height, as SavePlacement writes them. For example, on a
  // 1920x1040 area with a 30-pixel caption the defaults are 1880 by 950, and sizes are raised to
  // at least 320 by 240.
  const long w = platform::ProfileReadInt("Setup", "RIGHT", screen.width() - 40);
  const long h = platform::ProfileReadInt("Setup", "BOTTOM", screen.height() - caption - 60);
  move(static_cast<int>(left), static_cast<int>(top));
  resize(static_cast<int>(std::max(320L, w)), static_cast<int>(std::max(240L, h)));
  if (platform::ProfileReadInt("Setup", "Zoomed", 0) != 0) {
    setWindowState(windowState() | Qt::WindowMaximized);
  }
  placed_ = true;
}

void CMainFrame::SavePlacement() {
  // A minimised or hidden window keeps the stored placement. Maximised, only the flag is written,
  // so the normal geometry from before survives.
  if (!placed_ || !isVisible() || isMinimized()) return;
  const bool zoomed = isMaximized();
  platform::ProfileWriteInt("Setup", "Zoomed", zoomed ? 1 : 0);
  if (!zoomed) {
    platform::ProfileWriteInt("Setup", "LEFT", pos().x());
    platform::ProfileWriteInt("Setup", "TOP", pos().y());
    platform::ProfileWriteInt("Setup", "RIGHT", width());
    platform::ProfileWriteInt("Setup", "BOTTOM", height());
  }
}

void CMainFrame::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  // Each move restarts the single-shot timer, so only the final position is saved.
  if (isVisible()) placement_timer_.start();
}

void CMainFrame::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  if (isVisible()) placement_timer_.start();
}

void CMainFrame::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange && isVisible()) placement_timer_.start();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  // The open edit and the splitter sizes are saved before the book is closed.
  if (main_pane_) main_pane_->CommitEditor();
  SaveSizes();
  // A placement save still waiting is done now, since the timer will not fire after closing.
  if (placement_timer_.isActive()) {
    placement_timer_.stop();
    SavePlacement();
  }
  bool closed = false;
  RunGuarded([&] { closed = doc_.Close(); });
  // A close that failed and was reported is abandoned, and the window still closes.
  if (!closed && doc_.CloseFailed()) {
    // The user was told; the working copy keeps the changes for the next
    // opening, and the program may end.
    doc_.Abandon();
    closed = true;
  }
  if (closed) {
    event->accept();
  } else {
    event->ignore();
  }
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
  // Only drops carrying URLs are accepted.
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
  QStringList paths;
  for (const QUrl& url : event->mimeData()->urls()) {
    // Only local files are kept from the drop.
    if (url.isLocalFile()) paths << url.toLocalFile();
  }
  event->acceptProposedAction();
  // Handled after the drop returns, so that the source is not kept waiting
  // behind the questions.
  QTimer::singleShot(0, this, [this, paths] { OpenDroppedFiles(paths); });
}

}  // namespace ledgora::app
