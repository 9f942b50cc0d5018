/*
 * Exercises TEqifReader by reading byte strings through the ReadAll helper and comparing the
 * textual event lists it returns. A parameterised table covers bad first lines, header codes and
 * types, operations in the QIF grammar, splits, an account cut short and the situation block.
 * Separate tests cover SkipAccount through a refusal callback, the sample files, and
 * TQifOperationReader used on its own. Amount separator state is reset before each read so that no
 * case depends on an earlier one.
 */
#include "exchange/eqif_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exchange/qif_operations.h"
#include "exchange/statement_test_util.h"
#include "foundation/amount.h"
#include "platform/files.h"

namespace ledgora {
namespace {

using testing::ReadAll;
using Lines = std::vector<std::string>;

// Resetting here keeps each case independent of the order the cases run in.
Lines Read(const std::string& bytes) {
  ResetAmountAutoSeparators();
  return ReadAll<TEqifReader>(bytes);
}

// These are the first two lines of every movements-block case.
const std::string kBank = "!Type:Orvane\n!SType:Bank\n";

// name labels the generated test; events is the expected ReadAll rendering, always ending in
// "done".
struct TEqifCase {
  const char* name;
  std::string bytes;
  Lines events;
};

class EqifFiles : public ::testing::TestWithParam<TEqifCase> {};

// Both sides are string vectors, so a mismatch prints every event.
TEST_P(EqifFiles, Read) {
  EXPECT_EQ(Read(GetParam().bytes), GetParam().events);
}

// In header_codes, the "^^" inside the header is skipped and the later "^" closes the account,
// with the card cut to 16 digits. In operation_cut_by_the_account_end, the unterminated "Lx/T5"
// record before "^^" yields no operation.
INSTANTIATE_TEST_SUITE_P(
    Eqif, EqifFiles,
    ::testing::Values(
        TEqifCase{"not_eqif", "!Type:Bank\n", {"error 0 []", "done"}},
        TEqifCase{"unknown_content_quotes_line_two",
                  "!Type:Orvane\n!SType:Invst\r\n",
                  {"error 5 [!SType:Invst\n]", "done"}},
        TEqifCase{"no_line_two", "!Type:Orvane", {"error 5 []", "done"}},
        TEqifCase{"header_codes",
                  kBank + "$USDX\nA123456\nB30004\nC000123456789\nE4970123412341234999\nMRemarque\n"
                          "T-1,234.56\nXencours\n^^\nR ignored\n^\n",
                  {"start mov !SType:Bank",
                   "acct^ t1 bank=30004 branch=12345 num=00012345678 card=4970123412341234 "
                   "rem=Remarque init=-1234.56 cur=USD",
                   "end eof", "done"}},
        TEqifCase{"header_types",
                  kBank + "XDEPOT\n^\n^^\nXCCourant\n^\n^^\nXautre\n^\n",
                  {"start mov !SType:Bank", "acct^ t2", "acct^ t0", "acct^ t0", "end eof", "done"}},
        TEqifCase{"operations_in_qif_grammar",
                  kBank +
                      "^\nD12/31/2003\nT-1,234.50\nP  PRLV   EDF  \nNchq\nUignored\nLEnergie\n^\n"
                      "D31/12/2003\nCX\nM  other  \nT12.5\n^\nC*\nTabc\n^\n^^\n",
                  {"start mov !SType:Bank", "acct^ t0",
                   "op^ d=31/12/2003 l=PRLV EDF m=-1234.5 p=1 cat=Energie(-)",
                   "op^ l=other m=12.5 p=3", "op^ p=1", "end eof", "done"}},
        TEqifCase{"splits",
                  kBank + "^\nT-30\nSA:B\nEmemo  \n$-10\nSC\n$-20\nSdropped\n^\n^^\n",
                  // The split line category comes before its amount: a
                  // missing one is created as a credit category.
                  {"start mov !SType:Bank", "acct^ t0",
                   "op^ m=-30 p=1 split=A:B(+),-10,memo split=C(+),-20", "end eof", "done"}},
        TEqifCase{"operation_cut_by_the_account_end",
                  kBank + "^\nLx\nT5\n^^\nXDepot\n^\n",
                  {"start mov !SType:Bank", "acct^ t0", "acct^ t2", "end eof", "done"}},
        TEqifCase{"situation",
                  "!Type:Orvane\n!SType:PRC\nXDepot\nREUR3000400123000123456\nLAgence\nMLivret A\n"
                  "$USD\nT1,234.50\nF1 000,00\nD12/31/03\n%6.55957\n^\nRsecond\nD31/12/2003\n^\n###"
                  "\nRafter\n^\n",
                  {"start prc !SType:PRC",
                   "sit t=1 name=EUR3000400123000123456 agency=Agence l=Livret A cur=USD "
                   "m=1234.5 cv=1000 d=31/12/2003 rate=%6.55957",
                   "sit name=second", "end ###", "done"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EqifReader, SkipAccountSkipsToTheAccountEnd) {
  // The account with branch 2 holds two operations, Pb and Pc, and both must disappear.
  const std::string file = kBank + "A1\n^\nPa\n^\n^^\nA2\n^\nPb\n^\nPc\n^\n^^\nA3\n^\nPd\n^\n^^\n";
  ResetAmountAutoSeparators();
  // The callback refuses only the account whose branch is "2"; reading then resumes at the header
  // with branch 3.
  auto refuse_2 = [](const TStatementEvent& e) { return e.account.branch_code == "2"; };
  EXPECT_EQ(ReadAll<TEqifReader>(file, refuse_2),
            (Lines{"start mov !SType:Bank", "acct^ t0 branch=1", "op^ l=a p=1", "acct^ t0 branch=2",
                   "acct^ t0 branch=3", "op^ l=d p=1", "end eof", "done"}));
}

TEST(EqifReader, ReadsTheSampleFiles) {
  auto read_file = [](const char* name) {
    // The directory macro and the subdirectory literal join as adjacent string literals.
    const auto bytes = platform::ReadFile(std::string(LEDGORA_TESTDATA_DIR "/eqif/") + name);
    EXPECT_TRUE(bytes) << name;
    // A missing file fails the expectation but reads an empty string, which gives an error event
    // rather than a crash.
    return Read(bytes.value_or(""));
  };
  EXPECT_EQ(read_file("bank.qif"),
            (Lines{"start mov !SType:Bank",
                   "acct^ t0 bank=30004 branch=00123 num=00012345678 rem=Compte de dépôt "
                   "init=1234.56 cur=EUR",
                   "op^ d=05/03/2003 l=PRLV EDF m=-45.2 p=1 cat=Energie:Electricite(-)",
                   "op^ d=06/03/2003 l=CARREFOUR m=-120 p=3 split=Alimentation(+),-100,courses "
                   "split=Maison(+),-20",
                   "end eof", "done"}));
  // Unlike the table's situation case, this sample record has no counter-value.
  EXPECT_EQ(read_file("situation.qif"),
            (Lines{"start prc !SType:PRC",
                   "sit t=1 name=EUR3000400123000123456 agency=Agence l=Livret A cur=USD "
                   "m=1234.5 d=31/12/2003 rate=%6.55957",
                   "end ###", "done"}));
}

TEST(QifOperations, LabelRule) {
  // Outer spaces are removed and inner runs reduced to one space.
  EXPECT_EQ(QifLabel("  a   b  "), "a b");
  EXPECT_EQ(QifLabel(""), "");
  // Cut to 150 before the spaces are reduced, then to 50.
  EXPECT_EQ(QifLabel(std::string(149, ' ') + "ab"), "a");
  // Sixty characters with no spaces are cut to 50.
  EXPECT_EQ(QifLabel(std::string(60, 'x')), std::string(50, 'x'));
}

TEST(QifOperations, PlainQifDayFirstAndItsOwnDefaultPointing) {
  TLineReader lines =
      TLineReader::FromBytes("!Type:Bank\nD31/12/2003\nT1\n^\nD12/31/2003\nCX\n^\n");
  // These options use day-first dates and default pointing 0, unlike the EQIF reader.
  TQifOperationReader reader(lines, TQifOptions{/*date_is_us=*/false, /*default_pointing=*/0});
  const auto first = reader.Next();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->date.Format(), "31/12/2003");
  EXPECT_EQ(first->pointing, 0);
  const auto second = reader.Next();
  ASSERT_TRUE(second);
  // "12/31/2003" is not a valid day-first date, so the record is still returned with an invalid
  // date.
  EXPECT_FALSE(second->date.IsValid());
  // "CX" sets pointing 3 whatever the default is.
  EXPECT_EQ(second->pointing, 3);
  // The file ends after a "^" with no "^^", so AtAccountEnd is false; the EQIF reader treats this
  // case as end of input.
  EXPECT_FALSE(reader.Next());
  EXPECT_FALSE(reader.AtAccountEnd());
}

}  // namespace
}  // namespace ledgora
