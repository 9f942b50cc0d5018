// The integration of a plain QIF file into the account the user chooses.
#include <cstdio>

#include "exchange/import_steps.h"
#include "foundation/cp1252.h"
#include "exchange/line_reader.h"
#include "exchange/movement_merge.h"
#include "exchange/qif_operations.h"
#include "exchange/statement_import.h"
#include "exchange/transfer_pairing.h"
#include "platform/configuration.h"
#include "storage/account_record.h"
#include "storage/database.h"

namespace ledgora::import_steps {
namespace {

// "%-60s%lu" as the book's code page counts: 60 characters, not bytes.
std::string AccountEntry(const TAccountRecord& a) {
  // "Épargne" is 7 characters but 8 UTF-8 bytes, so it gets 53 spaces before the id; a name of 60
  // or more characters gets none and the id follows it directly.
  std::string entry = a.name;
  const std::size_t length = Utf8Length(a.name);
  if (length < 60) entry.append(60 - length, ' ');
  return entry + std::to_string(a.id);
}

}  // namespace

bool RunQif(TDatabase& db, const std::string& path, TImportViews& views, TImportReport& report) {
  TUserPort& port = db.Port();
  if (!db.CurrentAccount()) {
    Say(db, report, "Il faut un compte actif pour importer des opérations au format QIF standard !",
        TIcon::Stop, 0);
    return false;
  }
  // A first pass over the file guesses the date order; its reader is scoped so it is closed before
  // the file is opened again for the import.
  bool american = true;
  {
    TLineReader lines = TLineReader::FromFile(path);
    american = QifDatesLookAmerican(lines);
  }
  TQifImportChoice choice;
  choice.general_text = kQifGeneralText;
  choice.guess_text = american ? kQifGuessUs : kQifGuessFrench;
  choice.guessed_french = !american;
  choice.date_is_us = american;
  // The duplicate choice starts from the profile and is written back once the user has answered,
  // so the next import offers the last answer.
  choice.detect_duplicates = platform::ProfileReadInt("Setup", "DoublonsQIF", 0) != 0;
  for (const TAccountRecord& a : db.Accounts().Records<TAccountRecord>()) {
    choice.accounts.push_back({AccountEntry(a), a.id});
  }
  choice.account = db.CurrentAccount()->id;
  if (!port.AskQifImport(choice)) return false;
  TAccountRecord* destination = nullptr;
  // The dialog returns only an id; an id that matches no account stops the import with a message.
  for (TAccountRecord& a : db.Accounts().Records<TAccountRecord>()) {
    if (a.id == choice.account) destination = &a;
  }
  if (!destination) {
    Say(db, report,
        "Pour procéder à l'importation du fichier QIF, vous devez choisir un compte de "
        "destination.",
        TIcon::Exclamation, 0);
    return false;
  }
  if (destination != db.CurrentAccount()) {
    db.SetCurrentAccount(destination);
    views.SelectAccount(destination);
  }
  // The choice is stored only when a valid destination was chosen.
  platform::ProfileWriteInt("Setup", "DoublonsQIF", choice.detect_duplicates ? 1 : 0);

  TLineReader lines = TLineReader::FromFile(path);
  if (!lines.IsOpen()) {
    Say(db, report, "Impossible d'ouvrir le fichier " + path + ".", TIcon::Stop, 0);
    return false;
  }
  views.ShowAccounts();
  TWaitCursor wait(port);
  TProgress progress(port);
  progress.Show(
      "Importation de données au format QIF.\nTraitement en cours,\nmerci de bien vouloir "
      "patienter.");
  TQifOptions options;
  options.date_is_us = choice.date_is_us;
  // With duplicate detection, operations without a "C" line default to pointing 1 (Downloaded)
  // instead of 0.
  options.default_pointing = choice.detect_duplicates ? 1 : 0;
  options.plain = true;
  TQifOperationReader reader(lines, options);
  TMovementMerge merge(db, report, TMergeFlavour::Qif);
  merge.SetDuplicateDetection(choice.detect_duplicates);
  // A "^^" line ends the operations.
  while (std::optional<TStatementOperation> op = reader.Next()) {
    // The merge is given no account, so the destination is made current again before each
    // operation.
    db.SetCurrentAccount(destination);
    merge.Operation(*op);
    progress.Set(lines.Percent());
  }
  ReportLines(report, lines, reader.IgnoredLines());
  // A read failure is reported after the operations already read have been merged, and the run
  // still ends normally and returns true.
  if (lines.Failed()) {
    Say(db, report, "Impossible d'ouvrir le fichier " + path + ".", TIcon::Stop, 0);
  }
  progress.Show(kUpdateProgress);
  // Transfers are paired and balances refreshed once, after every operation has been merged.
  PairCompensationTransfers(db);
  RefreshBalances(db);
  progress.Close();
  views.Refresh();
  views.ImportFinished(db, "Importation au format QIF terminée !", report);
  return true;
}

}  // namespace ledgora::import_steps
