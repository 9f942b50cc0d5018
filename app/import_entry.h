// The import entry: every file that is not an account book and reaches the
// program (named on its command line, handed over by a second instance,
// dropped on the window) comes here.
//
// It runs the entry steps of the statement integration: the password of the
// open book must have been typed, an empty path stops silently, a ".VX" path
// is opened as an account book, without an open book the user may open one,
// and the integration is confirmed; then the file goes to the integration
// (ImportStatementFile: its format, its reader, the views).
#pragma once

#include <functional>
#include <string>
#include <vector>

class QWidget;

#include "exchange/statement_import.h"
#include "storage/book_lifecycle.h"

namespace ledgora {
class TDatabase;
class TOperationRecord;
}  // namespace ledgora

namespace ledgora::app {

// open_book: opens a ".VX" path as an account book (closing the current
// one); false when nothing was opened.
void ImportFile(TBookDocument& doc, const std::string& path,
                const std::function<bool(const std::string&)>& open_book, TImportViews& views,
                TImportReport& report);

// "&Exporter...": the file dialog "Exportation de données", the format by
// the name's extension, then the QIF dialog and writer for the active
// account (shown: the operations that pass the list's display filter, for
// "sélection actuelle"). The VXI and CSV writers are not part of the
// program yet: their choice says so.
void ExportOperations(TDatabase& db, const std::vector<const TOperationRecord*>& shown,
                      QWidget* parent);

// Whether a path names an account book (".VX", any case).
bool IsBookPath(const std::string& path);

}  // namespace ledgora::app
