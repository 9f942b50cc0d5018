// The calculator's dialog driven as the user drives it: keys of the
// keyboard, clicks on the keypad and the currency buttons, the clipboard,
// the menu, the profile key of "Toujours visible".
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <filesystem>

#include "convertix/about_dlg.h"
#include "convertix/convertix_dlg.h"
#include "convertix/convertix_profile.h"
#include "convertix/instance_link.h"
#include "platform/configuration.h"
#include "platform/ini_file.h"

namespace ledgora::convertix {
namespace {

// Each test gets its own directory under the temp directory, named after the process id, and
// LEDGORA_HOME is pointed at it. The profile the dialog reads and writes, including TjsVisible,
// therefore lives there. ResetConfiguration is called once the variable is set and again after the
// directory is removed.
class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = std::filesystem::temp_directory_path() / ("convertix-ui-" + std::to_string(::getpid()));
    // Removed before being created, so leftovers from an earlier run that had the same process id
    // do not reach this test.
    std::filesystem::remove_all(home_);
    std::filesystem::create_directories(home_);
    setenv("LEDGORA_HOME", home_.c_str(), 1);
    platform::ResetConfiguration();
  }
  void TearDown() override {
    std::filesystem::remove_all(home_);
    platform::ResetConfiguration();
  }
  // Keys typed into the dialog, one character a key.
  static void Type(QWidget* target, const char* keys) {
    // '\n' is sent as Return. '+' and '-' are sent with KeypadModifier, because the main
    // keyboard's '-' is not the minus key (see the end of KeyboardDrivesTheCalculator). Every
    // other character is sent as itself.
    for (const char* k = keys; *k; ++k) {
      switch (*k) {
        case '\n':
          QTest::keyClick(target, Qt::Key_Return);
          break;
        case '+':
          QTest::keyClick(target, Qt::Key_Plus, Qt::KeypadModifier);
          break;
        case '-':
          QTest::keyClick(target, Qt::Key_Minus, Qt::KeypadModifier);
          break;
        default:
          QTest::keyClick(target, *k);
      }
    }
  }
  std::filesystem::path home_;
};

TEST_F(DialogTest, StartsWithZeroEurosAndFrancs) {
  CConvertixDlg dlg;
  ASSERT_TRUE(dlg.Start());
  EXPECT_EQ(dlg.windowTitle(), "Convertisseur euro");
  EXPECT_EQ(dlg.MainText(), "0");
  EXPECT_EQ(dlg.SecondText(), "0,00");
  EXPECT_EQ(dlg.InputCode(), "EUR");
  EXPECT_EQ(dlg.SecondCode(), "FRF");
  EXPECT_EQ(dlg.InputFlag(), 9001u);
  EXPECT_EQ(dlg.SecondFlag(), 9002u);
  EXPECT_FALSE(dlg.AlwaysOnTop());
  EXPECT_EQ(dlg.Button(1031)->toolTip(), "Livre irlandaise");
  EXPECT_TRUE(dlg.Button(1036)->toolTip().isEmpty());  // GRD has none
}

TEST_F(DialogTest, KeyboardDrivesTheCalculator) {
  CConvertixDlg dlg;
  ASSERT_TRUE(dlg.Start());
  dlg.show();
  // Keys reach the calculator whichever control has the focus.
  dlg.Button(kEqualsKey)->setFocus();
  Type(&dlg, "100");
  EXPECT_EQ(dlg.MainText(), "100");
  // 100 EUR at 6,55957 FRF per euro: 655,957 is shown rounded to two decimals.
  EXPECT_EQ(dlg.SecondText(), "655,96");
  Type(dlg.Button(kEqualsKey), "000");
  // Groups of three digits are separated by a space, and the decimal separator is a comma.
  EXPECT_EQ(dlg.MainText(), "100 000");
  EXPECT_EQ(dlg.SecondText(), "655 957,00");
  QTest::keyClick(&dlg, Qt::Key_Escape);  // clears, does not close
  EXPECT_TRUE(dlg.isVisible());
  EXPECT_EQ(dlg.MainText(), "0");
  Type(&dlg, "1.234");  // "." is the comma too
  // The input stops at two decimals: the third digit, "4", is refused.
  EXPECT_EQ(dlg.MainText(), "1,23");
  QTest::keyClick(&dlg, Qt::Key_Backspace);
  QTest::keyClick(&dlg, Qt::Key_Backspace);
  // Two backspaces remove "3" and then "2", and the comma stays.
  EXPECT_EQ(dlg.MainText(), "1,");
  QTest::keyClick(&dlg, Qt::Key_Delete);
  Type(&dlg, "5-8\n");
  // 5 − 8 = gives −3,00, so nothing of the earlier "1," remained after Delete.
  EXPECT_EQ(dlg.MainText(), "-3,00");
  // The keypad's own keys: digits, decimal key, Enter.
  QTest::keyClick(&dlg, Qt::Key_Escape);
  QTest::keyClick(&dlg, Qt::Key_2, Qt::KeypadModifier);
  QTest::keyClick(&dlg, Qt::Key_Period, Qt::KeypadModifier);
  QTest::keyClick(&dlg, Qt::Key_5, Qt::KeypadModifier);
  QTest::keyClick(&dlg, Qt::Key_Plus, Qt::KeypadModifier);
  QTest::keyClick(&dlg, Qt::Key_1, Qt::KeypadModifier);
  QTest::keyClick(&dlg, Qt::Key_Enter, Qt::KeypadModifier);
  // 2,5 + 1 = 3,5, typed with the keypad's own digits, decimal key and Enter.
  EXPECT_EQ(dlg.MainText(), "3,50");
  // The "-" of the main keys is not the minus key.
  QTest::keyClick(&dlg, Qt::Key_Minus);
  EXPECT_FALSE(dlg.Calculator().OperationPending());
}

TEST_F(DialogTest, ClicksOnKeysAndCurrencies) {
  CConvertixDlg dlg;
  ASSERT_TRUE(dlg.Start());
  dlg.show();
  for (unsigned id : {kFirstDigitKey + 2, kFirstDigitKey, kFirstDigitKey, kPlusKey,
                      kFirstDigitKey + 1, kFirstDigitKey, kPercentKey}) {
    // Clicks 200 + 10 %: the percent key turns 10 into 10 % of 200, which is why the display shows
    // 20,00.
    QTest::mouseClick(dlg.Button(id), Qt::LeftButton);
  }
  EXPECT_EQ(dlg.MainText(), "20,00");
  QTest::mouseClick(dlg.Button(kEqualsKey), Qt::LeftButton);
  EXPECT_EQ(dlg.MainText(), "220,00");
  QTest::mouseClick(dlg.Button(kClearAllKey), Qt::LeftButton);
  for (unsigned id : {kFirstDigitKey + 1, kFirstDigitKey, kFirstDigitKey}) {
    QTest::mouseClick(dlg.Button(id), Qt::LeftButton);
  }
  QTest::mouseClick(dlg.Button(1025), Qt::LeftButton);  // DEM
  // Choosing DEM converts the displayed 100 EUR: 100 × 1,95583 = 195,583, shown as 195,58.
  EXPECT_EQ(dlg.MainText(), "195,58");
  EXPECT_EQ(dlg.InputCode(), "DEM");
  EXPECT_EQ(dlg.InputFlag(), 9005u);
  // The second display is computed from the rounded 195,58 DEM rather than from 100 EUR: 195,58 /
  // 1,95583 × 6,55957 ≈ 655,94, not 655,96.
  EXPECT_EQ(dlg.SecondText(), "655,94");
  QTest::mouseClick(dlg.Button(1028), Qt::LeftButton);  // ITL: no comma
  EXPECT_FALSE(dlg.Button(kCommaKey)->isEnabled());
  Type(&dlg, "5,5");
  // With ITL the comma key is disabled and the typed ',' is ignored, so "5,5" is entered as 55.
  EXPECT_EQ(dlg.MainText(), "55");
  // A right click chooses nothing.
  QTest::mouseClick(dlg.Button(1029), Qt::RightButton);
  EXPECT_EQ(dlg.InputCode(), "ITL");
  QTest::mouseClick(dlg.Button(1029), Qt::LeftButton);  // EUR
  EXPECT_TRUE(dlg.Button(kCommaKey)->isEnabled());
}

TEST_F(DialogTest, SwapExchangesCodesAndFlags) {
  CConvertixDlg dlg;
  ASSERT_TRUE(dlg.Start());
  Type(&dlg, "100");
  QTest::mouseClick(dlg.Button(kSwapButton), Qt::LeftButton);
  // Swapping converts in the other direction: the displayed 655,96 FRF becomes the input, and the
  // 100 EUR moves to the second display.
  EXPECT_EQ(dlg.MainText(), "655,96");
  EXPECT_EQ(dlg.SecondText(), "100,00");
  EXPECT_EQ(dlg.InputCode(), "FRF");
  EXPECT_EQ(dlg.SecondCode(), "EUR");
  EXPECT_EQ(dlg.InputFlag(), 9002u);
  EXPECT_EQ(dlg.SecondFlag(), 9001u);
}

TEST_F(DialogTest, CopyAndPasteThroughTheClipboard) {
  CConvertixDlg dlg;
  ASSERT_TRUE(dlg.Start());
  dlg.show();
  dlg.activateWindow();
  // The Ctrl+C and Ctrl+V shortcuts only fire in the active window, so the test waits for
  // activation before typing.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));  // the shortcuts need it
  Type(&dlg, "1234,5");
  QTest::keyClick(&dlg, Qt::Key_C, Qt::ControlModifier);
  // The copied text is the display as shown, including the group separator.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "1 234,5");
  QGuiApplication::clipboard()->setText("  42.10 ");
  QTest::keyClick(&dlg, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(dlg.MainText(), "42,10");
  // The pasted text is trimmed, '.' is read as the comma, and 42,10 × 6,55957 ≈ 276,16 FRF.
  EXPECT_EQ(dlg.SecondText(), "276,16");
  QGuiApplication::clipboard()->setText("<html>rien</html>");
  QTest::keyClick(&dlg, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(dlg.MainText(), "Erreur");
  Type(&dlg, "7");
  // After "Erreur", the next digit starts a fresh number instead of being appended.
  EXPECT_EQ(dlg.MainText(), "7");
}

TEST_F(DialogTest, AlwaysOnTopFollowsAndWritesTheProfile) {
  // "8" in TjsVisible makes the window start on top. Toggling writes "0" and then "8" back, and
  // text that is not understood leaves an ordinary window.
  platform::TIniFile(ProfilePath()).WriteText("Convertix", "TjsVisible", "8");
  {
    CConvertixDlg dlg;
    ASSERT_TRUE(dlg.Start());
    EXPECT_TRUE(dlg.AlwaysOnTop());
    EXPECT_TRUE(dlg.AlwaysOnTopAction()->isChecked());
    EXPECT_TRUE(dlg.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(dlg.AlwaysOnTopAction()->statusTip(),
              "Indique s'il faut toujours laisser la calculette visible");
    dlg.AlwaysOnTopAction()->trigger();
    EXPECT_FALSE(dlg.AlwaysOnTop());
    EXPECT_FALSE(dlg.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(platform::TIniFile(ProfilePath()).ReadText("Convertix", "TjsVisible", ""), "0");
    dlg.AlwaysOnTopAction()->trigger();
    EXPECT_EQ(platform::TIniFile(ProfilePath()).ReadText("Convertix", "TjsVisible", ""), "8");
  }
  // Nonsense in the profile: an ordinary window.
  platform::TIniFile(ProfilePath()).WriteText("Convertix", "TjsVisible", "peut-être");
  CConvertixDlg dlg;
  ASSERT_TRUE(dlg.Start());
  EXPECT_FALSE(dlg.AlwaysOnTop());
}

TEST_F(DialogTest, MenusAndAboutBox) {
  CConvertixDlg dlg;
  ASSERT_TRUE(dlg.Start());
  QStringList titles;
  for (QAction* a : dlg.findChildren<QMenuBar*>().front()->actions()) titles << a->text();
  EXPECT_EQ(titles, (QStringList{"&Fichier", "&Edition", "?"}));
  QString about_title, about_link;
  // The about box runs its own modal loop, so this zero-delay timer fires inside ShowAbout. It
  // reads the title and the link, then accepts the box so that ShowAbout returns.
  QTimer::singleShot(0, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* about = qobject_cast<CConvertixAboutDlg*>(w)) {
        about_title = about->windowTitle();
        about_link = about->Link()->text();
        about->accept();
      }
    }
  });
  dlg.ShowAbout();
  EXPECT_EQ(about_title, "A propos du convertisseur euro...");
  EXPECT_EQ(about_link, "Page d'accueil de Orvanet");
}

TEST_F(DialogTest, FailedLibraryCheckStopsTheStart) {
  const auto elsewhere = home_ / "system";
  std::filesystem::create_directories(elsewhere);
  // The library checks look in an empty system directory and fail. The variable is unset straight
  // after Start so later tests see the normal library.
  setenv("LEDGORA_SYSTEM_DIR", elsewhere.c_str(), 1);
  CConvertixDlg dlg;
  const bool started = dlg.Start();
  unsetenv("LEDGORA_SYSTEM_DIR");
  EXPECT_FALSE(started);
  EXPECT_EQ(dlg.InputFlag(), 9001u);  // nothing was loaded from the library
}

TEST_F(DialogTest, SecondStartRaisesTheRunningCalculator) {
  const QString name = "CONVERTIX-test-" + QString::number(::getpid());
  // With nobody listening on the name, the call gives up and returns false within the 200 ms
  // allowed.
  EXPECT_FALSE(RaiseRunningInstance(name, 200));
  CInstanceLink link(name);
  ASSERT_TRUE(link.Listen());
  QSignalSpy raised(&link, &CInstanceLink::RaiseRequested);
  EXPECT_TRUE(RaiseRunningInstance(name, 1000));
  // The signal may already have been delivered before wait starts; in that case the spy's count
  // covers it.
  EXPECT_TRUE(raised.wait(2000) || raised.count() == 1);
}

}  // namespace
}  // namespace ledgora::convertix
