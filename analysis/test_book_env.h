// What the analysis tests share: a fresh LEDGORA_HOME and a pinned today per
// test, a scripted port, and a new saved book with the operations hooks.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "operations/operations_hooks.h"
#include "platform/clock.h"
#include "platform/configuration.h"
#include "platform/files.h"
#include "platform/scripted_user_port.h"
#include "storage/database.h"

namespace ledgora::testing {

class TAnalysisBookTest : public ::testing::Test {
 protected:
  explicit TAnalysisBookTest(platform::TCalendarDay today) : today_day_(today) {}

  void SetUp() override {
    char pattern[] = "/tmp/ledgora-analysis-XXXXXX";
    const char* dir = mkdtemp(pattern);
    ASSERT_NE(dir, nullptr);
    home_ = dir;
    setenv("LEDGORA_HOME", home_.c_str(), 1);
    platform::ResetConfiguration();
    today_.emplace(today_day_);
    db_ = std::make_unique<TDatabase>(platform::JoinPath(home_, "Livre.VX"), port_);
    db_->SetDurable(false);
    db_->SetHooks(&hooks_);
    db_->CreateEmptyBook();
    ASSERT_TRUE(db_->Save());
  }
  void TearDown() override {
    db_.reset();
    today_.reset();
    std::error_code ec;
    std::filesystem::remove_all(home_, ec);
    unsetenv("LEDGORA_HOME");
    platform::ResetConfiguration();
  }

  platform::TCalendarDay today_day_;
  std::string home_;
  std::optional<platform::TPinnedToday> today_;
  TScriptedUserPort port_;
  TOperationsHooks hooks_;
  std::unique_ptr<TDatabase> db_;
};

}  // namespace ledgora::testing
