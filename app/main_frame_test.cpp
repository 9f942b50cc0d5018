// The main window on a fixture book: modes, menus and their enabling.
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QUuid>

#include <QLineEdit>
#include <QValidator>
#include "app/account_bar.h"

#include "app/book_dialogs.h"
#include "app/command_table.h"
#include "app/instance_guard.h"
#include "app/list/account_list_box.h"
#include "app/operation_panes.h"
#include "app/test_app_env.h"
#include "platform/configuration.h"
#include "storage/database.h"

namespace ledgora::app::testing {
namespace {

// Returns the titles of the menu bar's top-level entries in bar order, i.e. the popups of the
// current mode.
QStringList PopupTitles(CMainFrame& frame) {
  QStringList titles;
  for (QAction* a : frame.Menus()->actions()) titles << a->text();
  return titles;
}

// Collects the visible, non-separator entries of the popup whose title matches, in menu order.
// Hidden entries are left out, so the list is what the menu shows. With no matching title the list
// is empty.
QStringList ItemsOf(CMainFrame& frame, const QString& popup) {
  QStringList items;
  for (QAction* a : frame.Menus()->actions()) {
    if (a->text() != popup) continue;
    for (QAction* item : a->menu()->actions()) {
      if (!item->isSeparator() && item->isVisible()) items << item->text();
    }
  }
  return items;
}

using MainFrameTest = TAppTest;

// Starting on a fixture book must open the operation mode with its menus, panes and toolbar, and
// record the book.
TEST_F(MainFrameTest, StartsOnTheLastBookInTheOperationList) {
  const std::string book = MakeFixtureBook();
  Start(book);
  CMainFrame& frame = Frame();
  EXPECT_EQ(frame.Mode(), kModeOperations);
  // The title is the application name followed by the book path in brackets.
  EXPECT_EQ(frame.windowTitle().toStdString(), "Ledgora [" + book + "]");
  TDatabase* db = app_->Document().Book();
  ASSERT_NE(db, nullptr);
  // One account-bar button per account of the book; the cast bridges the int count and the size_t
  // size.
  EXPECT_EQ(static_cast<std::size_t>(frame.AccountBar().ButtonCount()), db->Accounts().Size());
  EXPECT_EQ(frame.AccountBar().Selected(), db->CurrentAccount());
  EXPECT_EQ(PopupTitles(frame), QStringList({"&Application", "&Opérations", "&Catégories",
                                             "&Projets", "A&ffichage", "&Données", "A&ide"}));
  EXPECT_EQ(frame.MainPane()->objectName(), "Mouvements par compte");
  // The operation mode always builds two side panes, the project pane above the category pane.
  ASSERT_EQ(frame.SidePanes().size(), 2u);
  // The toolbar of menu 186 is the one shown.
  EXPECT_TRUE(frame.ToolbarOf(kMenuOperations)->isVisibleTo(&frame));
  // isVisibleTo checks visibility relative to the frame, so it holds even if the window is not on
  // screen.
  EXPECT_FALSE(frame.ToolbarOf(kMenuBudget)->isVisibleTo(&frame));
  // The opened book's path is written to "LDatabase" in section "Setup".
  EXPECT_EQ(platform::ProfileReadText("Setup", "LDatabase", ""), book);
}

TEST_F(MainFrameTest, SwitchesThroughTheModes) {
  Start(MakeFixtureBook());
  CMainFrame& frame = Frame();
  // Comparing the pane generation before and after proves that switching to the current mode
  // rebuilt nothing.
  const int generation = frame.PaneGeneration();
  frame.SwitchMode(kModeOperations);  // already current: nothing rebuilt
  EXPECT_EQ(frame.PaneGeneration(), generation);

  // Each step runs a command, then checks the mode reached, the menu whose toolbar must show, and
  // the object name of the new main pane.
  struct Step {
    int command;
    int mode;
    int menu;
    const char* title;
  };
  // GraphView toggles between a table and its graph, and from mode 6 it opens the budget graph.
  // PreviousScreen returns from a graph to its table, and from mode 6 to the mode it was entered
  // from, whether a table or a graph.
  const Step steps[] = {
      {kCmdModeBudget, kModeBudget, kMenuBudget, "Synthèse des dépenses"},
      {kCmdGraphView, kModeBudgetGraph, kMenuBudget, "Graphique de la synthèse des dépenses"},
      {kCmdPreviousScreen, kModeBudget, kMenuBudget, "Synthèse des dépenses"},
      {kCmdModeSituation, kModeSituation, kMenuSituation, "Votre situation financière"},
      {kCmdGraphView, kModeSituationGraph, kMenuSituation, "Graphique de la situation financière"},
      // Mode 6 from the graph goes back to the graph.
      {kCmdModeMovements, kModeMovements, kMenuMovements, "Tous mouvements, tous comptes"},
      {kCmdPreviousScreen, kModeSituationGraph, kMenuSituation,
       "Graphique de la situation financière"},
      {kCmdGraphView, kModeSituation, kMenuSituation, "Votre situation financière"},
      {kCmdModeMovements, kModeMovements, kMenuMovements, "Tous mouvements, tous comptes"},
      {kCmdPreviousScreen, kModeSituation, kMenuSituation, "Votre situation financière"},
      {kCmdModeMovements, kModeMovements, kMenuMovements, "Tous mouvements, tous comptes"},
      {kCmdGraphView, kModeBudgetGraph, kMenuBudget, "Graphique de la synthèse des dépenses"},
      {kCmdModeOperations, kModeOperations, kMenuOperations, "Mouvements par compte"},
  };
  // SCOPED_TRACE tags failures with the expected title. The ASSERT stops the loop, because later
  // steps depend on the mode this one reaches.
  for (const Step& s : steps) {
    SCOPED_TRACE(s.title);
    ASSERT_TRUE(frame.IsCommandEnabled(s.command));
    frame.RunCommand(s.command);
    EXPECT_EQ(frame.Mode(), s.mode);
    EXPECT_EQ(frame.MainPane()->objectName().toStdString(), s.title);
    EXPECT_TRUE(frame.ToolbarOf(s.menu)->isVisibleTo(&frame));
  }
  // The graph of the financial situation only from its table; Backspace
  // means nothing in the operation list.
  EXPECT_FALSE(frame.IsCommandEnabled(kCmdGraphView));
  // The list of the final step is the operation list, where neither command applies.
  EXPECT_FALSE(frame.IsCommandEnabled(kCmdPreviousScreen));
  // Asking for the situation graph from any mode other than the situation table is refused: the
  // mode stays and the user port shows the message.
  frame.SwitchMode(kModeSituationGraph);
  EXPECT_EQ(frame.Mode(), kModeOperations);
  EXPECT_EQ(port_.LastMessage(),
            "Impossible de passer en mode PRC graphique sans être au préalable en mode PRC !");
  // Each mode has its menu: the budget items in 187, the situation items in 251.
  frame.RunCommand(kCmdModeBudget);
  // The budget menu adds the month-step entry to "A&ffichage"; the situation menu has an
  // "&Edition" popup.
  EXPECT_TRUE(ItemsOf(frame, "A&ffichage").contains("Afficher un mois de &moins"));
  frame.RunCommand(kCmdModeSituation);
  EXPECT_TRUE(ItemsOf(frame, "&Edition").contains("Nou&velle colonne..."));
}

TEST_F(MainFrameTest, StoredPaneSizesAreReadBackAndKeptAboveZero) {
  Start(MakeFixtureBook());
  CMainFrame& frame = Frame();
  // A fixed window size gives the splitters room, so the widths written on leaving a mode are
  // positive.
  frame.resize(1000, 700);
  frame.RunCommand(kCmdModeBudget);
  frame.RunCommand(kCmdModeOperations);  // leaving mode 2 writes its sizes
  EXPECT_GT(platform::ProfileReadInt("Setup", "Largeur2", 0), 0);
  // A negative stored width must come back as at least 1 when the situation mode is entered.
  platform::ProfileWriteInt("Setup", "Largeur3", -5);
  platform::ProfileWriteInt("Setup", "Largeur2", 640);
  frame.RunCommand(kCmdModeSituation);
  // The splitters are found by object name; section 1 of the outer splitter is the main pane,
  // whose width "Largeur%i" stores.
  auto* outer = frame.findChild<QSplitter*>("outer");
  ASSERT_NE(outer, nullptr);
  EXPECT_GE(outer->sizes().at(1), 1);
  // Leaving the situation mode writes only Largeur3, so the 640 stored for mode 2 survives and is
  // read back here.
  frame.RunCommand(kCmdModeBudget);
  // The lookup is repeated because the previous splitter went away with the old mode's panes.
  outer = frame.findChild<QSplitter*>("outer");
  EXPECT_EQ(outer->sizes().at(1), 640);
}

TEST_F(MainFrameTest, MenusAndCommandsFollowTheOpenBook) {
  const std::string book = MakeFixtureBook();
  Start(book);
  CMainFrame& frame = Frame();
  // UpdateCommands applies the enabling, checks and texts to the actions. The loops check both the
  // direct answer and the applied state.
  frame.UpdateCommands();
  // With a book: the book commands and the modes; rules not built yet stay off.
  for (int id :
       {kCmdSave, kCmdClose, kCmdBackup, kCmdArchive, kCmdPassword, kCmdModeBudget,
        kCmdModeMovements, kCmdNew, kCmdOpen, kCmdRecent1, kCmdQuit, kCmdParityTable, kCmdStatusBar,
        kCmdListAccounts, kCmdListProjects, kCmdReassignAssociation, kCmdImport, kCmdExport}) {
    EXPECT_TRUE(frame.IsCommandEnabled(id)) << id;
    EXPECT_TRUE(frame.Action(id)->isEnabled()) << id;
  }
  // These stay disabled while a book is open.
  for (int id : {kCmdOptions, kCmdConvertEuro, kCmdRecent4, kCmdAbout, kCmdGraphView,
                 kCmdPreviousScreen}) {
    EXPECT_FALSE(frame.Action(id)->isEnabled()) << id;
  }
  // A recent-file entry is its accelerator number followed by the book path.
  EXPECT_EQ(frame.Action(kCmdRecent1)->text().toStdString(), "&1 " + book);
  // Shortcuts come from the command table: F3 for the budget mode, Ctrl+N for a new book.
  EXPECT_EQ(frame.Action(kCmdModeBudget)->shortcut(), QKeySequence("F3"));
  EXPECT_EQ(frame.Action(kCmdNew)->shortcut(), QKeySequence("Ctrl+N"));

  // Closed: menu 128 only, and nothing that needs a book.
  frame.RunCommand(kCmdClose);
  // Closing the book ends every mode, drops the path from the title and leaves only the
  // Application popup.
  EXPECT_FALSE(app_->Document().HasOpenBook());
  EXPECT_EQ(frame.Mode(), kModeNone);
  EXPECT_EQ(frame.windowTitle(), "Ledgora");
  EXPECT_EQ(PopupTitles(frame), QStringList({"&Application"}));
  // Without a book the Application popup shows only new, open, the recent entry, options and quit;
  // the entries that need a book are not visible.
  EXPECT_EQ(ItemsOf(frame, "&Application"),
            QStringList({"&Nouveau...", "&Ouvrir...", QString::fromStdString("&1 " + book),
                         "O&ptions...", "&Quitter"}));
  // The book, mode and account commands refuse to run without a book, whatever the menu shows.
  for (int id : {kCmdSave, kCmdClose, kCmdModeOperations, kCmdPassword, kCmdPreviousAccount}) {
    EXPECT_FALSE(frame.IsCommandEnabled(id)) << id;
  }
  EXPECT_TRUE(frame.IsCommandEnabled(kCmdNew));
  frame.SwitchMode(kModeBudget);  // no book: no mode
  EXPECT_EQ(frame.Mode(), kModeNone);

  // Reopened from the recent list.
  frame.RunCommand(kCmdRecent1);
  // Reopening through the recent entry brings back the operation mode, as at start.
  EXPECT_TRUE(app_->Document().HasOpenBook());
  EXPECT_EQ(frame.Mode(), kModeOperations);
}

TEST_F(MainFrameTest, AccountBarAndPopupSelectTheActiveAccount) {
  Start(MakeFixtureBook());
  CMainFrame& frame = Frame();
  TDatabase& db = *app_->Document().Book();
  // At least three accounts are needed: the first two are used here and the popup must list them
  // all.
  ASSERT_GE(db.Accounts().Size(), 3u);
  TAccountRecord* first = &db.Accounts().Head()->As<TAccountRecord>();
  TAccountRecord* second = &db.Accounts().Head()->Next()->As<TAccountRecord>();
  // On the first account in book order there is no previous account, so that command is off.
  frame.SelectAccount(first);
  EXPECT_FALSE(frame.IsCommandEnabled(kCmdPreviousAccount));
  // The next-account command moves the book's current account, the account-bar selection and the
  // profile key "CompteActif" together.
  frame.RunCommand(kCmdNextAccount);
  EXPECT_EQ(db.CurrentAccount(), second);
  EXPECT_EQ(frame.AccountBar().Selected(), second);
  EXPECT_EQ(platform::ProfileReadText("Setup", "CompteActif", ""), second->name);
  // The popup lists the accounts in book order, from 34100 upward.
  emit frame.AccountsPopup()->aboutToShow();
  const QList<QAction*> entries = frame.AccountsPopup()->actions();
  ASSERT_EQ(static_cast<std::size_t>(entries.size()), db.Accounts().Size());
  // Entries are named "cmd" plus their command id, and the first account gets the first account
  // command.
  EXPECT_EQ(entries[0]->objectName(), QString("cmd%1").arg(kFirstAccountCommand));
  // The entry of the current account (the second) is checked.
  EXPECT_TRUE(entries[1]->isChecked());
  // Triggering an entry makes its account current.
  entries[0]->trigger();
  EXPECT_EQ(db.CurrentAccount(), first);
}

TEST_F(MainFrameTest, OperationCommandsGoToTheListOfTheActiveAccount) {
  Start(MakeFixtureBook());
  CMainFrame& frame = Frame();
  // In the operation mode the main pane is the account list pane.
  auto* list = dynamic_cast<CAccountListPane*>(frame.MainPane());
  ASSERT_NE(list, nullptr);
  // Selecting the first row gives the row-dependent commands something to act on.
  list->Box().SelectRow(0);
  frame.UpdateCommands();
  // The list answers for its commands; those without a window yet stay off.
  EXPECT_EQ(frame.IsCommandEnabled(kCmdCopy),
            list->Box().CommandAvailable(TOperationCommand::Copy));
  // The condensed view needs no row and is always on here.
  EXPECT_TRUE(frame.IsCommandEnabled(kCmdViewCondensed));
  // The frame's answers match the list's own, so these commands are routed to the list.
  EXPECT_EQ(frame.IsCommandEnabled(kCmdCreateAssociation), list->Box().CanCreateAssociation());
  EXPECT_EQ(frame.IsCommandEnabled(kCmdPeriodicity),
            list->Box().CommandAvailable(TOperationCommand::Periodicity));
  // Undo stays off until a change has been made.
  EXPECT_FALSE(frame.IsCommandEnabled(kCmdUndo));  // nothing to undo yet
  // Condensed and detailed views behave as a pair: checking one unchecks the other.
  frame.RunCommand(kCmdViewCondensed);
  EXPECT_TRUE(frame.Action(kCmdViewCondensed)->isChecked());
  EXPECT_FALSE(frame.Action(kCmdViewDetailed)->isChecked());
  frame.RunCommand(kCmdViewDetailed);
  EXPECT_TRUE(frame.Action(kCmdViewDetailed)->isChecked());
  // Leaving the mode and coming back builds a new list on the same account.
  TAccountRecord* account = app_->Document().Book()->CurrentAccount();
  // Leaving the mode destroys the list pane. Coming back builds a new one, but the current account
  // is kept in the book, so the list reopens on it.
  frame.RunCommand(kCmdModeBudget);
  frame.RunCommand(kCmdModeOperations);
  EXPECT_EQ(app_->Document().Book()->CurrentAccount(), account);
  EXPECT_NE(dynamic_cast<CAccountListPane*>(frame.MainPane()), nullptr);
}

TEST_F(MainFrameTest, StatusBarToggleIsKeptInTheProfile) {
  Start(MakeFixtureBook());
  CMainFrame& frame = Frame();
  EXPECT_FALSE(frame.statusBar()->isVisible());  // "StatusBar" defaults to 0
  // Each toggle flips the status bar and writes "StatusBar", 1 when shown.
  frame.RunCommand(kCmdStatusBar);
  EXPECT_TRUE(frame.statusBar()->isVisible());
  EXPECT_EQ(platform::ProfileReadInt("Setup", "StatusBar", 0), 1);
  frame.RunCommand(kCmdStatusBar);
  // Reading with default 1 proves that 0 was actually written.
  EXPECT_EQ(platform::ProfileReadInt("Setup", "StatusBar", 1), 0);
}

TEST_F(MainFrameTest, EuroConverterCommandBringsTheRunningCalculatorForward) {
  Start(MakeFixtureBook());
  CMainFrame& frame = Frame();
  EXPECT_TRUE(frame.Action(kCmdEuroConverter)->isEnabled());
  // A calculator already runs: it is asked to come forward, nothing starts.
  const QString name = "convertix-test-" + QUuid::createUuid().toString(QUuid::Id128);
  // A listening instance guard under that name acts as the running calculator.
  CInstanceGuard running(name);
  ASSERT_TRUE(running.Listen());
  int asked = 0;
  QString command_line = "unset";
  // Counts the hand-overs received and keeps the last text.
  QObject::connect(&running, &CInstanceGuard::CommandLineReceived, [&](const QString& text) {
    ++asked;
    command_line = text;
  });
  // The frame looks for the calculator under this name.
  frame.SetEuroConverterName(name);
  frame.RunCommand(kCmdEuroConverter);
  // The hand-over arrives through the event loop; exactly one is expected.
  EXPECT_TRUE(ProcessUntil([&] { return asked == 1; }));
  // Bringing the calculator forward sends an empty command line.
  EXPECT_TRUE(command_line.isEmpty());
}

TEST(NewBookWizardTest, TheNameCannotLeaveTheBooksFolder) {
  CNewBookWizard wizard;
  const QValidator* validator = wizard.NameField()->validator();
  ASSERT_NE(validator, nullptr);
  // A parent-folder component, an absolute path and a backslash are each refused outright.
  for (const char* refused : {"../Comptes", "/etc/passwd", "a\\b"}) {
    QString text = QString::fromUtf8(refused);
    int pos = 0;
    EXPECT_EQ(validator->validate(text, pos), QValidator::Invalid) << refused;
  }
  // Letters, spaces and digits make an acceptable name.
  QString ok = QString::fromUtf8("Famille Martin 2026");
  int pos = 0;
  EXPECT_EQ(validator->validate(ok, pos), QValidator::Acceptable);
  // Answers trims the spaces around the name, and the category set defaults to Particulier.
  wizard.NameField()->setText("  Famille  ");
  EXPECT_EQ(wizard.Answers().name, "Famille");
  EXPECT_EQ(wizard.Answers().categories, TCategorySet::Particulier);
}

TEST(CommandTableTest, EveryMenuEntryIsACommandAndTheToolbarLabelsAreSet) {
  // Every non-zero item of every popup of every mode, from none to movements, must name a row of
  // the command table.
  for (int mode = kModeNone; mode <= kModeMovements; ++mode) {
    for (const TPopup& popup : MenuOf(MenuOfMode(mode), mode)) {
      for (int id : popup.items) {
        if (id != 0) EXPECT_NE(FindCommand(id), nullptr) << id;
      }
    }
  }
  // The toolbar labels carry their own text and width, as the command table defines them.
  EXPECT_EQ(ToolbarLabelOf(kMenuSituation).text, "Situation financière en EUR");
  EXPECT_EQ(ToolbarLabelOf(kMenuBudget).width, 180);
  EXPECT_EQ(ToolbarLabelOf(kMenuMovements).width, 220);
  // Shortcuts and texts are read straight from the table rows.
  EXPECT_EQ(FindCommand(kCmdFindLabel)->shortcut, "Ctrl+L");
  EXPECT_EQ(FindCommand(kCmdModeMovements)->text, "Tous mo&uvements, tous comptes");
}

}  // namespace
}  // namespace ledgora::app::testing
