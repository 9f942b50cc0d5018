/*
 * Import helpers shared by every import. A message is both kept in the report and shown through
 * the book's port, every account's balance is recomputed, and report entries are made for file
 * lines the integration could not use.
 */
#include "exchange/import_steps.h"

#include "exchange/line_reader.h"
#include "storage/account_record.h"
#include "storage/database.h"

namespace ledgora::import_steps {

void Say(TDatabase& db, TImportReport& report, const std::string& text, TIcon icon, int line) {
  TImportReportLine l;
  l.kind = TImportReportLine::TKind::Message;
  l.detail = text;
  l.line = line;
  // The entry is stored under the given file line before the port shows the text.
  report.lines.push_back(l);
  db.Port().Show(text, icon);
}

void RefreshBalances(TDatabase& db) {
  for (TAccountRecord& a : db.Accounts().Records<TAccountRecord>()) db.ComputeBalance(a);
}

// The lines of the file that said nothing to the integration: cut at 256
// characters, or ignored codes.
void ReportLines(TImportReport& report, const TLineReader& lines,
                 const std::vector<TIgnoredLine>& ignored) {
  for (const int line : lines.CutLines()) {
    TImportReportLine l;
    l.kind = TImportReportLine::TKind::Skipped;
    l.detail = "ligne de plus de 256 caractères : la suite est lue comme une ligne de plus";
    l.line = line;
    report.lines.push_back(l);
  }
  // Ignored lines come after all cut lines, so across the two groups the report is not sorted by
  // line number.
  for (const TIgnoredLine& i : ignored) {
    TImportReportLine l;
    l.kind = TImportReportLine::TKind::Skipped;
    l.detail = "ligne ignorée (code inconnu ou hors de sa section) : " + i.text;
    l.line = i.line;
    report.lines.push_back(l);
  }
}

}  // namespace ledgora::import_steps
