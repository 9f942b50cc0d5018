// What the synthesis, budget and movements tests share: a fresh LEDGORA_HOME
// and a pinned today (15/06/2025) per test, a scripted port, and a new book
// with helpers that add accounts, operations, categories and projects.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analysis/synthesis_settings.h"
#include "operations/operations_hooks.h"
#include "platform/clock.h"
#include "platform/configuration.h"
#include "platform/files.h"
#include "platform/scripted_user_port.h"
#include "storage/database.h"

namespace ledgora::testing {

class TAnalysisTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/ledgora-analysis-XXXXXX";
    const char* dir = mkdtemp(pattern);
    ASSERT_NE(dir, nullptr);
    home_ = dir;
    setenv("LEDGORA_HOME", home_.c_str(), 1);
    platform::ResetConfiguration();
    today_.emplace(platform::TCalendarDay{15, 6, 2025});
    db_ = std::make_unique<TDatabase>(platform::JoinPath(home_, "Livre.VX"), port_);
    db_->SetDurable(false);
    db_->SetHooks(&hooks_);
    db_->CreateEmptyBook();
    ASSERT_TRUE(db_->Save());
  }
  void TearDown() override {
    TAnalysisState::Forget(*db_);
    db_.reset();
    today_.reset();
    std::error_code ec;
    std::filesystem::remove_all(home_, ec);
    unsetenv("LEDGORA_HOME");
    platform::ResetConfiguration();
  }

  TAnalysisState& State() { return TAnalysisState::Of(*db_); }

  TAccountRecord& AddAccount(const std::string& name, const std::string& currency = "EUR",
                             bool included = true) {
    auto a = std::make_unique<TAccountRecord>();
    a->name = name;
    a->currency = currency;
    a->synthesis = included ? 1 : 0;
    return db_->AddAccount(std::move(a));
  }
  TOperationRecord& AddOp(TAccountRecord& account, const std::string& date, double amount,
                          std::uint32_t category = 0, const std::string& label = "op",
                          std::uint32_t kind = kOpNormal, std::uint32_t project = 0) {
    auto op = std::make_unique<TOperationRecord>();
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
    c->debit = debit ? 1 : 0;
    return db_->AddCategory(std::move(c), parent);
  }
  TProjectRecord& AddProject(const std::string& label) {
    auto p = std::make_unique<TProjectRecord>();
    p->label = label;
    p->open = 1;
    return db_->AddProject(std::move(p));
  }

  std::string home_;
  std::optional<platform::TPinnedToday> today_;
  TScriptedUserPort port_;
  TOperationsHooks hooks_;
  std::unique_ptr<TDatabase> db_;
};

}  // namespace ledgora::testing
