// Steps every import shares: a message kept in the report, the progress
// window, the balances after the integration, the runs of the OFX and QIF
// readers (statement_import dispatches to them).
#pragma once

#include <string>
#include <vector>

#include "exchange/import_report.h"
#include "exchange/statement.h"
#include "platform/user_port.h"

namespace ledgora {

class TDatabase;
class TImportViews;
class TLineReader;

namespace import_steps {

inline constexpr const char* kUpdateProgress =
    "Mise à jour des données.\nMerci de bien vouloir patienter.";

// The message shown through the book's port and kept in the report.
void Say(TDatabase& db, TImportReport& report, const std::string& text, TIcon icon, int line);

// The progress window, opened once or twice (its text replaced), and closed
// whatever happens.
class TProgress {
 public:
  explicit TProgress(TUserPort& port) : port_(port) {}
  ~TProgress() { Close(); }
  TProgress(const TProgress&) = delete;
  TProgress& operator=(const TProgress&) = delete;
  void Show(const char* text) {
    port_.BeginProgress(text);
    ++depth_;
  }
  void Set(int percent) {
    if (depth_ > 0) port_.SetProgress(percent);
  }
  void Close() {
    for (; depth_ > 0; --depth_) port_.EndProgress();
  }

 private:
  TUserPort& port_;
  int depth_ = 0;
};

void RefreshBalances(TDatabase& db);

// The lines of the file that said nothing to the integration, in the
// report: cut at 256 characters, or of an ignored code.
void ReportLines(TImportReport& report, const TLineReader& lines,
                 const std::vector<TIgnoredLine>& ignored);

// An OFX file (its bytes) into the book. Returns whether the integration ran.
bool RunOfx(TDatabase& db, const std::string& bytes, TImportViews& views, TImportReport& report);

// A plain QIF file into the account the user chooses (after the dialog
// "Formatage des dates"). Returns whether the integration ran (false: no
// current account, or the dialog was cancelled).
bool RunQif(TDatabase& db, const std::string& path, TImportViews& views, TImportReport& report);

// The texts of the dialog "Formatage des dates".
inline constexpr const char* kQifGeneralText =
    "Le format QIF gère les dates au format américain (mm/jj/aaaa). Certains logiciels tels que "
    "Microsoft Money utilisent parfois le format français (jj/mm/aaaa). Si au cours de "
    "l'importation des données les dates sont incohérentes, essayez d'exporter dans l'autre "
    "format.";
inline constexpr const char* kQifGuessUs =
    "Les dates du fichier QIF sont vraisemblablement au format américain (mm/jj/aa).\nSi après "
    "le téléchargement les dates vous semblent erronées, refaites un essai en changeant le "
    "format des dates.";
inline constexpr const char* kQifGuessFrench =
    "Les dates du fichier QIF sont vraisemblablement au format français (jj/mm/aa).\nSi après "
    "le téléchargement les dates vous semblent erronées, refaites un essai en changeant le "
    "format des dates.";

}  // namespace import_steps
}  // namespace ledgora
