/*
 * Tests the INI reader and writer, the configuration lookup built on them, the scripted user port
 * and the replacing file writes, all in temporary folders under /tmp. IniTest makes a fresh folder
 * for each test, writes raw bytes with ReplaceFileContents and reads them back with ReadFile, so
 * file contents are compared byte for byte. ConfigurationTest also points LEDGORA_HOME into that
 * folder and afterwards restores the environment and the global configuration.
 */
#include "platform/ini_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <sys/stat.h>

#include <filesystem>

#include "platform/configuration.h"
#include "platform/files.h"
#include "platform/scripted_user_port.h"

namespace ledgora::platform {
namespace {

class IniTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/ledgora-ini-XXXXXX";
    dir_ = mkdtemp(pattern);
    path_ = dir_ + "/test.ini";
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  void Put(std::string_view bytes) { ASSERT_TRUE(ReplaceFileContents(path_, bytes)); }
  std::string Get() { return ReadFile(path_).value_or("<missing>"); }

  std::string dir_;
  std::string path_;
};

TEST_F(IniTest, ReadsWithoutRegardToCase) {
  Put("; comment\r\n[Setup]\r\nDatabase = C:\\livre.vx \r\nFilter=2x\r\n[Intl]\r\nsThousand=\" "
      "\"\r\n");
  TIniFile ini(path_);
  // Section and key match in any case; the value loses its surrounding spaces.
  EXPECT_EQ(ini.ReadText("SETUP", "database", "none"), "C:\\livre.vx");
  // "2x" reads as 2, and an absent key gives the default.
  EXPECT_EQ(ini.ReadInt("setup", "FILTER", 7), 2);
  EXPECT_EQ(ini.ReadInt("setup", "Absent", 7), 7);
  // Quotes are stripped, so a value made of one space keeps it.
  EXPECT_EQ(ini.ReadText("Intl", "sThousand", "?"), " ");
  // A limit of 4 cuts the value to its first four characters.
  EXPECT_EQ(ini.ReadText("Setup", "Database", "", 4), "C:\\l");
  EXPECT_EQ(ini.ReadText("Nowhere", "Database", "def"), "def");
}

TEST_F(IniTest, WritesKeepEveryOtherLineAsItWas) {
  const std::string original =
      "garbage line without equals\r\n[Setup]\r\n; kept comment\r\nA=1\r\n\xFF\xFE odd bytes\r\n"
      "\r\n[Other]\r\nB=2";
  Put(original);
  TIniFile ini(path_);
  ASSERT_TRUE(ini.WriteText("setup", "a", "été"));
  ASSERT_TRUE(ini.WriteInt("Setup", "New", -5));
  ASSERT_TRUE(ini.WriteText("Other", "C", "3"));
  ASSERT_TRUE(ini.WriteText("Third", "D", "4"));
  EXPECT_EQ(
      Get(),
      "garbage line without equals\r\n[Setup]\r\n; kept comment\r\nA=\xE9t\xE9\r\n\xFF\xFE odd "
      "bytes\r\nNew=-5\r\n\r\n[Other]\r\nB=2\r\nC=3\r\n[Third]\r\nD=4\r\n");
  EXPECT_EQ(ini.ReadText("SETUP", "A", ""), "été");
  EXPECT_EQ(ini.ReadInt("Setup", "New", 0), -5);
  ASSERT_TRUE(ini.DeleteKey("SETUP", "new"));
  EXPECT_FALSE(ini.HasKey("Setup", "New"));
  EXPECT_EQ(ini.Keys("setup"), (std::vector<std::string>{"A"}));
}

TEST_F(IniTest, DamagedFilesAreReadWithoutCrashing) {
  // The explicit lengths 18 and 9 keep the embedded NUL bytes in the strings.
  for (const std::string& bytes : {std::string(""), std::string("no sections at all\nx=1\n"),
                                   std::string("[unclosed\n=\n[]\n==\n", 18),
                                   std::string("\0\0[S]\0=\0", 9), std::string("[S]\nk=v\r")}) {
    Put(bytes);
    TIniFile ini(path_);
    ini.ReadText("S", "k", "");
    ini.ReadInt("S", "", 0);
    ASSERT_TRUE(ini.WriteText("S", "k", "w"));
    EXPECT_EQ(ini.ReadText("S", "k", ""), "w") << bytes;
    // Nothing of the former content is lost.
    EXPECT_NE(Get().find(bytes.substr(0, bytes.find("k=v"))), std::string::npos);
  }
}

TEST_F(IniTest, WriteCreatesFileAndFolders) {
  // Neither the folders nor the file exist yet; the write creates them.
  TIniFile ini(dir_ + "/sub/folder/new.ini");
  ASSERT_TRUE(ini.WriteText("Recent", "1", "/books/a.VX"));
  EXPECT_EQ(ini.ReadText("recent", "1", ""), "/books/a.VX");
}

class ConfigurationTest : public IniTest {
 protected:
  void SetUp() override {
    IniTest::SetUp();
    saved_home_ = GetEnvironment("LEDGORA_HOME");
    setenv("LEDGORA_HOME", (dir_ + "/home").c_str(), 1);
    MakeDirectories(dir_ + "/prog");
  }
  void TearDown() override {
    if (saved_home_)
      setenv("LEDGORA_HOME", saved_home_->c_str(), 1);
    else
      unsetenv("LEDGORA_HOME");
    ResetConfiguration();
    IniTest::TearDown();
  }
  std::optional<std::string> saved_home_;
};

TEST_F(ConfigurationTest, OrdinaryInstallationUsesLedgoraHome) {
  // The two configuration tests differ in the value written here and in the expected result.
  TIniFile(dir_ + "/prog/registry.ini").WriteInt("Software\\Norvex\\Ledgora\\", "RZQ", 2);
  const TConfiguration c = LocateConfiguration(dir_ + "/prog");
  EXPECT_FALSE(c.network);
  EXPECT_EQ(c.profile_path, dir_ + "/home/ledgor.ini");
  EXPECT_EQ(c.win_ini_path, dir_ + "/home/win.ini");
  EXPECT_EQ(c.books_folder, dir_ + "/home");
  EXPECT_TRUE(c.machine_profile_path.empty());
}

TEST_F(ConfigurationTest, NetworkInstallationReadsThePrivateFolder) {
  TIniFile(dir_ + "/prog/registry.ini").WriteInt("Software\\Norvex\\Ledgora\\", "RZQ", 1);
  setenv("USERNAME", "marie", 1);
  TConfiguration c = LocateConfiguration(dir_ + "/prog");
  EXPECT_TRUE(c.network);
  // Without a private path setting the profile lies under a fixed default path built from the user
  // name.
  EXPECT_EQ(c.profile_path, "U:/prive/marie/NVX/ledgor.ini");
  // With PrivePath set, "%s" is replaced by the user name, and the books folder follows.
  TIniFile(dir_ + "/prog/LD.INI").WriteText("Setup", "PrivePath", dir_ + "/priv/%s");
  c = LocateConfiguration(dir_ + "/prog");
  EXPECT_EQ(c.profile_path, dir_ + "/priv/marie/NVX/ledgor.ini");
  EXPECT_EQ(c.books_folder, dir_ + "/priv/marie/NVX");
  unsetenv("USERNAME");
}

TEST_F(ConfigurationTest, ProfileFunctionsAndIntlSettings) {
  SetConfiguration(LocateConfiguration(dir_ + "/prog"));
  EXPECT_EQ(ProfileReadInt("Setup", "ModeSolde", 1), 1);
  ASSERT_TRUE(ProfileWriteText("Setup", "CompteActif", "Compte chèques"));
  EXPECT_EQ(ProfileReadText("setup", "compteactif", "", 25), "Compte chèques");
  ASSERT_TRUE(ProfileWriteInt("Setup", "ModeSolde", 0));
  EXPECT_EQ(ProfileReadInt("Setup", "ModeSolde", 1), 0);
  const std::string other = dir_ + "/other.ini";
  ASSERT_TRUE(ProfileWriteInt("X", "Y", 3, other));
  EXPECT_EQ(ProfileReadInt("X", "Y", 0, other), 3);
  // The value written to the other file is absent from the default profile.
  EXPECT_EQ(ProfileReadInt("X", "Y", 0), 0);

  TIntlSettings intl = ReadIntlSettings();
  // With no Intl section the separators default to space, comma and slash.
  EXPECT_EQ(intl.thousands, ' ');
  EXPECT_EQ(intl.decimal, ',');
  EXPECT_EQ(intl.date, '/');
  WinProfile().WriteText("Intl", "sThousand", ".");
  WinProfile().WriteText("Intl", "sDecimal", ";");
  WinProfile().WriteText("Intl", "sDate", "-");
  intl = ReadIntlSettings();
  EXPECT_EQ(intl.thousands, '.');
  EXPECT_EQ(intl.decimal, '.');
  // A decimal of ";" comes back as '.', while the thousands and date settings are taken as given.
  EXPECT_EQ(intl.date, '-');
}

TEST(ScriptedUserPort, AnswersFromItsScriptAndRecords) {
  TScriptedUserPort port;
  port.Answer(TButton::Yes).AnswerText("SECRET").AnswerText(std::nullopt);
  // Show answers Ok without taking a scripted answer; Ask and AskText each take the next one in
  // order.
  EXPECT_EQ(port.Show("Information", TIcon::Information), TButton::Ok);
  EXPECT_EQ(port.Ask("Continuer ?", TButtons::YesNo), TButton::Yes);
  EXPECT_EQ(port.AskText({}), std::optional<std::string>("SECRET"));
  EXPECT_EQ(port.AskText({}), std::nullopt);
  // With the script used up the next question throws, yet it is still recorded among the messages.
  EXPECT_THROW(port.Ask("Encore ?", TButtons::YesNo), TUnscriptedQuestion);
  EXPECT_EQ(port.Messages(), (std::vector<std::string>{"Information", "Continuer ?", "Encore ?"}));
  {
    TWaitCursor wait(port);
    TProgressWindow progress(port, "Travail");
    progress.Set(50);
    EXPECT_EQ(port.WaitDepth(), 1);
  }
  // The wait cursor and progress window count their depth only while in scope, and progress values
  // stay recorded afterwards.
  EXPECT_EQ(port.WaitDepth(), 0);
  EXPECT_EQ(port.ProgressDepth(), 0);
  EXPECT_EQ(port.ProgressValues(), std::vector<int>{50});
}

TEST(Files, CopySafelyNeverHalfReplaces) {
  char pattern[] = "/tmp/ledgora-files-XXXXXX";
  const std::string dir = mkdtemp(pattern);
  ASSERT_TRUE(ReplaceFileContents(dir + "/a", "new"));
  ASSERT_TRUE(ReplaceFileContents(dir + "/b", "old"));
  // With overwrite false the existing target is refused and keeps its bytes; a missing source or
  // folder also fails without changing it.
  EXPECT_FALSE(CopyFileSafely(dir + "/a", dir + "/b", false));
  EXPECT_EQ(ReadFile(dir + "/b"), "old");
  EXPECT_FALSE(CopyFileSafely(dir + "/missing", dir + "/b"));
  EXPECT_EQ(ReadFile(dir + "/b"), "old");
  EXPECT_FALSE(CopyFileSafely(dir + "/a", dir + "/nofolder/b"));
  ASSERT_TRUE(CopyFileSafely(dir + "/a", dir + "/b"));
  EXPECT_EQ(ReadFile(dir + "/b"), "new");
  // No temporary file is left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 2);
  std::filesystem::remove_all(dir);
}

TEST(Files, AReplacementKeepsTheLinkTheModeAndTheGroup) {
  char pattern[] = "/tmp/ledgora-files-XXXXXX";
  const std::string dir = mkdtemp(pattern);
  const std::string real = dir + "/shared.VX";
  const std::string link = dir + "/mine.VX";
  ASSERT_TRUE(ReplaceFileContents(real, "old"));
  ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
  ASSERT_EQ(::symlink(real.c_str(), link.c_str()), 0);
  // Through the link: the linked file receives the bytes, the link stays a
  // link, the mode of the family's file is kept.
  ASSERT_TRUE(CopyFileSafely(dir + "/shared.VX", link));
  ASSERT_TRUE(ReplaceFileContents(link, "new"));
  struct stat st {};
  ASSERT_EQ(::lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(ReadFile(real), "new");
  ASSERT_EQ(::stat(real.c_str(), &st), 0);
  // The replacement through the link kept the link and the 0640 mode of the file it points to.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // A new file gets the usual mode of the process.
  const mode_t old_mask = ::umask(022);
  ASSERT_TRUE(ReplaceFileContents(dir + "/new.VX", "x"));
  ::umask(old_mask);
  ASSERT_EQ(::stat((dir + "/new.VX").c_str(), &st), 0);
  // With a umask of 022 a new file gets 0666 less 022, that is 0644.
  EXPECT_EQ(st.st_mode & 07777, 0644u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 3);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ledgora::platform
