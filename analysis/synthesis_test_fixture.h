// What the synthesis, budget and movements tests share: a fresh LEDGORA_HOME
// and a pinned today (15/06/2025) per test, a scripted port, and a new book
// with helpers that add accounts, operations, categories and projects.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "analysis/synthesis_settings.h"
#include "analysis/test_book_env.h"
#include "storage/database.h"

namespace ledgora::testing {

class TAnalysisTest : public TAnalysisBookTest {
 protected:
  TAnalysisTest() : TAnalysisBookTest(platform::TCalendarDay{15, 6, 2025}) {}
  // The analysis state is found from the book, so it is forgotten here before the base class
  // finishes its tear-down.
  void TearDown() override {
    TAnalysisState::Forget(*db_);
    TAnalysisBookTest::TearDown();
  }

  TAnalysisState& State() { return TAnalysisState::Of(*db_); }

  TAccountRecord& AddAccount(const std::string& name, const std::string& currency = "EUR",
                             bool included = true) {
    auto a = std::make_unique<TAccountRecord>();
    a->name = name;
    a->currency = currency;
    // The stored synthesis flag, 1 or 0, is the inclusion the analysis state starts from unless
    // changed in memory.
    a->synthesis = included ? 1 : 0;
    return db_->AddAccount(std::move(a));
  }
  TOperationRecord& AddOp(TAccountRecord& account, const std::string& date, double amount,
                          std::uint32_t category = 0, const std::string& label = "op",
                          std::uint32_t kind = kOpNormal, std::uint32_t project = 0) {
    auto op = std::make_unique<TOperationRecord>();
    // Dates are written dd/mm/yyyy. Category 0 means no category, so such an operation lands in
    // the without-category row.
    op->date = KDate::FromText(date, KD_STANDARD);
    op->amount = amount;
    op->category = category;
    op->label = label;
    op->kind = kind;
    op->project = project;
    return db_->AddOperation(account, std::move(op));
  }
  // A Split with lines (category, magnitude).
  TOperationRecord& AddSplit(TAccountRecord& account, const std::string& date, double amount,
                             const std::vector<std::pair<std::uint32_t, double>>& lines,
                             std::uint32_t project = 0) {
    TOperationRecord& op = AddOp(account, date, amount, 0, "ventilée", kOpSplit, project);
    for (const auto& [category, magnitude] : lines) {
      auto line = std::make_unique<TSplitLineRecord>();
      line->category = category;
      line->amount = magnitude;
      db_->AddSplitLine(op, std::move(line));
    }
    db_->ModifyOperation(op);
    return op;
  }
  TCategoryRecord& AddCategory(const std::string& name, bool debit,
                               TCategoryRecord* parent = nullptr) {
    auto c = std::make_unique<TCategoryRecord>();
    c->name = name;
    // A null parent makes a top-level category. A sub-category keeps its own debit flag even when
    // it differs from its parent's.
    c->debit = debit ? 1 : 0;
    return db_->AddCategory(std::move(c), parent);
  }
  TProjectRecord& AddProject(const std::string& label) {
    auto p = std::make_unique<TProjectRecord>();
    p->label = label;
    p->open = 1;
    return db_->AddProject(std::move(p));
  }

};

}  // namespace ledgora::testing
