// The financial situation through the real window: the table of mode 3 with
// its title and currency, its commands from the "&Edition" menu (one
// rebuild each) and their undo, the graph of mode 4, and a damaged value
// reaching the program's handling.
//
// LEDGORA_SCREENSHOT=folder also saves the table and both graph screens.
#include <QAction>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QListWidget>
#include <QTableView>
#include <QToolBar>
#include <deque>

#include "analysis/situation_settings.h"
#include "app/command_table.h"
#include "app/graphs/situation_graph.h"
#include "app/situation/situation_dialogs.h"
#include "app/situation/situation_view.h"
#include "app/situation_panes.h"
#include "app/test_app_env.h"
#include "operations/undo_slot.h"
#include "platform/configuration.h"
#include "storage/database.h"
#include "storage/situation_account_record.h"
#include "storage/situation_value_record.h"

namespace ledgora::app::testing {
namespace {

// Dialogs answered from a script: each answer is handed to the rule as if
// typed and OK pressed.
class TScriptedDialogs : public TSituationDialogs {
 public:
  // Each call uses up the next scripted account input, and an empty queue fails the test instead
  // of opening a real dialog.
  void EditAccount(QWidget*, const TSituationAccountInput&, TAccountRule rule) override {
    ASSERT_FALSE(accounts.empty());
    rule(accounts.front());
    accounts.pop_front();
  }
  // The test records what the view offered, so it can check the currency and rate, then feeds the
  // next amount and rate.
  void EditValue(QWidget*, const TSituationValueShown& s, TValueRule rule) override {
    shown.push_back(s);
    ASSERT_FALSE(values.empty());
    rule(values.front().first, values.front().second);
    values.pop_front();
  }
  // An empty date queue acts like Cancel and returns nullopt.
  std::optional<TDateAnswer> AskDate(QWidget*, const KDate&, bool) override {
    if (dates.empty()) return std::nullopt;
    auto d = dates.front();
    dates.pop_front();
    return d;
  }
  std::deque<TSituationAccountInput> accounts;
  std::deque<std::pair<double, std::optional<double>>> values;
  std::deque<TDateAnswer> dates;
  std::vector<TSituationValueShown> shown;
};

class SituationModeTest : public TAppTest {
 protected:
  // The fixture has two EUR accounts at one agency and a USD account at another. The USD value at
  // the second date has rate 1.1, so 1100 USD counts as 1000 in EUR.
  void StartWithSituation() {
    Start(MakeFixtureBook());
    TDatabase& db = *app_->Document().Book();
    auto account = [&](const char* name, const char* agency, const char* label, std::uint16_t type,
                       const char* currency = "EUR") {
      auto a = std::make_unique<TSituationAccountRecord>();
      a->name = name;
      a->agency = agency;
      a->label = label;
      a->type = type;
      a->currency = currency;
      return db.AddSituationAccount(std::move(a)).id;
    };
    auto value = [&](std::uint32_t id, KDate date, double amount, double rate = 1.0) {
      auto v = std::make_unique<TSituationValueRecord>();
      v->situation_account = id;
      v->date = date;
      v->amount = amount;
      v->rate = rate;
      db.AddSituationValue(std::move(v));
    };
    const auto current = account("EUR1111", "Agence Centre", "Compte courant", 0);
    const auto loan = account("EUR2222", "Agence Centre", "Prêt immobilier", 2);
    const auto usd = account("USD3333", "Banque de New York", "Compte en dollars", 0, "USD");
    value(current, KDate(1, 1, 2024), 1200);
    value(current, KDate(1, 4, 2024), 1500);
    value(loan, KDate(1, 1, 2024), -50000);
    value(loan, KDate(1, 4, 2024), -48500);
    value(usd, KDate(1, 4, 2024), 1100, 1.1);
    // The frame is sized and shown so that column layout and screenshots work on real widgets.
    Frame().resize(1100, 600);
    Frame().show();
    Frame().RunCommand(kCmdModeSituation);
    ASSERT_EQ(Frame().Mode(), kModeSituation);
  }
  CSituationPane& Pane() { return *qobject_cast<CSituationPane*>(Frame().MainPane()); }
  CPrcView& View() { return Pane().View(); }
  QString ToolbarTitle() {
    return Frame().ToolbarOf(kMenuSituation)->findChild<QLabel*>("title")->text();
  }
  // A missing caption fails the test and returns row 0 so the test can go on.
  int RowOf(const std::string& caption) {
    const auto& rows = View().Table().Rows();
    for (std::size_t r = 0; r < rows.size(); ++r) {
      if (rows[r].caption == caption) return static_cast<int>(r);
    }
    ADD_FAILURE() << caption;
    return 0;
  }
  // Screenshots are taken only when LEDGORA_SCREENSHOT names a folder. Events are processed first
  // so the grab shows the laid-out window.
  void Shot(QWidget& w, const QString& name) {
    const auto folder = platform::GetEnvironment("LEDGORA_SCREENSHOT");
    if (!folder || folder->empty()) return;
    QDir().mkpath(QString::fromStdString(*folder));
    QCoreApplication::processEvents();
    w.grab().save(QString::fromStdString(*folder) + "/" + name + ".png");
  }
};

TEST_F(SituationModeTest, TheTableShowsItsRowsTitleAndCurrency) {
  StartWithSituation();
  const auto& t = View().Table();
  // The fixture values use two dates, 1 January and 1 April 2024.
  ASSERT_EQ(t.Columns().size(), 2u);
  // By agency: two groups, their totals and the grand total.
  ASSERT_EQ(t.Rows().size(), 8u);
  EXPECT_EQ(t.Rows()[0].caption, "Agence Centre");
  EXPECT_EQ(t.Rows()[7].caption, "Total Général");
  // The grand total at model column 2, the second date, is 1500 - 48500 + 1100 / 1.1 = -46000,
  // written with a space for thousands and a comma for decimals.
  EXPECT_EQ(View().Model()->data(View().Model()->index(7, 2), Qt::DisplayRole).toString(),
            QString::fromUtf8("-46 000,00"));
  EXPECT_EQ(ToolbarTitle(), QString::fromUtf8("Situation financière en EUR"));
  Shot(Frame(), "situation-table");

  // The "Devise" popup: francs; the choice is kept when the view goes.
  Frame().CurrencyPopup()->actions().at(0)->trigger();
  EXPECT_EQ(ToolbarTitle(), QString::fromUtf8("Situation financière en FRF"));
  EXPECT_EQ(t.DisplayCurrency(), "FRF");
  // Grouping by type from the menu, checked there and kept in the profile.
  Frame().RunCommand(kCmdSituationByType);
  Frame().UpdateCommands();
  EXPECT_TRUE(Frame().Action(kCmdSituationByType)->isChecked());
  EXPECT_FALSE(Frame().Action(kCmdSituationByBranch)->isChecked());
  EXPECT_EQ(View().Table().Rows()[0].caption, "Comptes courants");
  Frame().RunCommand(kCmdModeOperations);
  // Leaving mode 3 destroys the view, whose destructor writes the currency index; FRF was action
  // 0, so the stored index is 0.
  EXPECT_EQ(platform::ProfileReadInt("Setup", "PrcControlDisplay", -1), 0);
  // The grouping was written when ByType ran, and it is stored as 1.
  EXPECT_EQ(platform::ProfileReadInt("Setup", "PRCFilter", -1), 1);
}

TEST_F(SituationModeTest, CommandsRebuildOnceAndTheirBalanceChangesAreUndone) {
  StartWithSituation();
  TScriptedDialogs dialogs;
  View().SetDialogs(&dialogs);
  TDatabase& db = *app_->Document().Book();

  // A cell without value: the dollar account at the first date.
  View().SelectCell(RowOf("Compte en dollars"), 1);
  Frame().UpdateCommands();
  EXPECT_FALSE(Frame().Action(kCmdUndo)->isEnabled());
  EXPECT_TRUE(Frame().Action(kCmdSituationModifyBalance)->isEnabled());
  // Generation counts builds, so each command must add exactly one.
  int generation = View().Table().Generation();
  dialogs.values.push_back({220.0, 1.1});
  Frame().RunCommand(kCmdSituationModifyBalance);
  EXPECT_EQ(View().Table().Generation(), generation + 1);
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].currency, "USD");
  EXPECT_DOUBLE_EQ(dialogs.shown[0].rate, 1.0);  // no rate known: the dialog's default
  // Typing 220 at rate 1.1 shows as 200 in EUR.
  EXPECT_DOUBLE_EQ(*View().Table().Rows()[RowOf("Compte en dollars")].cells[0], 200);
  // The undo text names the last balance change.
  EXPECT_EQ(Frame().Action(kCmdUndo)->text().toStdString(), "&Annuler ajout solde\tCtrl+Z");

  generation = View().Table().Generation();
  Frame().RunCommand(kCmdUndo);
  EXPECT_EQ(View().Table().Generation(), generation + 1);
  // Undo removes the value again, so the cell is empty once more and nothing is left to undo.
  EXPECT_FALSE(View().Table().Rows()[RowOf("Compte en dollars")].cells[0].has_value());
  EXPECT_FALSE(TUndoSlot::Of(db).CanUndo());

  // Header and total rows take no balance command.
  View().SelectCell(RowOf("Total Général"), 1);
  Frame().UpdateCommands();
  // The balance and delete-account commands need an account row, so a total row disables both.
  EXPECT_FALSE(Frame().Action(kCmdSituationModifyBalance)->isEnabled());
  EXPECT_FALSE(Frame().Action(kCmdSituationDeleteAccount)->isEnabled());

  // A new account, then a new column that exists already: its message only.
  dialogs.accounts.push_back({"Caisse", "Livret A", 1, "EUR", "EUR4444"});
  generation = View().Table().Generation();
  Frame().RunCommand(kCmdSituationNewAccount);
  EXPECT_EQ(View().Table().Generation(), generation + 1);
  // The count is the three fixture accounts plus the new one.
  EXPECT_EQ(db.LoadSituationAccounts().Size(), 4u);
  // The date 1 April already exists; false is the prefill flag.
  dialogs.dates.push_back({KDate(1, 4, 2024), false});
  port_.Clear();
  Frame().RunCommand(kCmdSituationNewColumn);
  // The duplicate date is refused with a message, and no column is added.
  EXPECT_EQ(port_.LastMessage(), "Cette colonne existe déjà !");
  EXPECT_EQ(View().Table().Columns().size(), 2u);
  // The right-button menu is made of the same actions: "Supprimer la
  // colonne" asks its question.
  View().SelectCell(RowOf("Livret A"), 1);
  // Answering No to the confirmation keeps the column.
  port_.Answer(TButton::No);
  Frame().RunCommand(kCmdSituationDeleteColumn);
  EXPECT_NE(port_.LastMessage().find("Confirmez-vous la suppression de la colonne '"),
            std::string::npos);
  EXPECT_EQ(View().Table().Columns().size(), 2u);
}

TEST_F(SituationModeTest, TheGraphDrawsTheAccountsAddedAndTheStackedGroups) {
  StartWithSituation();
  View().SelectCell(RowOf("Compte courant"), 1);
  Frame().RunCommand(kCmdSituationAddToGraph);
  // Membership is keyed on the account name, not on its caption.
  EXPECT_TRUE(SituationInGraph("EUR1111"));
  Frame().UpdateCommands();
  EXPECT_FALSE(Frame().Action(kCmdSituationAddToGraph)->isEnabled());
  EXPECT_TRUE(Frame().Action(kCmdSituationRemoveFromGraph)->isEnabled());

  Frame().RunCommand(kCmdGraphView);
  ASSERT_EQ(Frame().Mode(), kModeSituationGraph);
  auto* pane = qobject_cast<CSituationGraphPane*>(Frame().MainPane());
  ASSERT_NE(pane, nullptr);
  CPrcGraphicWnd& graph = pane->Graph();
  // The curves are the added account and the grand total.
  EXPECT_EQ(graph.CurveNames(),
            (QStringList{"Compte courant", QString::fromUtf8("Total Général")}));
  // Current accounts and loans; no deposit, no other product.
  EXPECT_EQ(graph.StackSeriesCount(), 2);
  Shot(Frame(), "situation-graph-curves");
  // Screen 1 is the stacked view and screen 0 the curves; the test restores screen 0 before going
  // on.
  graph.SetScreen(1);
  Shot(Frame(), "situation-graph-stacked");
  graph.SetScreen(0);

  // Added from the graph's own list.
  graph.SelectAccount("USD3333");
  Frame().UpdateCommands();
  ASSERT_TRUE(Frame().Action(kCmdSituationAddToGraph)->isEnabled());
  Frame().RunCommand(kCmdSituationAddToGraph);
  // In mode 4 the graph pane handles AddToGraph for the account selected in its list, so the curve
  // count rises to 3.
  EXPECT_EQ(graph.CurveNames().size(), 3);
  EXPECT_TRUE(SituationInGraph("USD3333"));
  Frame().RunCommand(kCmdSituationRemoveFromGraph);
  EXPECT_EQ(graph.CurveNames().size(), 2);
  // Running the graph command again returns to mode 3.
  Frame().RunCommand(kCmdGraphView);
  EXPECT_EQ(Frame().Mode(), kModeSituation);
}

TEST_F(SituationModeTest, AnInvalidStoredDateReachesTheProgramsHandling) {
  Start(MakeFixtureBook());
  TDatabase& db = *app_->Document().Book();
  auto a = std::make_unique<TSituationAccountRecord>();
  a->name = "EUR1";
  const auto id = db.AddSituationAccount(std::move(a)).id;
  auto v = std::make_unique<TSituationValueRecord>();
  v->situation_account = id;  // no date
  db.AddSituationValue(std::move(v));
  port_.Clear();
  port_.Answer(TButton::No);  // no rebuild: the book is closed
  Frame().RunCommand(kCmdModeSituation);
  // The damage is handled later in the event loop, so the test processes events until the book is
  // closed.
  ASSERT_TRUE(ProcessUntil([&] { return !app_->Document().HasOpenBook(); }));
  EXPECT_EQ(port_.Messages().at(0),
            "Votre livre de comptes est abîmé.\nReconstruction automatique ?");
  // With the book closed, no mode is active.
  EXPECT_EQ(Frame().Mode(), kModeNone);
}

}  // namespace
}  // namespace ledgora::app::testing
