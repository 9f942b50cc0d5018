// The integration of an OFX file: one question for the whole file
// (duplicates and automatic categories), then statement by statement the
// account found or created, and its transactions.
#include <cmath>
#include <cstdio>

#include "exchange/import_steps.h"
#include "exchange/movement_merge.h"
#include "exchange/ofx_reader.h"
#include "exchange/statement_import.h"
#include "exchange/transfer_pairing.h"
#include "foundation/amount.h"
#include "storage/account_record.h"
#include "storage/database.h"
#include "storage/operation_record.h"

namespace ledgora::import_steps {
namespace {

// The book's balance of an account at the end of a day (all of it without
// a date).
double BalanceAt(const TAccountRecord& account, const KDate& date) {
  double balance = account.initial_balance;
  for (const TOperationRecord& op : account.Operations().Records<TOperationRecord>()) {
    if (!date.IsValid() || !(date < op.date)) balance += op.amount;
  }
  return balance;
}

void ReportStatementSkipped(TImportReport& report, const TOfxStatement& s) {
  TImportReportLine l;
  l.kind = TImportReportLine::TKind::Skipped;
  l.line = s.line;
  l.detail = "relevé sans identification de compte utilisable : ignoré";
  if (!s.operations.empty()) {
    l.detail += " (" + std::to_string(s.operations.size()) + " opération(s))";
  }
  report.lines.push_back(l);
}

}  // namespace

bool RunOfx(TDatabase& db, const std::string& bytes, TImportViews& views, TImportReport& report) {
  TUserPort& port = db.Port();
  const bool detect = port.Ask("Faut-il détecter les doublons ?", TButtons::YesNo) == TButton::Yes;
  views.ShowAccounts();
  TWaitCursor wait(port);
  TProgress progress(port);
  progress.Show(
      "Importation de données au format OFX.\nTraitement en cours,\nmerci de bien vouloir "
      "patienter.");
  const TOfxFile file = ReadOfx(bytes);
  TMovementMerge merge(db, report, TMergeFlavour::Ofx);
  merge.SetDuplicateDetection(detect);
  std::size_t total = 0;
  for (const TOfxStatement& s : file.statements) total += s.operations.size() + 1;
  std::size_t done = 0;
  // The statements whose account took their operations, for the balances.
  std::vector<std::pair<const TOfxStatement*, TAccountRecord*>> accepted;
  for (const TOfxStatement& s : file.statements) {
    ++done;
    if (!s.Usable()) {
      ReportStatementSkipped(report, s);
      continue;
    }
    if (!merge.Account(s.account)) continue;
    accepted.emplace_back(&s, db.CurrentAccount());
    for (const TStatementOperation& op : s.operations) {
      merge.Operation(op);
      progress.Set(static_cast<int>(100 * ++done / total));
    }
  }
  if (file.statements.empty()) {
    TImportReportLine l;
    l.kind = TImportReportLine::TKind::Skipped;
    l.detail = "aucun relevé de compte ou de carte dans le fichier";
    report.lines.push_back(l);
  }
  progress.Show(kUpdateProgress);
  PairCompensationTransfers(db);
  RefreshBalances(db);
  // What the bank says of the balance, beside what the book says.
  for (const auto& [s, account] : accepted) {
    if (!s->ledger_balance || !account) continue;
    const double book = BalanceAt(*account, s->ledger_date);
    if (std::fabs(book - *s->ledger_balance) < 0.005) continue;
    TImportReportLine l;
    l.kind = TImportReportLine::TKind::Message;
    l.account = account->name;
    l.line = s->line;
    if (s->ledger_date.IsValid()) l.date = s->ledger_date.Format(KD_STANDARD);
    l.amount = *s->ledger_balance;
    l.detail = "la banque indique un solde de " + FormatAmount(*s->ledger_balance) +
               (s->ledger_date.IsValid() ? " au " + s->ledger_date.Format(KD_STANDARD) : "") +
               ", le livre " + FormatAmount(book) + " (écart " +
               FormatAmount(*s->ledger_balance - book) + ")";
    report.lines.push_back(l);
  }
  progress.Close();
  views.Refresh();
  views.ImportFinished(db, "Téléchargement OFX terminé !", report);
  return true;
}

}  // namespace ledgora::import_steps
