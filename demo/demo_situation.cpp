/*
 * Adds the demo's financial situation to an open book whose accounts and operations are already
 * written. It scans every non-card account for the dates of its operations, keeps the quarter ends
 * falling between the earliest and the latest (at most the last eight), then creates one situation
 * account per scanned account with its running balance on each of those days. Four more situation
 * accounts (two loans, a life insurance, a dollar account) follow simple formulas over the same
 * dates. AddAccount and AddValue wrap record creation; BalanceAt replays an account's operations
 * up to a date.
 */
#include "demo/demo_situation.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "storage/database.h"
#include "storage/situation_account_record.h"
#include "storage/situation_value_record.h"

namespace ledgora {
namespace {

// Hands the record to the database and returns the reference it gives back, so the caller can pass
// it to AddValue, which needs its id.
TSituationAccountRecord& AddAccount(TDatabase& db, std::uint16_t type, const std::string& name,
                                    const std::string& agency, const std::string& label,
                                    const std::string& currency = "EUR") {
  auto a = std::make_unique<TSituationAccountRecord>();
  a->type = type;
  a->name = name;
  a->agency = agency;
  a->label = label;
  a->currency = currency;
  return db.AddSituationAccount(std::move(a));
}

void AddValue(TDatabase& db, const TSituationAccountRecord& account, const KDate& date,
              double amount, double rate = 1.0) {
  auto v = std::make_unique<TSituationValueRecord>();
  v->situation_account = account.id;
  v->date = date;
  // Rounds to the cent: 1234.567 becomes 1234.57, std::round taking halves away from zero.
  v->amount = std::round(amount * 100) / 100;
  v->rate = rate;
  db.AddSituationValue(std::move(v));
}

// Starts from the initial balance and adds each operation up to and including the date; the break
// assumes the operation list is kept in date order.
double BalanceAt(const TAccountRecord& account, const KDate& date) {
  double balance = account.initial_balance;
  for (TRecordNode* n = account.Operations().Head(); n; n = n->Next()) {
    const auto& op = n->As<TOperationRecord>();
    if (op.date > date) break;
    balance += op.amount;
  }
  return balance;
}

}  // namespace

void AddDemoSituation(TDatabase& db) {
  // The quarters ending within the book's period (at most 8).
  KDate first;
  KDate last;
  std::vector<TAccountRecord*> own;
  for (TAccountRecord& a : db.Accounts().Records<TAccountRecord>()) {
    // Card accounts get no situation account and do not widen the period.
    if (a.account_type == kCardAccount) continue;
    own.push_back(&a);
    for (TRecordNode* n = a.Operations().Head(); n; n = n->Next()) {
      const KDate d = n->As<TOperationRecord>().date;
      // Both bounds start invalid, so the first operation seen sets them both.
      if (!first.IsValid() || d < first) first = d;
      if (!last.IsValid() || d > last) last = d;
    }
  }
  // Without a non-card account, or without any operation, nothing is written.
  if (own.empty() || !first.IsValid()) return;
  std::vector<KDate> dates;
  for (unsigned year = first.Year(); year <= last.Year(); ++year) {
    for (unsigned month : {3u, 6u, 9u, 12u}) {
      // DaysInMonth gives the last day, 30 for June; for a period from 10 Feb 2024 to 31 Dec 2025
      // this yields eight quarter ends, 31 Mar 2024 through 31 Dec 2025.
      const KDate d(KDate::DaysInMonth(month, year), month, year);
      if (d >= first && d <= last) dates.push_back(d);
    }
  }
  // Keeps the latest eight: with ten quarter ends the first two are dropped.
  if (dates.size() > 8) dates.erase(dates.begin(), dates.end() - 8);

  const std::string agency = "Orvane Paris Bastille";
  for (TAccountRecord* a : own) {
    // The name joins the currency with the bank, branch and account numbers, so the situation
    // account carries the book account's R.I.B.
    auto& s = AddAccount(db, a->account_type == kDepositAccount ? kSituationDeposit
                                                                : kSituationCurrent,
                         a->currency + a->bank_code + a->branch_code + a->account_number, agency,
                         a->name, a->currency);
    for (const KDate& d : dates) AddValue(db, s, d, BalanceAt(*a, d));
  }
  auto& mortgage = AddAccount(db, kSituationLoan, "EUR3007704512PRET0000001", agency,
                              "Prêt immobilier");
  auto& car = AddAccount(db, kSituationLoan, "EUR3007704512PRET0000002", agency, "Prêt auto");
  auto& life = AddAccount(db, kSituationDeposit, "EUR1820600100ASSVIE00017",
                          "Mutuelle de l'Ouest", "Assurance vie");
  auto& dollars = AddAccount(db, kSituationCurrent, "USD0210000890012345678",
                             "First Bank of Boston", "Compte en dollars", "USD");
  // Values follow the quarter index i: at i = 2 the mortgage is -147300, the life insurance gets
  // its 450 extra (also at i = 5), and the dollar rate cycles 1.08, 1.09, 1.10; the car loan has
  // values only for the first six quarters.
  for (std::size_t i = 0; i < dates.size(); ++i) {
    const double q = static_cast<double>(i);
    AddValue(db, mortgage, dates[i], -152000 + 2350 * q);
    if (i < 6) AddValue(db, car, dates[i], -9800 + 1600 * q);
    AddValue(db, life, dates[i], 24000 + 310 * q + (i % 3 == 2 ? 450 : 0));
    AddValue(db, dollars, dates[i], 3200 + 140 * q, 1.08 + 0.01 * static_cast<double>(i % 3));
  }
}

}  // namespace ledgora
