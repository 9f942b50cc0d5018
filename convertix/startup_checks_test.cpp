// The start-up checks of the currency library with the calculator's caption,
// and the profile key that keeps the window on top.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "convertix/convertix_profile.h"
#include "convertix/startup_checks.h"
#include "eurolib/orveuro32.h"
#include "platform/configuration.h"

namespace ledgora::convertix {
namespace {

struct TShown {
  std::string text, caption;
};

// The message hook: the context is the fixture's vector, and each message is recorded and answered
// with OK.
int Record(void* context, const char* text, const char* caption, unsigned) {
  static_cast<std::vector<TShown>*>(context)->push_back({text, caption});
  return kLibraryAnswerOk;
}

class StartupChecks : public ::testing::Test {
 protected:
  void SetUp() override { SetDllEuroMessageHook(&Record, &shown_); }
  // The hook must be removed here because it points at shown_, which is destroyed with the
  // fixture.
  void TearDown() override {
    SetDllEuroMessageHook(nullptr, nullptr);
    unsetenv("LEDGORA_SYSTEM_DIR");
  }
  std::vector<TShown> shown_;
};

TEST_F(StartupChecks, PassWithTheLibraryInTheSystemFolder) {
  EXPECT_TRUE(CheckCurrencyLibrary());
  EXPECT_TRUE(shown_.empty());
}

TEST_F(StartupChecks, LibraryOutsideTheSystemFolderIsABadInstallation) {
  // An empty folder is taken as the system folder, so the library is not found where the check
  // requires it.
  const auto elsewhere = std::filesystem::temp_directory_path() / "convertix-no-system";
  std::filesystem::create_directories(elsewhere);
  setenv("LEDGORA_SYSTEM_DIR", elsewhere.c_str(), 1);
  EXPECT_FALSE(CheckCurrencyLibrary());
  // Exactly one message, because a missing version stops the check before the version and
  // coherence checks.
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].caption, "Calculette Euro");
  EXPECT_EQ(shown_[0].text,
            "Librairie Europe du Orvane (ORVEURO32.DLL)\n\nCette librairie doit être installée "
            "UNIQUEMENT dans le dossier système de Windows.");
}

class Profile : public ::testing::Test {
 protected:
  void SetUp() override {
    // A home folder per process id, emptied first in case a previous run left one behind; the
    // configuration is reset once LEDGORA_HOME points there, and again after the folder is
    // removed.
    home_ = std::filesystem::temp_directory_path() /
            ("convertix-profile-" + std::to_string(::getpid()));
    std::filesystem::remove_all(home_);
    std::filesystem::create_directories(home_);
    setenv("LEDGORA_HOME", home_.c_str(), 1);
    platform::ResetConfiguration();
  }
  void TearDown() override {
    std::filesystem::remove_all(home_);
    platform::ResetConfiguration();
  }
  void WriteProfile(const std::string& text) {
    // Opened in binary mode so the test's bytes, including the invalid ones, reach the file
    // unchanged.
    std::ofstream(ProfilePath(), std::ios::binary) << text;
  }
  std::filesystem::path home_;
};

TEST_F(Profile, AlwaysOnTopIsWrittenAsEightOrZero) {
  EXPECT_EQ(ProfilePath(), (home_ / "convertix.ini").string());
  EXPECT_FALSE(ReadAlwaysOnTop());  // no file
  ASSERT_TRUE(WriteAlwaysOnTop(true));
  EXPECT_EQ(platform::TIniFile(ProfilePath()).ReadText("Convertix", "TjsVisible", ""), "8");
  EXPECT_TRUE(ReadAlwaysOnTop());
  ASSERT_TRUE(WriteAlwaysOnTop(false));
  EXPECT_EQ(platform::TIniFile(ProfilePath()).ReadText("Convertix", "TjsVisible", ""), "0");
  EXPECT_FALSE(ReadAlwaysOnTop());
}

TEST_F(Profile, OddValuesReadAsTheirNumber) {
  // Section and key match regardless of case, and any nonzero number, even an overflowing one,
  // turns the option on. Text or an empty value reads as off, and a section header without its
  // closing bracket hides the key.
  const std::pair<const char*, bool> cases[] = {
      {"[Convertix]\nTjsVisible=1\n", true},
      {"[convertix]\ntjsvisible=-3\n", true},
      {"[Convertix]\nTjsVisible=oui\n", false},
      {"[Convertix]\nTjsVisible=\n", false},
      {"\xFF\xFE garbage\n[Convertix\nTjsVisible=8", false},
      {"[Convertix]\nTjsVisible=99999999999999999999999\n", true},
  };
  for (const auto& [text, on_top] : cases) {
    WriteProfile(text);
    EXPECT_EQ(ReadAlwaysOnTop(), on_top) << text;
  }
}

}  // namespace
}  // namespace ledgora::convertix
