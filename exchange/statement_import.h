// The integration of a statement file into the open book, from the opening
// of the file: its format told by the first line, the bank's VXI and EQIF
// files read and merged, the file deleted afterwards by option. The entry
// checks before it (password, book, the user's go-ahead) belong to the
// caller.
#pragma once

#include <string>
#include <string_view>

#include "exchange/import_report.h"

namespace ledgora {

class TAccountRecord;
class TDatabase;

// What the windows do around an integration; the defaults do nothing but
// the final window, shown as a message through the book's port.
class TImportViews {
 public:
  virtual ~TImportViews() = default;
  // The account view (movements) or the financial-situation view.
  virtual void ShowAccounts() {}
  virtual void ShowSituation() {}
  // Balances and views after the integration.
  virtual void Refresh() {}
  // The account that was current before the import, made current again.
  virtual void SelectAccount(TAccountRecord*) {}
  // The modal "Importation" window with text and the report behind its
  // "Détails..." button (TUserPort::ShowImportDone).
  virtual void ImportFinished(TDatabase& db, const std::string& text, const TImportReport& report);
};

enum class TStatementFormat { Unknown, Eqif, Qif, Ofx, Vxi };

// The format by the file's first line (as read, without its line end).
TStatementFormat FormatOfFirstLine(const std::string& line);
// The format by the start of a file: its first line, or, beyond it, an
// OFX file after a byte-order mark, blank lines, junk before its header or
// an XML declaration, and a QIF file without "!Type:" line.
TStatementFormat FormatOfFile(std::string_view bytes);

// Opens path ("Impossible d'ouvrir le fichier %s." when it cannot be),
// reads its first line and runs its reader; "Le format du fichier %s n'est
// pas reconnu par %s." when none knows it. After a reader ran, the file is
// deleted when "Options"/"SuppFichierImport" (default 1) is not 0. The
// report lists what happened to each line. Returns whether a reader ran.
bool ImportStatementFile(TDatabase& db, const std::string& path, TImportViews& views,
                         TImportReport& report);

}  // namespace ledgora
