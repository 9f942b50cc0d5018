/*
 * Tells a statement file's format from its bytes and carries its integration through to the end.
 * ImportStatementFile reads the whole file, picks the format, saves an undo point for VXI and
 * EQIF, and holds a write phase around the run; it then orders the report by file line and deletes
 * the file when the option asks. VXI and EQIF go through RunReader, which pulls events one at a
 * time. It hands accounts and operations to one movement merge, and situation records to a
 * situation merge made when a situation block starts. Its TRunResult tells RunVxi and RunEqif
 * whether to refresh balances and which closing message to show.
 */
#include "exchange/statement_import.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "exchange/eqif_reader.h"
#include "exchange/import_steps.h"
#include "exchange/euro_conversion.h"
#include "exchange/line_reader.h"
#include "exchange/ofx_reader.h"
#include "exchange/movement_merge.h"
#include "exchange/situation_merge.h"
#include "exchange/transfer_pairing.h"
#include "exchange/vxi_reader.h"
#include "ldres/ldres.h"
#include "operations/undo_slot.h"
#include "platform/configuration.h"
#include "platform/files.h"
#include "storage/account_record.h"
#include "storage/database.h"
#include "storage/write_phase.h"

namespace ledgora {

using import_steps::Say;
using import_steps::TProgress;
using import_steps::RefreshBalances;
using import_steps::kUpdateProgress;
using import_steps::ReportLines;

namespace {

using statement_text::Fill;

// The resource text is used when GetLDResString reports a positive length; otherwise a built-in
// name is used.
std::string ServiceName() {
  char buffer[64] = {};
  if (GetLDResString(kLDResServiceName, buffer, sizeof buffer) > 0) return buffer;
  return "Orvanet";
}

// FormatNotRecognised has two places, filled in order with the path and then the program name.
// VxiVersion and VxiErrorLine have none and are shown as they are. The message goes to the report
// under the error's line.
void ShowError(TDatabase& db, TImportReport& report, const TStatementError& e,
               const std::string& path) {
  std::string text(StatementErrorText(e.code));
  switch (e.code) {
    case TStatementErrorCode::FormatNotRecognised:
      text = Fill(Fill(text, path), std::string(kProgramName));
      break;
    case TStatementErrorCode::VxiServiceError:
      text = Fill(text, ServiceName());
      break;
    case TStatementErrorCode::VxiUnknownType:
    case TStatementErrorCode::EqifUnknownType:
      text = Fill(text, e.argument);
      break;
    case TStatementErrorCode::ReadFailed:
      text = Fill(text, path);
      break;
    default:
      break;
  }
  Say(db, report, text, TIcon::Stop, e.line);
}

constexpr const char* kMovementsProgress =
    "Intégration des mouvements de vos comptes.\nTraitement en cours,\nmerci de bien vouloir "
    "patienter.";
constexpr const char* kSituationProgress =
    "Intégration de la situation financière.\nTraitement en cours,\nmerci de bien vouloir "
    "patienter.";

// What a run of a reader went through.
struct TRunResult {
  bool movements = false;  // a movement block was read
  bool situation = false;  // a situation block was read
  bool error = false;      // a message of the format was shown
  bool refused = false;    // the user kept the oldest situation: the integration ends
  bool stale = false;      // accounts changed since the balances were last computed
};

// The events of a reader, in file order, applied to the book. The VXI and
// EQIF files differ by their readers, their merge flavour and the text of
// the movements' progress window.
template <class Reader>
TRunResult RunReader(TDatabase& db, Reader& reader, TMergeFlavour flavour,
                     const char* movements_progress, const std::string& path, TImportViews& views,
                     TImportReport& report) {
  TRunResult run;
  TMovementMerge merge(db, report, flavour);
  // Made only when a situation block starts, so a situation record with no such block before it is
  // ignored.
  std::optional<TSituationMerge> situation_merge;
  TWaitCursor wait(db.Port());
  TProgress progress(db.Port());
  // After a refusal, the break below leaves only the switch; this condition is what stops reading,
  // and any later block stays unread.
  while (!run.refused) {
    TStatementEvent e = reader.Next();
    // This break is outside the switch, so it leaves the loop.
    if (e.kind == TStatementEvent::TKind::End) break;
    switch (e.kind) {
      case TStatementEvent::TKind::BlockStart:
        if (e.block == TBlockKind::Movements) {
          if (flavour == TMergeFlavour::Vxi) views.ShowAccounts();
          merge.BeginBlock();
          run.movements = true;
          progress.Show(movements_progress);
        } else {
          views.ShowSituation();
          situation_merge.emplace(db, report);
          run.refused = !situation_merge->MakeRoom();
          if (run.refused) break;
          run.situation = true;
          progress.Show(kSituationProgress);
        }
        break;
      case TStatementEvent::TKind::Account:
        run.stale = true;
        // When the merge does not take the header, the reader's SkipAccount is called before the
        // next event is asked for.
        if (!merge.Account(e.account)) reader.SkipAccount();
        break;
      case TStatementEvent::TKind::Operation:
        run.stale = true;
        merge.Operation(e.operation);
        progress.Set(reader.Percent());
        break;
      case TStatementEvent::TKind::Situation:
        if (situation_merge) situation_merge->Record(e.situation);
        progress.Set(reader.Percent());
        break;
      case TStatementEvent::TKind::BlockEnd:
        if (e.block == TBlockKind::Movements) {
          // Euro conversions (VXI) and compensation pairing run before the balance refresh.
          // Clearing stale then spares the caller a second refresh.
          if (flavour == TMergeFlavour::Vxi) CompleteEuroConversions(db);
          progress.Show(kUpdateProgress);
          PairCompensationTransfers(db);
          RefreshBalances(db);
          run.stale = false;
        }
        progress.Close();
        break;
      case TStatementEvent::TKind::Error:
        // Reading goes on; the reader's next event is End.
        ShowError(db, report, e.error, path);
        run.error = true;
        break;
      default:
        break;
    }
  }
  return run;
}

void RunVxi(TDatabase& db, TLineReader& lines, const std::string& path, TImportViews& views,
            TImportReport& report) {
  TVxiReader reader(lines);
  // Remembered before reading, so that after a movement block the account current before the
  // import is selected again.
  TAccountRecord* before = db.CurrentAccount();
  TRunResult run =
      RunReader(db, reader, TMergeFlavour::Vxi, kMovementsProgress, path, views, report);
  ReportLines(report, lines, reader.IgnoredLines());
  // A file refused before its first block integrated nothing.
  if (run.error && !run.movements && !run.situation) return;
  // Covers merges with no movement block end after them, for example when an error cut a block
  // short.
  if (run.stale) RefreshBalances(db);
  views.Refresh();
  if (run.movements) {
    views.SelectAccount(before);
    views.ImportFinished(db, "L'intégration des données est terminée !", report);
  } else if (run.situation) {
    Say(db, report, "L'intégration de la situation financière est terminée !", TIcon::Information,
        0);
  }
}

void RunEqif(TDatabase& db, TLineReader& lines, const std::string& path, TImportViews& views,
             TImportReport& report) {
  TEqifReader reader(lines);
  const TRunResult run = RunReader(
      db, reader, TMergeFlavour::Eqif,
      "Téléchargement par Orvanet.\nTraitement en cours,\nmerci de bien vouloir patienter.", path,
      views, report);
  ReportLines(report, lines, reader.IgnoredLines());
  // Unlike VXI, any error or a refusal ends an EQIF run with no refresh and no final window.
  if (run.error || run.refused || (!run.movements && !run.situation)) return;
  if (run.stale) RefreshBalances(db);
  views.Refresh();
  views.ImportFinished(db, "Le téléchargement est terminé !", report);
}

}  // namespace

// Splits the report text at line feeds into detail lines: "a\nb\n" gives "a" and "b" with no empty
// last entry, while two feeds in a row give an empty line.
void TImportViews::ImportFinished(TDatabase& db, const std::string& text,
                                  const TImportReport& report) {
  std::vector<std::string> details;
  std::string lines = report.Text();
  for (std::size_t at = 0; at < lines.size();) {
    const std::size_t end = lines.find('\n', at);
    details.push_back(lines.substr(at, end == std::string::npos ? std::string::npos : end - at));
    at = end == std::string::npos ? lines.size() : end + 1;
  }
  db.Port().ShowImportDone(text, details);
}

TStatementFormat FormatOfFirstLine(const std::string& line) {
  // Tested before the general "!" case, which would otherwise take an EQIF first line for QIF.
  if (line.compare(0, 12, "!Type:Orvane") == 0) return TStatementFormat::Eqif;
  if (line.compare(0, 1, "!") == 0) return TStatementFormat::Qif;
  if (line.compare(0, 5, "<OFX>") == 0 || line.compare(0, 3, "OFX") == 0) {
    return TStatementFormat::Ofx;
  }
  if (TVxiReader::IsVxiFirstLine(line)) return TStatementFormat::Vxi;
  return TStatementFormat::Unknown;
}

TStatementFormat FormatOfFile(std::string_view bytes) {
  if (LooksLikeOfx(bytes.substr(0, 4096))) return TStatementFormat::Ofx;
  // The first line as the line reader gives it.
  std::string first;
  {
    TLineReader head = TLineReader::FromBytes(std::string(bytes.substr(0, 1024)));
    if (head.Next()) first = head.Text();
  }
  const TStatementFormat format = FormatOfFirstLine(first);
  if (format != TStatementFormat::Unknown) return format;
  // A QIF file without its "!Type:" line, or after blank lines or a mark:
  // lines of QIF codes, an operation ended by "^" among the first ones.
  std::string_view rest = bytes.substr(0, 4096);
  if (rest.substr(0, 3) == "\xEF\xBB\xBF") rest.remove_prefix(3);
  int seen = 0;
  bool first_code = true;
  // At most 40 counted lines are scanned; blank and "#" lines are skipped without counting.
  while (!rest.empty() && seen < 40) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    if (line.empty() || line[0] == '#') continue;  // blank and comment lines
    ++seen;
    if (line[0] == '!' && first_code) return TStatementFormat::Qif;
    // Any line starting with something other than a QIF code ends the scan with Unknown.
    if (std::string_view("DTUCNPMALSE$^#").find(line[0]) == std::string_view::npos) break;
    // The first code line must be able to open a record: "D01/02", "T-10", "^" is QIF, while a
    // file whose first code line starts with "L" is not.
    if (first_code && std::string_view("DTNPMC").find(line[0]) == std::string_view::npos) break;
    first_code = false;
    if (line[0] == '^') return TStatementFormat::Qif;
  }
  return TStatementFormat::Unknown;
}

bool ImportStatementFile(TDatabase& db, const std::string& path, TImportViews& views,
                         TImportReport& report) {
  report.Clear();
  report.file = path;
  std::optional<std::string> bytes;
  // A directory is not read, so it gets the same cannot-open message as an unreadable file.
  if (!platform::IsDirectory(path)) bytes = platform::ReadFile(path);
  if (!bytes) {
    Say(db, report, Fill("Impossible d'ouvrir le fichier %s.", path), TIcon::Stop, 0);
    return false;
  }
  const TStatementFormat format = FormatOfFile(*bytes);
  // Opened again as lines for the readers; the bytes read above serve format detection and OFX.
  TLineReader lines = TLineReader::FromFile(path);
  if (!lines.IsOpen()) {
    Say(db, report, Fill("Impossible d'ouvrir le fichier %s.", path), TIcon::Stop, 0);
    return false;
  }
  switch (format) {
    case TStatementFormat::Vxi:
    case TStatementFormat::Eqif:
      // The book as it is now can be taken back ("A&nnuler téléchargement").
      TUndoSlot::Of(db).RecordDownload(true);
      break;
    default:
      break;
  }
  switch (format) {
    case TStatementFormat::Vxi:
    case TStatementFormat::Eqif: {
      // The integration is one change of the book: every record is written
      // as it is accepted, the working copy stays open and marked in use
      // until the end (a crash in between leaves it to the rebuild).
      TWritePhase phase(db);
      if (format == TStatementFormat::Vxi) {
        RunVxi(db, lines, path, views, report);
      } else {
        RunEqif(db, lines, path, views, report);
      }
      break;
    }
    case TStatementFormat::Ofx: {
      TWritePhase phase(db);
      import_steps::RunOfx(db, *bytes, views, report);
      break;
    }
    case TStatementFormat::Qif: {
      TWritePhase phase(db);
      // A failed QIF run returns before the sort and the deletion, so the file is kept.
      if (!import_steps::RunQif(db, path, views, report)) return false;
      break;
    }
    default:
      // No reader of this program knows the file: it is kept.
      Say(db, report,
          Fill(Fill("Le format du fichier %s n'est pas reconnu par %s.", path),
               std::string(kProgramName)),
          TIcon::Stop, 1);
      return false;
  }
  // In the file's order; what belongs to no line last.
  std::stable_sort(report.lines.begin(), report.lines.end(),
                   [](const TImportReportLine& a, const TImportReportLine& b) {
                     const int x = a.line > 0 ? a.line : std::numeric_limits<int>::max();
                     const int y = b.line > 0 ? b.line : std::numeric_limits<int>::max();
                     return x < y;
                   });
  // Reached only after a reader ran, so a file that could not be opened or was not recognised is
  // never deleted.
  if (platform::ProfileReadInt("Options", "SuppFichierImport", 1) != 0) {
    platform::RemoveFile(path);
  }
  return true;
}

}  // namespace ledgora
