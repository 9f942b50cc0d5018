/*
 * Runs the two file-exchange entries of the application window through the user port. ImportFile
 * checks the book's state and asks for confirmation before handing a statement file to
 * ImportStatementFile. ExportOperations picks the writer by the extension of the chosen file. Both
 * end quietly when the user cancels a question or a file choice, and report refusals as messages.
 */
#include "app/import_entry.h"

#include "app/import/qif_dialogs.h"
#include "exchange/qif_export.h"
#include "foundation/nocase.h"
#include "platform/files.h"
#include "storage/database.h"

namespace ledgora::app {

namespace {

// Replaces only the first "%s"; a text without one comes back unchanged. Example: "[%s]" with
// "Fixture.VX" gives "[Fixture.VX]".
std::string Format(std::string text, const std::string& value) {
  const std::size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, value);
  return text;
}

}  // namespace

void ExportOperations(TDatabase& db, const std::vector<const TOperationRecord*>& shown,
                      QWidget* parent) {
  TUserPort& port = db.Port();
  TFileChoice choice;
  choice.mode = TFileChoice::Mode::Save;
  choice.caption = "Exportation de données";
  choice.filter = "Fichier VXI (*.VXI)|*.VXI|Fichier QIF (*.QIF)|*.QIF|Fichier CSV (*.CSV)|*.CSV|";
  choice.default_extension = "VXI";
  choice.confirm_overwrite = true;
  const std::optional<std::string> path = port.ChooseFile(choice);
  if (!path || path->empty()) return;
  // Takes the last four characters and compares them without case. "sortie.txt" gives ".txt",
  // which falls to the last branch; a path shorter than four characters gives an empty extension
  // and the same message.
  const std::string extension = path->size() >= 4 ? path->substr(path->size() - 4) : std::string();
  if (EqualsNoCase(extension, ".QIF")) {
    TAccountRecord* account = db.CurrentAccount();
    // Without an active account the export ends silently, after the file has already been chosen.
    if (!account) return;
    // The warning callback holds port by reference; the dialog lives only inside this block, so it
    // never outlives port.
    CQifExportDialog dialog([&port](const std::string& text) { port.Show(text, TIcon::Exclamation); },
                            parent);
    if (dialog.exec() != QDialog::Accepted) return;
    // A null list exports all operations of the account; otherwise only those in shown are
    // exported.
    ExportQif(db, *account, *path, dialog.SelectionOnly() ? &shown : nullptr, dialog.Settings());
  } else if (EqualsNoCase(extension, ".CSV") || EqualsNoCase(extension, ".VXI")) {
    port.Show("L'exportation au format " + extension.substr(1) +
                  " n'est pas encore disponible dans cette version.",
              TIcon::Information);
  } else {
    port.Show("L'extension que vous avez spécifiée n'était pas correcte.\nUtilisez 'QIF', 'CSV' ou "
              "'VXI'.",
              TIcon::Exclamation);
  }
}

bool IsBookPath(const std::string& path) {
  if (path.size() < 3) return false;
  const std::string tail = path.substr(path.size() - 3);
  // Checks the last three characters: "Fixture.VX" ends in ".VX" and is a book, while "releve.vxi"
  // ends in "vxi" and is not.
  return tail[0] == '.' && (tail[1] == 'V' || tail[1] == 'v') && (tail[2] == 'X' || tail[2] == 'x');
}

void ImportFile(TBookDocument& doc, const std::string& path,
                const std::function<bool(const std::string&)>& open_book, TImportViews& views,
                TImportReport& report) {
  TUserPort& port = doc.Port();
  // Step 1: a book whose password has not been typed is not written to.
  if (doc.HasOpenBook() && !doc.Book()->PasswordTyped()) {
    port.Show("L'importation ne peut se faire car vous n'avez pas encore saisi le mot de passe !",
              TIcon::Exclamation);
    return;
  }
  // Step 2.
  if (path.empty()) return;
  // Step 3: an account book is opened, not imported.
  if (IsBookPath(path)) {
    open_book(path);
    return;
  }
  // Step 4.
  if (!doc.HasOpenBook()) {
    if (port.Ask("Aucun livre de comptes n'est actif par défaut.\nVoulez-vous en ouvrir un ?",
                 TButtons::YesNo) != TButton::Yes) {
      return;
    }
    doc.Open();
    // Open() can leave no book open, so the state is checked again.
    if (!doc.HasOpenBook()) return;
  }
  // Step 5.
  const std::string book = platform::BaseName(doc.Book()->BookPath());
  if (port.Ask(Format("Vous allez intégrer des données dans le livre de comptes [%s].\n"
                      "Désirez-vous continuer ?",
                      book),
               TButtons::YesNo, TIcon::Question) != TButton::Yes) {
    return;
  }
  // Steps 6 to 8: the file, its format, its reader.
  ImportStatementFile(*doc.Book(), path, views, report);
}

}  // namespace ledgora::app
