/*
 * Tests TVxiReader through ReadAll, which renders each event as a short text such as "start mov
 * MOL", "acct| t0 ...", "op] ...", "end ###", "error N [...]" or "done". One table of cases checks
 * the section rules inside a single movement block, and another checks the framing and failures of
 * whole files. Separate tests cover SkipAccount on refused headers, long and non-ASCII lines,
 * files cut at every byte, and sample files.
 */
#include "exchange/vxi_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exchange/statement_test_util.h"
#include "foundation/amount.h"
#include "platform/files.h"

namespace ledgora {
namespace {

using testing::ReadAll;
using Lines = std::vector<std::string>;

// A valid first line, version "001" and a "MOL" marker, so every body is read inside one movement
// block.
const std::string kHead = "Orvanet->VXI\n001\nMOL\n";

Lines Read(const std::string& bytes) {
  return ReadAll<TVxiReader>(bytes);
}
// The events of a movement block body, without its start and the end.
Lines Body(const std::string& body) {
  Lines all = Read(kHead + body);
  EXPECT_GE(all.size(), 3u);
  EXPECT_EQ(all.front(), "start mov MOL");
  EXPECT_EQ(all.back(), "done");
  // Drops the "start mov MOL" first line and the last two (the block end and "done"). At least
  // three events are needed for this slice to be valid.
  return Lines(all.begin() + 1, all.end() - 2);
}

struct TBodyCase {
  const char* name;
  std::string body;
  Lines events;
};

class VxiSections : public ::testing::TestWithParam<TBodyCase> {};

TEST_P(VxiSections, FollowTheSectionRules) {
  EXPECT_EQ(Body(GetParam().body), GetParam().events);
}

// Among the cases: "B1234567" is cut to five digits, and a bare "A" is still padded. A "J70000"
// periodic number is rendered as 4464 after ReadNumber16. "31/02/2003" has ten characters but
// still renders no date. A body cut before its "]" loses only the record in progress.
INSTANTIATE_TEST_SUITE_P(
    Movements, VxiSections,
    ::testing::Values(
        TBodyCase{"header_fields_cut_and_padded",
                  "[CCourant\nA123\nB1234567\nC12\nE12345678901234567890\nRNom du compte tres "
                  "long\nLRemarque\nI-1 234,56\n$EURO\nXFRF300040000100000123456\n]\n",
                  {"acct] t0 bank=12345 branch=00123 num=00000000012 card=1234567890123456 "
                   "name=Nom du compte tres l rem=Remarque init=-1234.56 cur=EUR "
                   "twin=FRF/30004/00001/00000123456"}},
        TBodyCase{"empty_codes_are_padded_too", "[Depot\nA\n]\n", {"acct] t2 branch=00000"}},
        TBodyCase{"sections_without_regard_to_case",
                  "[encours\n]\n[DEPOT\n]\n|\n[s\nGA\nM1\n]\n[f\nV7\n]\n]\n",
                  {"acct] t1", "acct] t2", "acct| t0", "op] split=A(+),1 per=7,0,0,0,-"}},
        TBodyCase{"operation_fields",
                  "[CCourant\n|\nD05/03/2003\nLlabel\nCcomp\nM-1 234,50\nN-45,00\n$USD\nO12 "
                  "FRF\nF1234567890\nXP\nTR\n]\n",
                  {"acct| t0",
                   "op] d=05/03/2003 l=label c=comp m=-1234.5 k=2 p=3 src=12 FRF fx=-45,00 USD "
                   "ref=1234567890"}},
        TBodyCase{
            "date_other_than_ten_characters_dropped",
            "|\nD5/3/2003\nLa\n|\nD05/03/03\nLb\n|\nD31/02/2003\nLc\n|\nD05/03/2003 \nLd\n]\n",
            {"acct| t0", "op| l=a", "op| l=b", "op| l=c", "op] l=d"}},
        TBodyCase{"bank_reference_over_ten_emptied", "|\nF12345678901\n]\n", {"acct| t0", "op]"}},
        TBodyCase{"kind_and_pointing_by_second_character",
                  "|\nTV\nTx\nXA\nXz\n|\nTD\nXT\n]\n",
                  {"acct| t0", "op| k=3 p=4", "op] k=4 p=1"}},
        TBodyCase{"category_parts_cut_and_sign_read_so_far",
                  "|\nGAbcdefghijabcdefghijabcdefghijXYZ:Sous\nM-1\n|\nM-1\nGCat\n]\n",
                  {"acct| t0", "op| m=-1 cat=Abcdefghijabcdefghijabcdefghij:Sous(+)",
                   "op] m=-1 cat=Cat(-)"}},
        TBodyCase{"transfer_names_the_other_account",
                  "|\nTV\nGLivret A: epargne de la famille Dupont\n]\n",
                  {"acct| t0", "op] k=3 other=Livret A: epargne de la famill"}},
        TBodyCase{"codes_of_other_sections_ignored",
                  "[CCourant\nD01/01/2003\nMl\nA1\n|\nA999\nRx\nI5\nV1\nLop\n]\n",
                  {"acct| t0 branch=00001", "op] l=op"}},
        TBodyCase{"split_lines_and_periodic_part_attached",
                  "|\nM-30\nTS\n[S\nGA:B\nM-10\n]\n[S\nM-20\nGC\n]\n[F\nV1\nP2\n*3\nJ70000\n#"
                  "05/04/2003\nLignored\n]\nLafter\n]\n",
                  {"acct| t0",
                   "op] l=after m=-30 k=1 split=A:B(+),-10 split=C(-),-20 "
                   "per=1,2,3,4464,05/04/2003"}},
        TBodyCase{"bracket_after_operation_keeps_the_operation_section",
                  "|\nLone\n]\nLtwo\n]\n",
                  {"acct| t0", "op] l=one", "op] l=two"}},
        TBodyCase{"bracket_after_header_keeps_the_header_section",
                  "[CCourant\nA1\n]\nA2\n]\n",
                  {"acct] t0 branch=00001", "acct] t0 branch=00002"}},
        TBodyCase{"pipe_in_a_split_line_ends_it",
                  "|\nLx\n[S\nGA\nM2\n|\nLy\n]\n",
                  {"acct| t0", "op] l=y split=A(+),2"}},
        TBodyCase{"unknown_section_ignores_codes_until_pipe",
                  "|\nCcomp\n[Foo\nLignored\n]\nLignored too\n|\nLkept\n]\n",
                  {"acct| t0", "op] l=kept c=comp"}},
        TBodyCase{"record_in_progress_dropped_at_block_end",
                  "|\nLdone\n|\nLcut\n",
                  {"acct| t0", "op| l=done"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A whole input, from the first line on, and every event it must render, the framing and "done"
// included.
struct TFileCase {
  const char* name;
  std::string bytes;
  Lines events;
};

class VxiFiles : public ::testing::TestWithParam<TFileCase> {};

TEST_P(VxiFiles, FramesAndErrors) {
  EXPECT_EQ(Read(GetParam().bytes), GetParam().events);
}

// These cases cover the first-arrow rule ("a->b->VXI" refused), the missing-version and
// missing-block failures, and "ERREUR" with and without a line end. An "ERREUR" after a closed
// block keeps the events before it. A second "XTRAI" or any other line after a block ends the file
// without reading further.
INSTANTIATE_TEST_SUITE_P(
    Frames, VxiFiles,
    ::testing::Values(
        TFileCase{"ledgora_first_line",
                  "Orvanet->Ledgora\n002\nETEBAC\n",
                  {"start mov ETEBAC", "end eof", "done"}},
        TFileCase{"first_arrow_decides", "a->b->VXI\n001\nMOL\n", {"error 0 []", "done"}},
        TFileCase{"empty_file", "", {"error 0 []", "done"}},
        TFileCase{"wrong_version", "x->VXI\n003\nMOL\n", {"error 1 []", "done"}},
        TFileCase{"no_version", "x->VXI\n", {"error 1 []", "done"}},
        TFileCase{"erreur_without_line_end_names_the_service",
                  "x->VXI\n001\nERREUR",
                  {"error 2 []", "done"}},
        TFileCase{"erreur_with_line_end_is_an_unknown_type",
                  "x->VXI\n001\nERREUR\r\n",
                  {"error 3 [ERREUR\n]", "done"}},
        TFileCase{"unknown_first_block", "x->VXI\n001\nFOO", {"error 3 [FOO]", "done"}},
        TFileCase{"no_block", "x->VXI\n001\n", {"error 3 []", "done"}},
        TFileCase{"erreur_after_a_block_keeps_what_came_before",
                  "x->VXI\n001\nMOL\n|\n]\n###\nERREUR: timeout\nMOL\n",
                  {"start mov MOL", "acct| t0", "op]", "end ###", "error 4 []", "done"}},
        TFileCase{"xtrai_only_as_first_block",
                  "x->VXI\n001\nXTRAI\n###\nXTRAI\n|\n]\n",
                  {"start mov XTRAI", "end ###", "done"}},
        TFileCase{"other_line_after_block_ends_silently",
                  "x->VXI\n001\nPRC\n###\nfoo\nMOL\n",
                  {"start prc PRC", "end ###", "done"}},
        TFileCase{"situation_block",
                  "x->VXI\n001\nPRC\n[Emprunt\nREUR300040012300012345678901234\nCAgence\nLPret "
                  "auto\n$EUR\nM-12 345,67\nF0\nD31/12/2003\nE1,5\n]\n[Autre\n%6,55957\n]\n",
                  {"start prc PRC",
                   "sit t=2 name=EUR30004001230001234567890 agency=Agence l=Pret auto cur=EUR "
                   "m=-12345.7 d=31/12/2003 rate=E1.5",
                   "sit rate=%6.55957", "end eof", "done"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VxiReader, ErrorTextsAreTheSystemsOwn) {
  // The texts carry a %s placeholder, which the caller fills: the service name in the first, and
  // the quoted line in the second.
  EXPECT_EQ(StatementErrorText(TStatementErrorCode::VxiServiceError),
            "Une erreur s'est produite lors de la génération du fichier VXI.\n"
            "Faites un nouveau téléchargement sur %s.");
  EXPECT_EQ(StatementErrorText(TStatementErrorCode::VxiUnknownType),
            "Le type %s n'est pas reconnu dans un fichier au format VXI.");
}

// An account listed twice (header alone, then header with operations) and
// refused: SkipAccount after the second header skips its operations, split
// lines included, and the next account reads as usual.
TEST(VxiReader, SkipAccountConsumesTheRefusedOperationsByDepth) {
  // The first branch 00001 header ends with "]", so refusing it skips nothing. The second ends
  // with "|", and its operations, split and periodic part are skipped by depth up to the final
  // "]", so "[Depot" reads as usual.
  const std::string body =
      "[CCourant\nA1\n]\n[CCourant\nA1\n|\nLa\n[S\nGx\nM1\n]\n[F\nV1\n]\n|\nLb\n]\n"
      "[Depot\nA2\n|\nLc\n]\n";
  auto refuse_branch_1 = [](const TStatementEvent& e) { return e.account.branch_code == "00001"; };
  EXPECT_EQ(ReadAll<TVxiReader>(kHead + body, refuse_branch_1),
            (Lines{"start mov MOL", "acct] t0 branch=00001", "acct| t0 branch=00001",
                   "acct| t2 branch=00002", "op] l=c", "end eof", "done"}));
  // Refusing every account leaves nothing but the headers.
  EXPECT_EQ(ReadAll<TVxiReader>(kHead + body, [](const TStatementEvent&) { return true; }),
            (Lines{"start mov MOL", "acct] t0 branch=00001", "acct| t0 branch=00001",
                   "acct| t2 branch=00002", "end eof", "done"}));
}

TEST(VxiReader, SkipAccountStopsAtTheBlockEnd) {
  // The operation list of the refused account is never closed: the "###"
  // still ends the block and the situation block after it is read.
  const std::string file = kHead + "[CCourant\n|\nLa\n[S\n|\n###\nPRC\n[Depot\nRx\n]\n";
  EXPECT_EQ(ReadAll<TVxiReader>(file, [](const TStatementEvent&) { return true; }),
            (Lines{"start mov MOL", "acct| t0", "end ###", "start prc PRC", "sit t=1 name=x",
                   "end eof", "done"}));
}

TEST(VxiReader, SkipAccountDoesNothingAfterABracketHeaderOrOutOfPlace) {
  TLineReader lines = TLineReader::FromBytes(kHead + "[CCourant\n]\n[Depot\n|\nLa\n]\n");
  TVxiReader reader(lines);
  // No Account event has been returned yet, so this call consumes nothing.
  reader.SkipAccount();  // before anything: nothing
  EXPECT_EQ(testing::Render(reader.Next()), "start mov MOL");
  EXPECT_EQ(testing::Render(reader.Next()), "acct] t0");
  // The header just returned ended with "]", so the "[Depot" header after it is still read.
  reader.SkipAccount();
  EXPECT_EQ(testing::Render(reader.Next()), "acct| t2");
  EXPECT_EQ(testing::Render(reader.Next()), "op] l=a");
}

TEST(VxiReader, LongLinesAndForeignBytes) {
  // A label line of 260 characters is cut: its label keeps 50, and the rest
  // of the line reads as a line of its own (here a complementary label).
  const std::string label_line = "L" + std::string(255, 'a') + "Cxyz\n";
  // Accented letters count as one character each.
  const std::string accented = "L" + std::string(60, '\xE9') + "\n";
  // The "\x81\x9D" line starts with no known code, so it is ignored and yields no event.
  EXPECT_EQ(Body("|\n" + label_line + "|\n" + accented + "\x81\x9D\n]\n"),
            (Lines{"acct| t0", "op| l=" + std::string(50, 'a') + " c=xyz", "op] l=" + [] {
                     std::string s;
                     for (int i = 0; i < 50; ++i) s += "é";
                     return s;
                   }()}));
}

// A file cut at any byte yields no more than the whole file, in the same
// order, and always comes to its end.
TEST(VxiReader, TruncatedFilesYieldWhatWasComplete) {
  const auto bytes = platform::ReadFile(LEDGORA_TESTDATA_DIR "/vxi/two_blocks.vxi");
  ASSERT_TRUE(bytes);
  // This resets the amount separator state before every read, so the whole file and each cut piece
  // are parsed from the same starting point.
  ResetAmountAutoSeparators();
  const Lines whole = Read(*bytes);
  ASSERT_EQ(whole.size(), 10u) << ::testing::PrintToString(whole);
  // Every length from 0 to one byte short of the whole is tried. Each piece must still end with
  // "done", which shows the reader always reaches its end.
  for (std::size_t cut = 0; cut < bytes->size(); ++cut) {
    ResetAmountAutoSeparators();
    Lines part = Read(bytes->substr(0, cut));
    ASSERT_FALSE(part.empty());
    ASSERT_EQ(part.back(), "done") << cut;
    if (part.front().rfind("error", 0) == 0) {
      // The only errors allowed are cuts that fall within the format, version or first marker
      // line, all of which end before byte 22 in this sample.
      EXPECT_LT(cut, 22u) << "only a cut in the first three lines is an error";
      continue;
    }
    // Everything but the frame is a prefix of the whole file's records.
    Lines records, whole_records;
    for (const auto& e : part)
      if (e.rfind("acct", 0) == 0 || e.rfind("op", 0) == 0 || e.rfind("sit", 0) == 0)
        records.push_back(e);
    for (const auto& e : whole)
      if (e.rfind("acct", 0) == 0 || e.rfind("op", 0) == 0 || e.rfind("sit", 0) == 0)
        whole_records.push_back(e);
    ASSERT_LE(records.size(), whole_records.size());
    // A record is yielded at the line that ends it, so it is always whole.
    EXPECT_EQ(records, Lines(whole_records.begin(), whole_records.begin() + records.size())) << cut;
  }
}

TEST(VxiReader, ReadsTheSampleFiles) {
  auto read_file = [](const char* name) {
    const auto bytes = platform::ReadFile(std::string(LEDGORA_TESTDATA_DIR "/vxi/") + name);
    EXPECT_TRUE(bytes) << name;
    ResetAmountAutoSeparators();
    return Read(bytes.value_or(""));
  };
  EXPECT_EQ(read_file("two_blocks.vxi"),
            (Lines{"start mov MOL",
                   "acct] t0 bank=30004 branch=00123 num=00012345678 name=Compte chèque "
                   "init=1234.56 cur=EUR",
                   "acct| t0 bank=30004 branch=00123 num=00012345678 name=Compte chèque "
                   "init=1234.56 cur=EUR",
                   "op| d=05/03/2003 l=PRLV EDF m=-45.2 p=1 ref=0012345 cat=Energie:Electricité(-)",
                   "op] d=06/03/2003 l=CB CARREFOUR m=-120 k=1 split=Alimentation(+),-100 "
                   "split=Maison(+),-20 per=1,0,1,5,05/04/2003",
                   "end ###", "start prc PRC",
                   "sit t=1 name= EUR3000400123000123456 agency=Agence Centre l=Livret A cur=EUR "
                   "m=10000 d=31/03/2003",
                   "end eof", "done"}));
  // The sample holds the service's bare "ERREUR" line, so only the error and the end are yielded.
  EXPECT_EQ(read_file("service_error.vxi"), (Lines{"error 2 []", "done"}));
  EXPECT_EQ(read_file("card.vxi"),
            (Lines{"start mov XTRAI", "acct| t1 card=4970123412341234 cur=EUR",
                   "op| d=01/02/2003 l=RESTAURANT m=-30 fx=-45,00 USD", "op] l=AVOIR m=12",
                   "end eof", "done"}));
}

}  // namespace
}  // namespace ledgora
