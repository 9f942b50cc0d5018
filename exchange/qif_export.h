// The export of one account's operations as a QIF file, in the dialect of
// another program or a custom one.
//
// The four predefined dialects take their settings from section "Formats"
// of the profile (five characters: date order 0 US / 1 French, amount form
// 0 US / 1 French, apostrophe mode 0/1/2, "1" four-digit years, "1" label
// as payee; a stored value of another length is replaced by the default);
// the custom one from section "Setup" ("Annee4", "DateUS", "MontantUS",
// "Apostrophe", "LibAsTiers"). The last dialect chosen is "TypeFormat".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ledgora {

class TAccountRecord;
class TDatabase;
class TOperationRecord;

enum class TQifDialect : int { Money = 0, Quicken1 = 1, Quicken2 = 2, Tcf = 3, Custom = 4 };

struct TQifExportSettings {
  bool year4 = false;
  bool us_dates = true;
  bool us_amounts = true;
  int apostrophe = 0;  // 0 never, 1 years before 2000, 2 years from 2000 on
  bool payee = false;  // label as "P" rather than "M"
  bool money_header = false;
};

// The dialect's name in the export dialog's list.
const char* QifDialectName(TQifDialect dialect);
// The key of a predefined dialect in section "Formats" and its default code.
const char* QifDialectKey(TQifDialect dialect);
const char* QifDialectDefaultCode(TQifDialect dialect);

// The settings of a dialect as the profile holds them.
TQifExportSettings QifDialectSettings(TQifDialect dialect);
// A five-character code read as settings (the default one when it has
// another length).
TQifExportSettings QifSettingsOfCode(std::string_view code, TQifDialect dialect);

// What the dialog's OK stores: "TypeFormat", "Annee4", "DateUS",
// "MontantUS", "Apostrophe" and "LibAsTiers" in section "Setup".
void StoreQifExportChoice(TQifDialect dialect, const TQifExportSettings& settings);
// The last dialect chosen ("TypeFormat", 0 when out of range).
TQifDialect LastQifDialect();

// The date of an operation as the settings write it (without "D").
std::string QifDateText(const class KDate& date, const TQifExportSettings& settings);

// Writes the operations of account (all of them in list order, or those
// given) to path in the book's code page, CR LF line ends, with the
// progress window and the closing message ("Exportation au format QIF
// terminée."). "Impossible de créer le fichier QIF %s." when the file
// cannot be created: nothing is written. Returns whether it was written.
bool ExportQif(TDatabase& db, TAccountRecord& account, const std::string& path,
               const std::vector<const TOperationRecord*>* selection,
               const TQifExportSettings& settings);

}  // namespace ledgora
