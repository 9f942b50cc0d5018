/*
 * Checks every function of the amount module against literal expected texts and values, mostly
 * through table-driven parameterized suites whose rows are one case each. The writer suites
 * compare the display, American and plain forms, and one loop checks the rounding of AmountText
 * against snprintf over a range of values. The reader suites feed the same text to the French and
 * American readers, and a fixture-based series runs the detecting reader. That reader keeps its
 * separators in one process-wide state, so those tests reset it before and after each test, and
 * within a test the order of reads matters.
 */
#include "foundation/amount.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

namespace ledgora {
namespace {

// gtest appends the returned text to each instantiated test's name, so every case name in a suite
// must be unique and made only of letters, digits and underscores.
std::string Named(const char* name) {
  return name;
}

// --- Writers ---------------------------------------------------------------

struct FormatCase {
  const char* name;
  double amount;
  int decimals;  // -100: FormatAmount (2 decimals, its own zero band)
  char thousands;
  char decimal;
  const char* expected;
};

class FormatDisplay : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatDisplay, WritesDisplayForm) {
  const FormatCase& c = GetParam();
  // Only the sentinel -100 selects FormatAmount; any other count goes to FormatAmountDec, which
  // clamps it, so the row with -1 still reaches FormatAmountDec and writes 0 decimals.
  const std::string text = c.decimals == -100
                               ? FormatAmount(c.amount, c.thousands, c.decimal)
                               : FormatAmountDec(c.amount, c.decimals, c.thousands, c.decimal);
  EXPECT_EQ(text, c.expected);
}

constexpr int k2 = -100;

// Edge rows: 0.0005 is not strictly inside the band, so it takes the normal path and rounds to
// "0,00" with no sign because it is positive. -0.004 is outside the band, so the minus comes first
// and "0.00" follows. 2.5 at 0 decimals gives "3", a tie rounded away from zero.
INSTANTIATE_TEST_SUITE_P(
    Amounts, FormatDisplay,
    ::testing::Values(
        FormatCase{"Grouped", 1234567.891, k2, ' ', ',', "1 234 567,89"},
        FormatCase{"NegativeGrouped", -1234.5, k2, ' ', ',', "-1 234,50"},
        FormatCase{"RoundsBeforeGrouping", 999.999, k2, ' ', ',', "1 000,00"},
        FormatCase{"Hundred", 100, k2, ' ', ',', "100,00"},
        FormatCase{"Thousand", 1000, k2, ' ', ',', "1 000,00"},
        FormatCase{"NegativeMillionByRounding", -999999.999, k2, ' ', ',', "-1 000 000,00"},
        FormatCase{"ZeroBandPositive", 0.0004, k2, ' ', ',', "0,00"},
        FormatCase{"ZeroBandNegativeHasNoSign", -0.0004, k2, ' ', ',', "0,00"},
        FormatCase{"NegativeZero", -0.0, k2, ' ', ',', "0,00"},
        FormatCase{"BandEdgeThroughNormalPath", 0.0005, k2, ' ', ',', "0,00"},
        FormatCase{"OutsideBandKeepsSign", -0.004, k2, ' ', ',', "-0,00"},
        FormatCase{"ExactTieAwayFromZero", 0.125, k2, ' ', ',', "0,13"},
        FormatCase{"NegativeExactTie", -0.125, k2, ' ', ',', "-0,13"},
        FormatCase{"BinaryBelowHalf", 2.675, k2, ' ', ',', "2,67"},
        FormatCase{"BinaryBelowHalfToo", 1.005, k2, ' ', ',', "1,00"},
        FormatCase{"NoGrouping", 1234567.891, k2, 0, ',', "1234567,89"},
        FormatCase{"PointGrouping", 1234567.891, k2, '.', ',', "1.234.567,89"},
        FormatCase{"NoBreakSpaceFromIntl", 1234, k2, '\xA0', ',',
                   "1\xC2\xA0"
                   "234,00"},
        FormatCase{"NoDecimalSeparatorEndsText", 1234.56, k2, ' ', 0, "1 234"},
        FormatCase{"Quadrillion", 1e15, k2, ' ', ',', "1 000 000 000 000 000,00"},
        FormatCase{"NotANumber", std::numeric_limits<double>::quiet_NaN(), k2, ' ', ',', "nan"},
        FormatCase{"NegativeInfinity", -std::numeric_limits<double>::infinity(), k2, ' ', ',',
                   "-inf"},
        FormatCase{"DecZeroDecimalsRounds", 1234.5, 0, ' ', ',', "1 235"},
        FormatCase{"DecZeroDecimalsGroupsToLastDigit", 999.5, 0, ' ', ',', "1 000"},
        FormatCase{"DecZeroBandWithDecimals", 0.000001, 3, ' ', ',', "0,000"},
        FormatCase{"DecZeroBandNoDecimals", -0.000001, 0, ' ', ',', "0"},
        FormatCase{"DecNarrowBandKeepsSign", -0.0001, 2, ' ', ',', "-0,00"},
        FormatCase{"DecThreeDecimals", 1234.5678, 3, ' ', ',', "1 234,568"},
        FormatCase{"DecNegativeCountIsZero", 12.3456, -1, ' ', ',', "12"},
        FormatCase{"DecTieAtZeroDecimals", 2.5, 0, ' ', ',', "3"}),
    [](const auto& info) { return Named(info.param.name); });

struct TextCase {
  const char* name;
  double amount;
  const char* us;     // FormatAmountUS
  const char* plain;  // AmountText
};

class FormatPlain : public ::testing::TestWithParam<TextCase> {};

// FormatAmountUS has no zero band and adds its minus only for amount < 0, which is false for -0.0.
// AmountText tests the sign bit instead, hence the two different texts for -0.0 in the table.
TEST_P(FormatPlain, WritesUsAndPlainForms) {
  const TextCase& c = GetParam();
  EXPECT_EQ(FormatAmountUS(c.amount), c.us);
  EXPECT_STREQ(AmountText(c.amount), c.plain);
}

INSTANTIATE_TEST_SUITE_P(
    Amounts, FormatPlain,
    ::testing::Values(TextCase{"NegativeMillions", -1234567.891, "-1,234,567.89", "-1234567,89"},
                      TextCase{"RoundsUpIntoGroup", 1234.999, "1,235.00", "1235,00"},
                      TextCase{"Zero", 0, "0.00", "0,00"},
                      TextCase{"ExactTie", 0.125, "0.13", "0,13"},
                      TextCase{"SmallNegative", -0.004, "-0.00", "-0,00"},
                      TextCase{"NegativeZeroKeepsConversionSign", -0.0, "0.00", "-0,00"},
                      TextCase{"HugeFitsItsBuffer", 1e20, "100,000,000,000,000,000,000.00",
                               "100000000000000000000,00"}),
    [](const auto& info) { return Named(info.param.name); });

// Our rounding must be the C library's on every value that is not an exact
// tie, and half away from zero on the ties (k/1000 is a tie at 2 decimals
// exactly when it is an odd number of eighths).
TEST(AmountRounding, MatchesCLibraryAndRoundsTiesAway) {
  // k/1000 spans -20 to 20 in steps of 0.001. Only odd multiples of 0.125 are exact binary ties at
  // two decimals. For k = 125, v*100 is 12.5, floor plus one gives 13, and the expected text is
  // "0.13". For k = -125, ceil(-12.5) - 1 gives -13 and the expected text is "-0.13".
  for (int k = -20000; k <= 20000; ++k) {
    const double v = k / 1000.0;
    char expected[64];
    const bool tie = k % 125 == 0 && (k / 125) % 2 != 0;
    if (tie) {
      const double away = (k > 0 ? std::floor(v * 100) + 1 : std::ceil(v * 100) - 1) / 100;
      std::snprintf(expected, sizeof expected, "%1.2f", away);
    } else {
      std::snprintf(expected, sizeof expected, "%1.2f", v);
    }
    *std::strchr(expected, '.') = ',';
    // ASSERT stops the loop at the first mismatch, and the streamed k names the failing value.
    ASSERT_STREQ(AmountText(v), expected) << "k = " << k;
  }
}

TEST(AmountText, StaticBuffersAreOverwrittenByTheNextCallOfTheSameFunction) {
  const char* first = AmountText(1);
  const char* dec = AmountTextDec(1234.5678, 3);
  EXPECT_STREQ(dec, "1234,568");
  const char* second = AmountText(2.5);
  // Both calls return the one static buffer of AmountText, so the first pointer now shows the
  // second text. The AmountTextDec buffer stays "1234,568".
  EXPECT_EQ(first, second);
  EXPECT_STREQ(first, "2,50");
  EXPECT_STREQ(dec, "1234,568");  // a buffer of its own
  EXPECT_STREQ(AmountTextDec(2.5, 0), "3");
  // A sign and 21 integer digits still fit the static buffer.
  EXPECT_STREQ(AmountTextDec(-1e20, 2), "-100000000000000000000,00");
}

TEST(AmountBuffers, BufferFormsWriteTheSameTextAndReturnTheBuffer) {
  char buf[kAmountBufferSize];
  EXPECT_EQ(FormatAmount(-1234.5, buf), buf);
  EXPECT_STREQ(buf, "-1 234,50");
  EXPECT_STREQ(FormatAmountDec(1234.5, buf, 0, '.', ','), "1.235");
  EXPECT_STREQ(FormatAmountUS(-1234567.891, buf), "-1,234,567.89");
  // The largest double with the widest separator fits the documented size.
  EXPECT_LT(
      FormatAmountDec(-std::numeric_limits<double>::max(), kMaxAmountDecimals, '\x80', ',').size(),
      kAmountBufferSize);
}

// --- Readers ---------------------------------------------------------------

struct ParseCase {
  const char* name;
  const char* text;
  double french;
  double us;
};

class ParseFixed : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseFixed, ReadsFrenchAndUsForms) {
  const ParseCase& c = GetParam();
  // Starting from -1 shows that each reader writes its result, including the rows that read 0. The
  // US reader then overwrites the same variable.
  double a = -1;
  ParseAmount(a, c.text);
  EXPECT_DOUBLE_EQ(a, c.french);
  ParseAmountUS(a, c.text);
  EXPECT_DOUBLE_EQ(a, c.us);
}

// Example rows: "1 234,56" in the US reader loses only its comma and stops at the space, giving 1.
// "1,234.56" in the French reader becomes "1.234.56" and stops at the second point, giving 1.234.
// "2e" has no exponent digits, so the exponent is ignored. "1e999" overflows and reads 0.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseFixed,
    ::testing::Values(
        ParseCase{"Empty", "", 0, 0}, ParseCase{"FrenchGrouped", "1 234,56", 1234.56, 1},
        ParseCase{"UsGrouped", "1,234.56", 1.234, 1234.56},
        ParseCase{"OneDecimal", "12,5", 12.5, 125}, ParseCase{"Negative", "-12,34", -12.34, -1234},
        ParseCase{"NotANumber", "abc", 0, 0}, ParseCase{"LeadingPart", "12abc", 12, 12},
        ParseCase{"SecondCommaStops", "1,2,3", 1.2, 123}, ParseCase{"Exponent", "1e3", 1000, 1000},
        ParseCase{"ExponentWithoutDigits", "2e", 2, 2}, ParseCase{"PlusSign", "+5", 5, 5},
        ParseCase{"LeadingTab", "\t7", 7, 7},
        ParseCase{"NoBreakSpaceGrouping",
                  "1\xC2\xA0"
                  "234,5",
                  1234.5, 1},
        ParseCase{"InfinityIsNoNumber", "inf", 0, 0}, ParseCase{"NanIsNoNumber", "nan", 0, 0},
        ParseCase{"HexIsNoNumber", "0x10", 0, 0}, ParseCase{"OutOfRangeReadsZero", "1e999", 0, 0},
        ParseCase{"SignOnly", "-", 0, 0}, ParseCase{"PointOnly", ",", 0, 0}),
    [](const auto& info) { return Named(info.param.name); });

TEST(ParseAmount, NullTextReadsZero) {
  double a = 5;
  // A null pointer becomes an empty view, which has no digit and reads 0.
  ParseAmount(a, nullptr);
  EXPECT_EQ(a, 0);
  ParseAmountUS(a = 5, nullptr);
  EXPECT_EQ(a, 0);
  ParseAmountAuto(a = 5, nullptr);
  EXPECT_EQ(a, 0);
}

class ParseAuto : public ::testing::Test {
 protected:
  // The remembered separators are a single static shared by all tests, so each test starts and
  // ends from the initial "." and ",".
  ParseAuto() { ResetAmountAutoSeparators(); }
  ~ParseAuto() override { ResetAmountAutoSeparators(); }
  static double Read(const char* text) {
    double a = -1;
    ParseAmountAuto(a, text);
    return a;
  }
};

TEST_F(ParseAuto, StartsWithPointAndComma) {
  EXPECT_EQ(AmountAutoSeparators().decimal, '.');
  EXPECT_EQ(AmountAutoSeparators().thousands, ',');
  EXPECT_DOUBLE_EQ(Read("1,234"), 1234);
}

TEST_F(ParseAuto, RemembersSeparatorsForTheNextTexts) {
  EXPECT_DOUBLE_EQ(Read("1 234,56"), 1234.56);
  EXPECT_EQ(AmountAutoSeparators().decimal, ',');
  EXPECT_EQ(AmountAutoSeparators().thousands, ' ');
  // "100" shows no separator and changes nothing. In "2 000" the space is followed by three
  // digits, so it is a thousands separator, which it already was.
  EXPECT_DOUBLE_EQ(Read("100"), 100);
  EXPECT_EQ(AmountAutoSeparators().decimal, ',');
  EXPECT_EQ(AmountAutoSeparators().thousands, ' ');
  EXPECT_DOUBLE_EQ(Read("2 000"), 2000);
  EXPECT_DOUBLE_EQ(Read("5,00"), 5);
}

TEST_F(ParseAuto, RolesNeverShareACharacter) {
  // "," turns thousands separator: the decimal role takes the old " ".
  EXPECT_DOUBLE_EQ(Read("1 234,56"), 1234.56);
  // The comma is followed by three digits, so it takes the thousands role. Because it held the
  // decimal role, that role gets the old thousands character, the space.
  EXPECT_DOUBLE_EQ(Read("7,500"), 7500);
  EXPECT_EQ(AmountAutoSeparators().thousands, ',');
  EXPECT_EQ(AmountAutoSeparators().decimal, ' ');
  // And the other way round.
  EXPECT_DOUBLE_EQ(Read("1,234.56"), 1234.56);
  // The comma is followed by one digit, so it takes the decimal role from ".". The thousands role
  // it held passes to the previous decimal, ".".
  EXPECT_DOUBLE_EQ(Read("8,5"), 8.5);
  EXPECT_EQ(AmountAutoSeparators().decimal, ',');
  EXPECT_EQ(AmountAutoSeparators().thousands, '.');
}

// Each text read from the initial separators; the fraction counts as many
// decimals as it has digits.
struct AutoCase {
  const char* name;
  const char* text;
  double amount;
  char decimal;  // the separators remembered afterwards
  char thousands;
};

class ParseAutoTexts : public ParseAuto, public ::testing::WithParamInterface<AutoCase> {};

TEST_P(ParseAutoTexts, ReadsTheAmountAndRemembersItsSeparators) {
  const AutoCase& c = GetParam();
  // Exact equality holds because the reader rebuilds a plain decimal text such as "1234.56", and
  // from_chars rounds it to the same double as the literal.
  EXPECT_EQ(Read(c.text), c.amount);
  EXPECT_EQ(AmountAutoSeparators().decimal, c.decimal);
  EXPECT_EQ(AmountAutoSeparators().thousands, c.thousands);
}

// "3,14159" has five digits after its comma, so the comma separates thousands and the text reads
// 314159. In "12," nothing follows the comma, and in "12,5x" a letter follows it, so in both the
// comma is dropped as a thousands separator: 12 and 125. "-,05" becomes "-.05".
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseAutoTexts,
    ::testing::Values(AutoCase{"FrenchGrouped", "1.234,56", 1234.56, ',', '.'},
                      AutoCase{"UsGrouped", "1,234.56", 1234.56, '.', ','},
                      AutoCase{"SpaceGrouped", "1 234,56", 1234.56, ',', ' '},
                      AutoCase{"NegativeComma", "-12,34", -12.34, ',', '.'},
                      AutoCase{"NegativeBelowOne", "-0,50", -0.5, ',', '.'},
                      AutoCase{"NegativeCentsOnly", "-,05", -0.05, ',', '.'},
                      AutoCase{"OneDecimalPoint", "12.5", 12.5, '.', ','},
                      AutoCase{"OneDecimalComma", "12,5", 12.5, ',', '.'},
                      AutoCase{"OneDecimalGrouped", "1 234,5", 1234.5, ',', ' '},
                      AutoCase{"OneDecimalNegative", "-7.5", -7.5, '.', ','},
                      AutoCase{"TwoGroupingsOneDecimal", "1 234.567,8", 1234567.8, ',', '.'},
                      AutoCase{"ThreeDigitsAreThousands", "1,234", 1234, '.', ','},
                      AutoCase{"ThreeDigitsAfterAPoint", "1.234", 1234, ',', '.'},
                      AutoCase{"LongFractionIsThousands", "3,14159", 314159, '.', ','},
                      AutoCase{"TwoDecimals", "12.50", 12.5, '.', ','},
                      AutoCase{"TrailingBlank", "12,50 ", 12.5, ',', '.'},
                      AutoCase{"TrailingBlankOneDecimal", "12,5 ", 12.5, ',', '.'},
                      AutoCase{"NoSeparator", "100", 100, '.', ','},
                      AutoCase{"SeparatorAtTheEnd", "12,", 12, '.', ','},
                      AutoCase{"LettersAfterTheSeparator", "12,5x", 125, '.', ','},
                      AutoCase{"ExactCents", "0,07", 0.07, ',', '.'}),
    [](const auto& info) { return Named(info.param.name); });

TEST_F(ParseAuto, BlanksAroundTheTextAreIgnored) {
  // A trailing blank would make the decimal comma a thousands separator and
  // drop the cents; a leading one would hide the minus sign.
  EXPECT_DOUBLE_EQ(Read("1 234,56 \r\n"), 1234.56);
  EXPECT_DOUBLE_EQ(Read("  -12,34"), -12.34);
  EXPECT_DOUBLE_EQ(Read(""), 0);
  EXPECT_DOUBLE_EQ(Read("   "), 0);
}

TEST(CommaDot, ReplacesOnlyTheFirstInPlace) {
  char text[] = "1,2,3";
  // The pointer returned points at the replaced character, index 1. Only that first comma changes.
  EXPECT_EQ(CommaToDot(text), text + 1);
  EXPECT_STREQ(text, "1.2,3");
  char none[] = "123";
  EXPECT_EQ(CommaToDot(none), nullptr);
  // A null text writes nothing and returns nullptr.
  EXPECT_EQ(DotToComma(static_cast<char*>(nullptr)), nullptr);
  char dots[] = "1.5.0";
  EXPECT_EQ(DotToComma(dots), dots + 1);
  EXPECT_STREQ(dots, "1,5.0");

  std::string s = "12,5";
  // Position 2 is the comma. A second call finds none, returns nullopt and leaves the string
  // unchanged.
  EXPECT_EQ(CommaToDot(s), 2u);
  EXPECT_EQ(s, "12.5");
  EXPECT_EQ(CommaToDot(s), std::nullopt);
  EXPECT_EQ(DotToComma(s), 2u);
  EXPECT_EQ(s, "12,5");
}

}  // namespace
}  // namespace ledgora
