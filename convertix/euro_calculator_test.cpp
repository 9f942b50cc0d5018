// The calculator's keys and its two displays: key sequences and the texts
// they leave, the currency choices and the swap, pasted text, the grouping.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "convertix/euro_calculator.h"
#include "convertix/test_keys.h"

// Declared here for the refused-conversion test, which copies the current environment into the
// child process it spawns.
extern char** environ;

namespace ledgora::convertix {
namespace {

using testing::PressKeys;

// One key sequence and what it must leave: the two display texts and the input and second currency
// codes, which default to the start state of EUR and FRF.
struct TKeysCase {
  const char* name;
  const char* keys;
  const char* main;
  const char* second;
  const char* input = "EUR";
  const char* second_code = "FRF";
};

class Keys : public ::testing::TestWithParam<TKeysCase> {};

// Each case starts from a new calculator, so only its keys decide the texts.
TEST_P(Keys, LeaveTheDisplays) {
  const TKeysCase& c = GetParam();
  TEuroCalculator calc;
  PressKeys(calc, c.keys);
  EXPECT_EQ(calc.MainText(), c.main);
  EXPECT_EQ(calc.SecondText(), c.second);
  EXPECT_STREQ(calc.InputCode(), c.input);
  EXPECT_STREQ(calc.SecondCode(), c.second_code);
}

// Worked cases: 100000 euros gives 655 957,00 francs. The sixteenth nine is refused because its
// grouped text would be 21 characters against kDisplayChars of 20, and the counter-value of
// fifteen nines is longer still, so it overflows. After the clear-all in ClearAllDropsOperation
// nothing is pending, so the final equals leaves the typed 2. Nineteen pasted digits take 25
// characters once grouped, so PasteTooWideOnceGrouped overflows although the raw text would fit.
INSTANTIATE_TEST_SUITE_P(
    Calculator, Keys,
    ::testing::Values(
        // Typing and the counter-value.
        TKeysCase{"Start", "", "0", "0,00"}, TKeysCase{"Hundred", "100", "100", "655,96"},
        TKeysCase{"GroupedByThree", "100000", "100 000", "655 957,00"},
        TKeysCase{"ThirdDecimalRefused", "1,234", "1,23", "8,07"},
        TKeysCase{"TrailingCommaShown", "12,", "12,", "78,71"},
        TKeysCase{"LeadingZerosDropped", "007", "7", "45,92"},
        TKeysCase{"ZeroBeforeComma", "0,05", "0,05", "0,33"},
        TKeysCase{"SecondCommaIgnored", "1,,5", "1,5", "9,84"},
        TKeysCase{"CommaAfterResultStartsNewNumber", "5+3=,5", "0,5", "3,28"},
        TKeysCase{"DigitAfterResultStartsNewNumber", "5+3=7", "7", "45,92"},
        // Fifteen digits fill the display; the counter-value overflows.
        TKeysCase{"FullDisplay", "9999999999999999", "999 999 999 999 999", "Dépassement"},
        TKeysCase{"DigitAfterFullResultStartsNewNumber", "1234567890123,45+0=5", "5", "32,80"},
        // Deleting, clearing, the sign.
        TKeysCase{"DeleteDigit", "123<", "12", "78,71"},
        TKeysCase{"DeleteComma", "12,5<<3", "123", "806,83"},
        TKeysCase{"DeleteLastDigit", "5<", "0", "0,00"},
        TKeysCase{"DeleteLeavesNoLoneSign", "5S<", "0", "0,00"},
        TKeysCase{"DeleteIgnoredAfterResult", "5+3=<", "8,00", "52,48"},
        TKeysCase{"SignOfZeroIgnored", "0S", "0", "0,00"},
        TKeysCase{"SignNegates", "1234S", "-1 234", "-8 094,51"},
        TKeysCase{"SignTwice", "5SS", "5", "32,80"},
        TKeysCase{"ClearEntryKeepsOperation", "5+3E2=", "7,00", "45,92"},
        TKeysCase{"ClearAllDropsOperation", "5+3C2=", "2", "13,12"},
        // Arithmetic.
        TKeysCase{"Percent", "200+10%", "20,00", "131,19"},
        TKeysCase{"PercentThenEquals", "200+10%=", "220,00", "1 443,11"},
        TKeysCase{"Subtraction", "5-8=", "-3,00", "-19,68"},
        TKeysCase{"ChainedOperations", "1+2+4=", "7,00", "45,92"},
        TKeysCase{"EqualsWithoutOperation", "5=", "5", "32,80"},
        TKeysCase{"PercentWithoutOperation", "5,%5", "5", "32,80"},
        TKeysCase{"ResultTooLong", "999999999999999+999999999999999=", "Dépassement",
                  "Dépassement"},
        // Currencies.
        TKeysCase{"ChooseDEM", "100[DEM]", "195,58", "655,94", "DEM"},
        TKeysCase{"ChooseITL", "100[ITL]", "193 627", "655,96", "ITL"},
        TKeysCase{"NoCommaInITL", "[ITL]5,5", "55", "0,18", "ITL"},
        TKeysCase{"Swap", "100X", "655,96", "100,00", "FRF", "EUR"},
        TKeysCase{"SwapTwice", "100XX", "100,00", "655,96"},
        TKeysCase{"PendingOperandFollowsCurrency", "100+[DEM]10=", "205,58", "689,48", "DEM"},
        TKeysCase{"DigitAfterChoiceStartsNewNumber", "100[DEM]7", "7", "23,48", "DEM"},
        // Pasted text.
        TKeysCase{"PasteGroupedAmount", "{1 234,5}", "1 234,5", "8 097,79"},
        TKeysCase{"PastePoint", "{12.5}", "12,5", "81,99"},
        TKeysCase{"PasteNoBreakSpace",
                  "{1\xC2\xA0"
                  "000}",
                  "1 000", "6 559,57"},
        TKeysCase{"PasteThenType", "{0,5}7", "0,57", "3,74"},
        TKeysCase{"PasteThenSecondComma", "{1,5},", "1,5", "9,84"},
        TKeysCase{"PasteNegativeZero", "{-000}", "0", "0,00"},
        TKeysCase{"PasteWords", "{12 euros}", "Erreur", "Erreur"},
        TKeysCase{"PasteTwoCommas", "{1,2,3}", "Erreur", "Erreur"},
        TKeysCase{"PasteTooLong", "{123456789012345678901}", "Dépassement", "Dépassement"},
        TKeysCase{"PasteTooWideOnceGrouped", "{1234567890123456789}", "Dépassement", "Dépassement"},
        TKeysCase{"DigitAfterBadPaste", "{abc}7", "7", "45,92"},
        TKeysCase{"OperationsIgnoreAWord", "{abc}S+=", "Erreur", "Erreur"}),
    [](const auto& info) { return std::string(info.param.name); });

// ITL disables the comma key because the library gives it no decimals, while IEP has decimals
// again; the swap moves each flag along with its code.
TEST(Currencies, FlagsAndCommaKeyFollowTheInputCurrency) {
  TEuroCalculator calc;
  EXPECT_EQ(calc.InputFlag(), 9001);
  EXPECT_EQ(calc.SecondFlag(), 9002);
  EXPECT_TRUE(calc.CommaEnabled());
  PressKeys(calc, "[ITL]");
  EXPECT_EQ(calc.InputFlag(), 9007);
  EXPECT_FALSE(calc.CommaEnabled());
  PressKeys(calc, "[IEP]");
  EXPECT_EQ(calc.InputFlag(), 9021);  // the 256-colour flag
  EXPECT_TRUE(calc.CommaEnabled());
  PressKeys(calc, "X");  // IEP becomes the second currency, FRF the input one
  EXPECT_STREQ(calc.InputCode(), "FRF");
  EXPECT_EQ(calc.InputFlag(), 9002);
  EXPECT_STREQ(calc.SecondCode(), "IEP");
  EXPECT_EQ(calc.SecondFlag(), 9021);
}

TEST(Currencies, EveryButtonConvertsAndComesBack) {
  // 1000 euros into each currency and back to euros (through the library's
  // rounding) stays within a unit of the last place.
  for (int i = 0; i < kCurrencyButtonCount; ++i) {
    // A new calculator for each button, so no pending operand or earlier currency carries over;
    // for EUR itself both choices convert euro into euro.
    TEuroCalculator calc;
    PressKeys(calc, "1000");
    calc.ChooseCurrency(i);
    EXPECT_NE(calc.MainText(), kErrorText) << kCurrencyButtons[i].code;
    calc.ChooseCurrency(kButtonEUR);
    // The accepted texts allow the exact amount, or one or three hundredths either side, since
    // each leg rounds to the decimals of its target currency.
    const std::string back = calc.MainText();
    EXPECT_TRUE(back == "1 000,00" || back == "999,99" || back == "1 000,01" || back == "999,97" ||
                back == "1 000,03")
        << kCurrencyButtons[i].code << " gives " << back;
  }
}

// One GroupAmount input and the text it must give back.
struct TGroupCase {
  const char* text;
  const char* grouped;
};

TEST(GroupAmount, GroupsIntegerDigitsOnly) {
  // "1 23 4567" shows that old spaces are removed before regrouping; "-" alone is kept since a
  // leading minus counts as an amount but no digits follow; the words and the empty text come back
  // unchanged.
  const TGroupCase cases[] = {
      {"0", "0"},
      {"999", "999"},
      {"1000", "1 000"},
      {"-1234567,89", "-1 234 567,89"},
      {"1234.5", "1 234,5"},
      {"12345,", "12 345,"},
      {"-", "-"},
      {"Erreur", "Erreur"},
      {"Dépassement", "Dépassement"},
      {"", ""},
      {"1 23 4567", "1 234 567"},
  };
  for (const TGroupCase& c : cases) EXPECT_EQ(GroupAmount(c.text), c.grouped) << c.text;
  // The é takes two bytes in UTF-8 but counts once, so the overflow word is 11 characters, within
  // the 20 of the display.
  EXPECT_EQ(CharCount("Dépassement"), 11u);
}

// Today outside the currencies' validity period: the library refuses every
// conversion of a legacy currency. The library reads today once per
// process, so this runs in a child process with LEDGORA_TODAY set.
TEST(DISABLED_RefusedConversionChild, ShowsErreurAndRecovers) {
  // With conversions refused, the start already shows the word in the second display, because the
  // EUR into FRF counter-value fails while the main display still holds 0.
  TEuroCalculator calc;
  EXPECT_EQ(calc.MainText(), "0");
  EXPECT_EQ(calc.SecondText(), "Erreur");
  // Choosing DEM converts 100 euros through the library, which refuses, so the main display takes
  // the word too.
  PressKeys(calc, "100[DEM]");
  EXPECT_EQ(calc.MainText(), "Erreur");
  EXPECT_STREQ(calc.InputCode(), "DEM");
  // Equals, plus, minus, the sign and the currencies leave the word alone.
  PressKeys(calc, "S+=-=[EUR]");
  EXPECT_EQ(calc.MainText(), "Erreur");
  EXPECT_STREQ(calc.InputCode(), "EUR");
  // A digit starts a new number; the euro converts into the euro.
  PressKeys(calc, "5");
  EXPECT_EQ(calc.MainText(), "5");
  // The second display keeps the word because its currency is still FRF, whose conversion the
  // library refuses.
  EXPECT_EQ(calc.SecondText(), "Erreur");
  calc.Swap();  // EUR stays the second currency, FRF cannot be reached
  // Swap calls ChooseCurrency with FRF, converting 5 euros into francs, which fails.
  EXPECT_EQ(calc.MainText(), "Erreur");
}

// Runs the disabled child test in a new process of this same executable, through the Linux
// /proc/self/exe link, with LEDGORA_TODAY forced outside the validity period; the parent passes
// only if the child exits with status 0.
TEST(RefusedConversion, ShowsErreur) {
  std::vector<std::string> env_texts = {"LEDGORA_TODAY=2099-01-01"};
  for (char** e = environ; *e != nullptr; ++e) {
    // Any LEDGORA_TODAY already set is left out so the child sees only the forced value.
    if (std::string(*e).rfind("LEDGORA_TODAY=", 0) != 0) env_texts.push_back(*e);
  }
  std::vector<char*> env;
  // The pointers point into env_texts, which is not resized after this, so they stay valid through
  // posix_spawn.
  for (auto& t : env_texts) env.push_back(t.data());
  env.push_back(nullptr);
  std::string exe = "/proc/self/exe";
  // The filter names only the child suite, and the next flag lets gtest run a suite whose name
  // starts with DISABLED_.
  std::string filter = "--gtest_filter=DISABLED_RefusedConversionChild.*";
  std::string disabled = "--gtest_also_run_disabled_tests";
  char* argv[] = {exe.data(), filter.data(), disabled.data(), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv, env.data()), 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // A child ended by a signal fails here rather than reporting an exit code.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace ledgora::convertix
