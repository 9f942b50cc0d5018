// A statement file through the real window: the integration question, the
// account created, the list on it, then "A&nnuler téléchargement" taking
// the book back as it was.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QRadioButton>
#include <QTimer>
#include <fstream>
#include <sstream>

#include "app/import/qif_dialogs.h"
#include "platform/configuration.h"
#include "storage/operation_record.h"

#include "app/command_table.h"
#include "app/test_app_env.h"
#include "operations/undo_slot.h"
#include "platform/files.h"
#include "storage/account_record.h"
#include "storage/database.h"

namespace ledgora::app::testing {
namespace {

using ImportTest = TAppTest;

// Writes a statement file, queues the port's answers in the order the import asks for them, and
// runs the import command; it then undoes the import and checks that the account count comes back.
TEST_F(ImportTest, AStatementFillsTheBookAndItsUndoTakesItBack) {
  Start(MakeFixtureBook());
  const std::size_t accounts = app_->Document().Book()->Accounts().Size();
  const std::string file = PathOf("releve.vxi");
  std::ofstream(file, std::ios::binary) << "Orvanet->VXI\n002\nMOL\n[CCourant\nB30004\nA01234\n"
                                           "C99999999999\nRNouveau compte\n$EUR\n|\n"
                                           "D02/01/2024\nLPAIN\nM-1,50\n]\n###\n";
  // Clear empties the log and the queued answers, so the indices below count from this import; the
  // queued answers are used in order.
  port_.Clear();
  port_.AnswerFile(file);      // "Importation d'opérations comptables"
  port_.Answer(TButton::Yes);  // "Vous allez intégrer des données..."
  port_.Answer(TButton::Yes);  // the account to create
  // trigger() runs the import before returning, so every queued answer has been used and every
  // message logged when the checks below run.
  Frame().Action(kCmdImport)->trigger();
  ASSERT_GE(port_.Messages().size(), 3u);
  EXPECT_EQ(port_.Log()[0].text, "Importation d'opérations comptables");
  EXPECT_EQ(port_.Messages()[0],
            "Vous allez intégrer des données dans le livre de comptes [Fixture.VX].\n"
            "Désirez-vous continuer ?");
  EXPECT_EQ(port_.Log().back().caption, "Importation");
  TDatabase& db = *app_->Document().Book();
  // Exactly one new account: the one the third answer allowed to be created.
  EXPECT_EQ(db.Accounts().Size(), accounts + 1);
  EXPECT_EQ(Frame().Mode(), kModeOperations);
  // The test expects the statement file to be gone once it has been integrated.
  EXPECT_FALSE(platform::FileExists(file));
  // The undo slot now names the download, which the undo command below relies on.
  EXPECT_EQ(TUndoSlot::Of(db).MenuText(), "&Annuler téléchargement\tCtrl+Z");

  port_.Clear();
  // Yes answers the confirmation that undo asks for before taking the book back.
  port_.Answer(TButton::Yes);
  Frame().RunCommand(kCmdUndo);
  EXPECT_EQ(port_.Messages().at(0),
            "Souhaitez-vous vraiment reprendre le livre de comptes tel qu'il était juste avant "
            "le téléchargement des données ?");
  ASSERT_TRUE(app_->Document().HasOpenBook());
  // The account count back at its value from before the import shows that the created account was
  // removed.
  EXPECT_EQ(app_->Document().Book()->Accounts().Size(), accounts);
}

// A QIF file lands in the current account, then that account is exported with the Money dialect;
// the output and the stored profile choice are checked.
TEST_F(ImportTest, AQifFileGoesToTheActiveAccountAndTheAccountExportsAsQif) {
  Start(MakeFixtureBook());
  TDatabase& db = *app_->Document().Book();
  TAccountRecord* account = db.CurrentAccount();
  ASSERT_NE(account, nullptr);
  const std::size_t before = account->Operations().Size();
  const std::string file = PathOf("export.qif");
  // A day-first date and a comma amount; the export below is expected to write the same operation
  // as "D28/12/29" and "T-12.50", with a two-digit year and a dot decimal.
  std::ofstream(file, std::ios::binary) << "!Type:Bank\r\nD28/12/2029\r\nT-12,50\r\nMPAIN\r\n^\r\n";
  port_.Clear();
  port_.AnswerFile(file);
  port_.Answer(TButton::Yes);  // "Vous allez intégrer des données..."
  Frame().Action(kCmdImport)->trigger();
  EXPECT_EQ(port_.Log().back().caption, "Importation");
  ASSERT_EQ(account->Operations().Size(), before + 1);

  // "&Exporter...": the file, then the QIF dialog; the dialect chosen there
  // fills and locks the details.
  const std::string out = PathOf("sortie.qif");
  port_.Clear();
  port_.AnswerFile(out);
  bool seen = false;
  // The export dialog opens in a nested exec() after the queued file answer, so poll re-arms
  // itself every 10 ms until the dialog is the active modal widget. poll is captured by reference
  // so that the single-shot can call it again.
  std::function<void()> poll = [&] {
    auto* dialog = qobject_cast<CQifExportDialog*>(QApplication::activeModalWidget());
    if (!dialog) {
      QTimer::singleShot(10, poll);
      return;
    }
    seen = true;
    // Picking Tcf runs DialectChosen: the details take that dialect's settings and are disabled.
    dialog->Format()->setCurrentIndex(static_cast<int>(TQifDialect::Tcf));
    EXPECT_FALSE(dialog->Dates()->isEnabled());
    EXPECT_EQ(dialog->Dates()->currentIndex(), 1);  // French dates
    EXPECT_EQ(dialog->Apostrophe()->currentIndex(), 1);
    // Custom enables the details again.
    dialog->Format()->setCurrentIndex(static_cast<int>(TQifDialect::Custom));
    EXPECT_TRUE(dialog->Dates()->isEnabled());
    dialog->Format()->setCurrentIndex(static_cast<int>(TQifDialect::Money));
    // accept() is the override, so the choice is stored and exec() returns Accepted, which lets
    // the export write the file.
    dialog->accept();
  };
  QTimer::singleShot(0, poll);
  ASSERT_TRUE(Frame().Action(kCmdExport)->isEnabled());
  Frame().Action(kCmdExport)->trigger();
  // seen proves the poll reached the dialog before trigger() returned.
  EXPECT_TRUE(seen);
  EXPECT_EQ(port_.Log().at(0).text, "Exportation de données");
  EXPECT_EQ(port_.Messages().back(), "Exportation au format QIF terminée.");
  std::ifstream in(out, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  EXPECT_EQ(bytes.str().substr(0, 12), "!Type:Bank\r\n");
  EXPECT_NE(bytes.str().find("D28/12/29\r\nT-12.50\r\nMPAIN\r\n^\r\n"), std::string::npos);
  // Reads what accept() stored under Setup/TypeFormat; the default of -1 would show that nothing
  // was written.
  EXPECT_EQ(platform::ProfileReadInt("Setup", "TypeFormat", -1), 0);

  // Another extension is refused.
  port_.Clear();
  // Any extension other than QIF, CSV or VXI reaches the refusal message.
  port_.AnswerFile(PathOf("sortie.txt"));
  Frame().Action(kCmdExport)->trigger();
  EXPECT_EQ(port_.Messages().back(),
            "L'extension que vous avez spécifiée n'était pas correcte.\nUtilisez 'QIF', 'CSV' ou "
            "'VXI'.");
}

// Builds the dates dialog directly, with two accounts whose identifiers start at position 60,
// where Choice() reads them.
TEST_F(ImportTest, TheDatesDialogFollowsTheGuessAndWantsAnAccount) {
  TQifImportChoice choice;
  choice.guessed_french = true;
  choice.date_is_us = false;
  // "Courant" is 7 characters plus 53 spaces, and "Joint" is 5 plus 55, so both ids start at
  // position 60.
  choice.accounts = {{"Courant" + std::string(53, ' ') + "7", 7},
                     {"Joint" + std::string(55, ' ') + "9", 9}};
  std::vector<std::string> warned;
  CQifDatesDialog dialog(choice, [&](const std::string& text) { warned.push_back(text); });
  EXPECT_EQ(dialog.windowTitle(), "Formatage des dates");
  EXPECT_EQ(dialog.French()->text(), QString::fromUtf8("&Français (conseillé)"));
  EXPECT_EQ(dialog.American()->text(), QString::fromUtf8("A&méricain"));
  EXPECT_TRUE(dialog.French()->isChecked());
  // Called directly, without exec(); the callback collects the warning instead of showing it.
  dialog.accept();  // no account selected: a warning, the dialog stays
  ASSERT_EQ(warned.size(), 1u);
  EXPECT_EQ(warned[0],
            "Pour procéder à l'importation du fichier QIF, vous devez choisir un compte de "
            "destination.");
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  // Row 1 is the "Joint" entry; it becomes current and selected, and mid(60) of its text is "9".
  dialog.Accounts()->setCurrentRow(1);
  dialog.American()->setChecked(true);
  dialog.Duplicates()->setChecked(true);
  const TQifImportChoice chosen = dialog.Choice();
  EXPECT_EQ(chosen.account, 9u);  // read back from the entry
  EXPECT_TRUE(chosen.date_is_us);
  EXPECT_TRUE(chosen.detect_duplicates);
}

}  // namespace
}  // namespace ledgora::app::testing
