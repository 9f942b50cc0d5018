// What the tests of ledgora-cli share: a fresh LEDGORA_HOME per test (and,
// when given, a pinned LEDGORA_TODAY), and a command run in process through
// RunCli with what it wrote.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_commands.h"
#include "platform/clock.h"
#include "platform/configuration.h"

namespace ledgora::cli::testing {

struct TRun {
  int code = -1;
  std::string out;
  std::string err;
};

// In process; the answers typed on a terminal when interactive.
inline TRun RunInProcess(const std::vector<std::string>& args, const std::string& typed = {},
                         bool interactive = false) {
  std::istringstream in(typed);
  std::ostringstream out, err;
  TTerminal terminal;
  terminal.in = &in;
  terminal.err = &err;
  terminal.interactive = interactive;
  TRun r;
  r.code = RunCli(args, out, err, terminal);
  r.out = out.str();
  r.err = err.str();
  return r;
}

class TCliHomeTest : public ::testing::Test {
 protected:
  // today: "YYYY-MM-DD" for LEDGORA_TODAY, or null to leave it unset.
  explicit TCliHomeTest(const char* today = nullptr) : today_text_(today) {}

  void SetUp() override {
    char pattern[] = "/tmp/ledgora-cli-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    home_ = pattern;
    setenv("LEDGORA_HOME", home_.c_str(), 1);
    if (today_text_) {
      // For the programs started by the test, and for the commands run in
      // process (the environment is read once per process).
      setenv("LEDGORA_TODAY", today_text_, 1);
      unsigned y = 0, m = 0, d = 0;
      ASSERT_EQ(std::sscanf(today_text_, "%4u-%2u-%2u", &y, &m, &d), 3);
      pinned_.emplace(platform::TCalendarDay{d, m, y});
    }
    platform::ResetConfiguration();
  }
  void TearDown() override {
    std::filesystem::remove_all(home_);
    unsetenv("LEDGORA_HOME");
    if (today_text_) unsetenv("LEDGORA_TODAY");
    pinned_.reset();
    platform::ResetConfiguration();
  }

  const char* today_text_;
  std::optional<platform::TPinnedToday> pinned_;
  std::string home_;
};

}  // namespace ledgora::cli::testing
