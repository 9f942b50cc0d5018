/*
 * Turns the entries of an import report into text: French kind names, and one tab-separated line
 * per entry.
 */
#include "exchange/import_report.h"

#include "foundation/amount.h"

namespace ledgora {

using TKind = TImportReportLine::TKind;

const char* ImportReportKindName(TImportReportLine::TKind kind) {
  switch (kind) {
    case TKind::Added:
      return "ajoutée";
    case TKind::Duplicate:
      return "doublon";
    case TKind::Skipped:
      return "ignorée";
    case TKind::AccountMatched:
      return "compte trouvé";
    case TKind::AccountCreated:
      return "compte créé";
    case TKind::Situation:
      return "situation";
    case TKind::Message:
      return "message";
  }
  // Reached only for a value outside the enumerators, which gets an empty name.
  return "";
}

std::string TImportReport::Text() const {
  std::string out;
  for (const TImportReportLine& l : lines) {
    out +=
        "ligne " + std::to_string(l.line) + "\t" + ImportReportKindName(l.kind) + "\t" + l.account;
    // Date, label and amount are written only when a date or a label exists, so account and
    // message entries carry no amount column.
    if (!l.date.empty() || !l.label.empty()) {
      out += "\t" + l.date + "\t" + l.label + "\t" + FormatAmount(l.amount);
    }
    if (!l.detail.empty()) out += "\t" + l.detail;
    out += "\n";
  }
  return out;
}

}  // namespace ledgora
