/*
 * Gives each exchange test its own temporary LEDGORA_HOME holding a new, non-durable, empty book
 * over the scripted port, and removes the book, the directory and the variable afterwards.
 */
#include "exchange/test_exchange_env.h"

#include <cstdlib>
#include <filesystem>

#include "platform/configuration.h"
#include "platform/files.h"

namespace ledgora::testing {

void TExchangeTest::SetUp() {
  char pattern[] = "/tmp/ledgora-exchange-XXXXXX";
  const char* dir = mkdtemp(pattern);
  ASSERT_NE(dir, nullptr);
  home_ = dir;
  setenv("LEDGORA_HOME", home_.c_str(), 1);
  platform::ResetConfiguration();
  db_ = std::make_unique<TDatabase>(platform::JoinPath(home_, "Livre.VX"), port_);
  db_->SetDurable(false);
  db_->CreateEmptyBook();
}

void TExchangeTest::TearDown() {
  db_.reset();
  std::error_code ec;
  // Removal errors go into ec and are ignored rather than thrown.
  std::filesystem::remove_all(home_, ec);
  unsetenv("LEDGORA_HOME");
  platform::ResetConfiguration();
}

}  // namespace ledgora::testing
