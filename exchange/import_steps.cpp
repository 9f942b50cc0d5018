#include "exchange/import_steps.h"

#include "storage/account_record.h"
#include "storage/database.h"

namespace ledgora::import_steps {

void Say(TDatabase& db, TImportReport& report, const std::string& text, TIcon icon, int line) {
  TImportReportLine l;
  l.kind = TImportReportLine::TKind::Message;
  l.detail = text;
  l.line = line;
  report.lines.push_back(l);
  db.Port().Show(text, icon);
}

void RefreshBalances(TDatabase& db) {
  for (TAccountRecord& a : db.Accounts().Records<TAccountRecord>()) db.ComputeBalance(a);
}

}  // namespace ledgora::import_steps
