// What the tests of the financial situation share: a fresh LEDGORA_HOME and
// a pinned today per test, a scripted port, a new book, and small makers of
// situation accounts, values, book accounts and operations.
#pragma once

#include <memory>
#include <string>

#include "analysis/test_book_env.h"
#include "storage/database.h"
#include "storage/situation_account_record.h"
#include "storage/situation_value_record.h"

namespace ledgora::testing {

class TSituationTest : public TAnalysisBookTest {
 protected:
  TSituationTest() : TAnalysisBookTest(platform::TCalendarDay{15, 6, 2024}) {}

  static KDate D(const std::string& text) { return KDate::FromText(text, KD_STANDARD); }

  TSituationAccountRecord& Situation(const std::string& name, const std::string& agency,
                                     const std::string& label, std::uint16_t type = 0,
                                     const std::string& currency = "EUR") {
    auto a = std::make_unique<TSituationAccountRecord>();
    a->name = name;
    a->agency = agency;
    a->label = label;
    a->type = type;
    a->currency = currency;
    return db_->AddSituationAccount(std::move(a));
  }
  TSituationValueRecord& Value(const TSituationAccountRecord& account, const std::string& date,
                               double amount, double rate = 1.0) {
    auto v = std::make_unique<TSituationValueRecord>();
    v->situation_account = account.id;
    v->date = date.empty() ? KDate() : D(date);
    v->amount = amount;
    v->rate = rate;
    return db_->AddSituationValue(std::move(v));
  }
  TAccountRecord& BookAccount(const std::string& name, const std::string& currency,
                              const std::string& bank, const std::string& branch,
                              const std::string& number, double initial = 0,
                              std::uint16_t type = kCurrentAccount) {
    auto a = std::make_unique<TAccountRecord>();
    a->name = name;
    a->currency = currency;
    a->bank_code = bank;
    a->branch_code = branch;
    a->account_number = number;
    a->initial_balance = initial;
    a->account_type = type;
    TAccountRecord& added = db_->AddAccount(std::move(a));
    db_->ComputeBalance(added);
    return added;
  }
  TOperationRecord& Op(TAccountRecord& account, const std::string& date, double amount,
                       std::uint16_t pointing = kNotPointed) {
    auto op = std::make_unique<TOperationRecord>();
    op->date = D(date);
    op->amount = amount;
    op->label = "op";
    op->pointing = pointing;
    TOperationRecord& added = db_->AddOperation(account, std::move(op));
    db_->ComputeBalance(account);
    return added;
  }

};

}  // namespace ledgora::testing
