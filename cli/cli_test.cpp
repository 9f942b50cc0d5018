// ledgora-cli, command by command: in-process through RunCli, and a few
// runs of the built program itself (LEDGORA_BIN_DIR).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "cli/cli_arguments.h"
#include "cli/cli_commands.h"
#include "cli/cli_output.h"
#include "cli/test_cli_env.h"
#include "platform/configuration.h"
#include "platform/files.h"
#include "storage/book_profile.h"

namespace ledgora::cli {
namespace {

// Reads the whole file as raw bytes; a file that cannot be opened yields an empty string.
std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Truncates and writes in binary mode, so the bytes land unchanged, with no newline translation.
void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Reads four bytes at at as a little-endian 32-bit value; bytes 01 00 00 00 give 1. Each byte goes
// through unsigned char before shifting so 0x80 and above do not sign-extend. The caller must keep
// at + 3 inside the string.
std::uint32_t U32(const std::string& b, std::size_t at) {
  return static_cast<std::uint32_t>(
      static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8 |
      static_cast<unsigned char>(b[at + 2]) << 16 | static_cast<unsigned char>(b[at + 3]) << 24);
}
// Inverse of U32: overwrites four existing bytes, low byte first, and never grows the string.
void PutU32(std::string& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
}

using testing::TRun;

// Every test runs in the home directory the base fixture prepares, with today's date fixed by the
// string passed to it.
class CliTest : public testing::TCliHomeTest {
 protected:
  // A day within the generated books' period (they end on 31/12/2025): no
  // periodic operation of theirs falls due when a command opens one.
  CliTest() : TCliHomeTest("2025-12-15") {}
  std::string Path(const std::string& name) const { return home_ + "/" + name; }

  // In process; the answers typed on a terminal when interactive.
  TRun Run(std::vector<std::string> args, const std::string& typed = {}, bool interactive = false) {
    // Runs the command in this process; typed feeds the answers and interactive says whether a
    // terminal is present.
    return testing::RunInProcess(args, typed, interactive);
  }

  // The built program, standard input from /dev/null (no terminal).
  TRun Program(const std::string& args) {
    // Standard error goes to a file in the home and is read back after the process ends, since
    // popen only captures standard output.
    const std::string err_path = Path("stderr.txt");
    // Paths are single-quoted but args are pasted unquoted, so the shell splits them on spaces;
    // the working directory and LEDGORA_HOME are both the test home.
    const std::string command = "cd '" + home_ + "' && LEDGORA_HOME='" + home_ + "' '" +
                                LEDGORA_BIN_DIR + "/ledgora-cli' " + args + " 2>'" + err_path +
                                "' </dev/null";
    TRun r;
    FILE* pipe = popen(command.c_str(), "r");
    // If popen fails, the default TRun is returned.
    if (!pipe) return r;
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) r.out.append(buf, n);
    const int status = pclose(pipe);
    // A process killed by a signal has no exit status and reports -1.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.err = Bytes(err_path);
    return r;
  }

  // A small generated book.
  std::string MakeBook(const std::string& name = "Livre.VX", std::size_t operations = 300) {
    // The default of 300 operations is what the info check further down expects to read back.
    const TRun r = Run({"gen-book", Path(name), "--operations", std::to_string(operations)});
    EXPECT_EQ(r.code, 0) << r.err;
    return Path(name);
  }

  // An empty book with one current account "Courant" (initial 100).
  std::string MakeSmallBook() {
    // Built through the commands themselves, so it also tests new and add-account; several later
    // tests depend on the account name and its initial 100.
    const std::string path = Path("Petit.VX");
    EXPECT_EQ(Run({"new", path}).code, 0);
    const TRun r = Run({"add-account", path, "--name", "Courant", "--type", "0", "--initial",
                        "100,00", "--remark", "compte joint"});
    EXPECT_EQ(r.code, 0) << r.err;
    return path;
  }
};

// --- Usage
// -------------------------------------------------------------------------------------------

struct TUsageCase {
  // Used as the suffix of the generated test name.
  const char* name;
  // "BOOK" is replaced with the path of B.VX before running.
  std::vector<std::string> args;
  // Matched with find, so any substring of the error text will do.
  const char* message;  // a part of the error text
};

class CliUsage : public CliTest, public ::testing::WithParamInterface<TUsageCase> {};

// Usage errors must end with exit code 2 and print nothing on standard output. They must also
// create neither the book nor its working copy, named with $ before the extension.
TEST_P(CliUsage, IsRefusedWithExitCode2AndTouchesNothing) {
  const TUsageCase& c = GetParam();
  std::vector<std::string> args;
  for (const std::string& a : c.args) args.push_back(a == "BOOK" ? Path("B.VX") : a);
  const TRun r = Run(args);
  EXPECT_EQ(r.code, 2) << r.err;
  EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  EXPECT_TRUE(r.out.empty());
  EXPECT_FALSE(std::filesystem::exists(Path("B.VX")));
  EXPECT_FALSE(std::filesystem::exists(Path("B.$VX")));
}

INSTANTIATE_TEST_SUITE_P(
    Table, CliUsage,
    ::testing::Values(
        TUsageCase{"NoCommand", {}, "Usage : ledgora-cli"},
        TUsageCase{"UnknownCommand", {"frobnicate"}, "commande inconnue « frobnicate »"},
        TUsageCase{"UnknownOption", {"info", "BOOK", "--colour"}, "option inconnue « --colour »"},
        TUsageCase{"JsonOnANonListingCommand", {"rebuild", "BOOK", "--json"}, "« --json »"},
        TUsageCase{"MissingValue", {"ops", "BOOK", "X", "--last"}, "--last attend une valeur"},
        TUsageCase{"YesAndNo", {"info", "BOOK", "--yes", "--no"}, "--yes et --no"},
        TUsageCase{"MissingBook", {"info"}, "il manque un argument"},
        TUsageCase{"ExtraArgument", {"info", "BOOK", "more"}, "argument en trop « more »"},
        TUsageCase{"RepeatedOption",
                   {"new", "BOOK", "--template", "0", "--template", "1"},
                   "--template est répétée"},
        TUsageCase{"TemplateTwo", {"new", "BOOK", "--template", "2"}, "--template vaut 0"},
        TUsageCase{"WrongExtension", {"info", "book.txt"}, "n'est pas valide"},
        TUsageCase{"GenWithoutCount", {"gen-book", "BOOK"}, "--operations est obligatoire"},
        TUsageCase{"GenBadCount", {"gen-book", "BOOK", "--operations", "12x"}, "attend un nombre"},
        TUsageCase{"GenZero", {"gen-book", "BOOK", "--operations", "0"}, "au moins 1"},
        TUsageCase{"GenLongPassword",
                   {"gen-book", "BOOK", "--operations", "5", "--password", "beaucouptroplong"},
                   "8 caractères"},
        TUsageCase{"AddOpBadDate",
                   {"add-op", "BOOK", "C", "--date", "2025-02-30", "--amount", "1", "--label", "x"},
                   "date invalide"},
        TUsageCase{
            "AddOpBadAmount",
            {"add-op", "BOOK", "C", "--date", "2025-02-03", "--amount", "1,234", "--label", "x"},
            "montant invalide"},
        TUsageCase{"AddAccountBadType",
                   {"add-account", "BOOK", "--name", "X", "--type", "5"},
                   "--type vaut 0, 1 ou 2"}),
    [](const auto& info) { return std::string(info.param.name); });

// rfind with position 0 checks only whether the output starts with the usage line. Every
// per-command help must also mention --yes.
TEST_F(CliTest, EveryCommandHasItsHelp) {
  for (const TCommandSpec& command : Commands()) {
    const TRun r = Run({std::string(command.name), "--help"});
    EXPECT_EQ(r.code, 0) << command.name;
    EXPECT_EQ(r.out.rfind("Usage : ledgora-cli " + std::string(command.name), 0), 0u) << r.out;
    EXPECT_NE(r.out.find("--yes"), std::string::npos);
  }
  const TRun general = Run({"--help"});
  EXPECT_EQ(general.code, 0);
  for (const TCommandSpec& command : Commands()) {
    // In the general help each command name is expected indented by two spaces and followed by a
    // space, which keeps one name from matching inside another.
    EXPECT_NE(general.out.find("  " + std::string(command.name) + " "), std::string::npos);
  }
}

// --- Listing and JSON
// ------------------------------------------------------------------------------

TEST_F(CliTest, ListingsGiveOneJsonObjectPerRowWithNumbersAndIsoDates) {
  const std::string book = MakeBook();
  TRun r = Run({"accounts", book, "--json"});
  ASSERT_EQ(r.code, 0) << r.err;
  // Each object must sit on its own line, as JsonArray writes it, with amounts at two decimals and
  // a null or numeric linked account.
  const std::regex account(
      R"x(^  \{"id": \d+, "name": "[^"]+", "type": [012], "type_name": "[^"]+", "state": 0, )x"
      R"x("state_name": "Affiché", "currency": "EUR", "initial_balance": -?\d+\.\d\d, )x"
      R"x("balance": -?\d+\.\d\d, "operations": \d+, "linked_account": (null|\d+), .*\},?$)x");
  std::istringstream lines(r.out);
  std::string line;
  int objects = 0;
  while (std::getline(lines, line)) {
    // The brackets are the only lines that are not objects; every other line must match in full.
    if (line == "[" || line == "]") continue;
    EXPECT_TRUE(std::regex_match(line, account)) << line;
    ++objects;
  }
  // The generated book is expected to hold five accounts.
  EXPECT_EQ(objects, 5);

  r = Run({"ops", book, "Compte chèques", "--json"});
  ASSERT_EQ(r.code, 0) << r.err;
  const std::regex op(
      R"x(^  \{"id": \d+, "date": "20\d\d-\d\d-\d\d", "label": "[^"]*", "complementary_label": )x"
      R"x("[^"]*", "classification": "[^"]+", "kind": "[a-z_]+", "amount": -?\d+\.\d\d, )x"
      R"x("balance": -?\d+\.\d\d, "pointing": "(not_pointed|downloaded|pointed|ticked)", .*\},?$)x");
  std::istringstream op_lines(r.out);
  int rows = 0;
  bool transfer = false, statement = false;
  while (std::getline(op_lines, line)) {
    if (line == "[" || line == "]") continue;
    EXPECT_TRUE(std::regex_match(line, op)) << line;
    // The generated checking account must contain at least one transfer and one card statement
    // row, so both kinds of classification reach the JSON.
    transfer = transfer ||
               line.find("\"classification\": \"Virement vers Compte joint\"") != std::string::npos;
    statement = statement || line.find("\"Relevé Carte\"") != std::string::npos;
    ++rows;
  }
  EXPECT_GT(rows, 20);
  EXPECT_TRUE(transfer);
  EXPECT_TRUE(statement);

  r = Run({"info", book, "--json"});
  ASSERT_EQ(r.code, 0) << r.err;
  // info reports the book's version, its password flag, and the operation and account counts as
  // JSON numbers and booleans.
  EXPECT_NE(r.out.find("\"version\": 24, \"password\": false"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"operations\": 300"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"accounts\": 5"), std::string::npos) << r.out;
}

TEST_F(CliTest, TheOpsTableShowsTheListsTextsAndRunningBalances) {
  // The small book starts at 100: -12,50 leaves 87,50, and +1000 brings it to 1 087,50, the
  // running balances expected below.
  const std::string book = MakeSmallBook();
  ASSERT_EQ(Run({"add-op", book, "Courant", "--date", "2025-03-01", "--amount", "-12,50", "--label",
                 "Boulangerie"})
                .code,
            0);
  // A day/month/year date is accepted as well as the ISO form.
  ASSERT_EQ(Run({"add-op", book, "Courant", "--date", "03/03/2025", "--amount", "1000", "--label",
                 "Salaire", "--complement", "mars"})
                .code,
            0);
  // Saved so the test can show that listing operations does not write the profile.
  const std::string profile = Bytes(Path("ledgor.ini"));
  const TRun r = Run({"ops", book, "courant"});  // the name without regard to case
  ASSERT_EQ(r.code, 0) << r.err;
  // The program's view state is not the command line's.
  EXPECT_EQ(platform::ProfileReadText("Setup", "CompteActif", "-"), "-");
  EXPECT_EQ(Bytes(Path("ledgor.ini")), profile);
  // The columns are aligned by character count, and the complement follows the label after " / ".
  // Amounts use a space for thousands and a comma for decimals, and an empty trailing column
  // leaves no spaces at line end.
  EXPECT_EQ(r.out,
            "Date        Libellé         Classement  Débit    Crédit     Solde  P\n"
            "----------  --------------  ----------  -----  --------  --------  -\n"
            "01/03/2025  Boulangerie     Divers      12,50               87,50\n"
            "03/03/2025  Salaire / mars  Divers             1 000,00  1 087,50\n"
            "\n"
            "Devise du compte : EUR  Solde du compte : 1 087,50\n");
}

// --- Book handling
// --------------------------------------------------------------------------------------

TEST_F(CliTest, EveryBookCommandClosesTheBookProperly) {
  // A normal run leaves neither a working copy nor an in-use marker.
  const std::string book = MakeSmallBook();
  EXPECT_EQ(Run({"info", book}).code, 0);
  EXPECT_FALSE(std::filesystem::exists(Path("Petit.$VX")));
  EXPECT_FALSE(HasInUseMarker(book));
  // The working copy left by an earlier run may be named: it is put back.
  std::filesystem::copy_file(book, Path("Petit.$VX"));
  WriteInUseMarker(book);
  // As the program leaves it while it has the book open: refused without --force.
  TRun r = Run({"info", book});
  // Exit 1 while a working copy and our marker are present; the copy is not removed.
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("la copie de travail du livre existe déjà"), std::string::npos) << r.err;
  EXPECT_TRUE(std::filesystem::exists(Path("Petit.$VX")));
  r = Run({"add-op", Path("Petit.$VX"), "Courant", "--date", "2025-05-01", "--amount", "5",
           "--label", "via la copie", "--force"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_FALSE(std::filesystem::exists(Path("Petit.$VX")));
  EXPECT_FALSE(HasInUseMarker(book));
  EXPECT_NE(Run({"ops", book, "Courant"}).out.find("via la copie"), std::string::npos);
}

TEST_F(CliTest, NoSaveLeavesTheBookAndAnEarlierWorkingCopyAsTheyWere) {
  const std::string book = MakeSmallBook();
  // With --no-save the book's bytes must stay exactly as they were, even though the operation was
  // accepted.
  const std::string before = Bytes(book);
  TRun r = Run({"add-op", book, "Courant", "--date", "2025-05-01", "--amount", "5", "--label",
                "oublié", "--no-save"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(Bytes(book), before);
  EXPECT_FALSE(std::filesystem::exists(Path("Petit.$VX")));
  EXPECT_FALSE(HasInUseMarker(book));
  // A working copy from an earlier run keeps its bytes and its marker.
  std::filesystem::copy_file(book, Path("Petit.$VX"));
  WriteInUseMarker(book);
  const std::string working = Bytes(Path("Petit.$VX"));
  r = Run({"add-op", book, "Courant", "--date", "2025-05-01", "--amount", "5", "--label", "oublié",
           "--no-save", "--force"});
  EXPECT_EQ(r.code, 0) << r.err;
  // A working copy that existed before the run is not deleted or rewritten by a run that does not
  // save.
  EXPECT_TRUE(Bytes(Path("Petit.$VX")) == working);
  EXPECT_TRUE(HasInUseMarker(book));
}

TEST_F(CliTest, AMissingBookAndADamagedOneAreStorageFailures) {
  // A book that cannot be opened is a storage failure: exit 3.
  TRun r = Run({"info", Path("Absent.VX")});
  EXPECT_EQ(r.code, 3);
  EXPECT_NE(r.err.find("Le livre de comptes correspondant n'existe pas ou est incorrect !"),
            std::string::npos);
  // A book left inside a change: 20901, and nothing left behind by the run.
  const std::string book = MakeSmallBook();
  std::string bytes = Bytes(book);
  // Sets the four bytes at offset 0 to 1, the state the book is in while a change is under way.
  PutU32(bytes, 0, 1);
  WriteBytes(book, bytes);
  r = Run({"accounts", book});
  EXPECT_EQ(r.code, 3);
  EXPECT_NE(r.err.find("Le livre de comptes est abîmé.\nUne reconstruction automatique est "
                       "indispensable."),
            std::string::npos)
      << r.err;
  // The refused read leaves the damaged bytes unchanged; only rebuild writes.
  EXPECT_EQ(Bytes(book), bytes);
  EXPECT_FALSE(std::filesystem::exists(Path("Petit.$VX")));
  EXPECT_FALSE(HasInUseMarker(book));
  // The rebuild repairs it.
  r = Run({"rebuild", book});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("Livre de comptes reconstruit"), std::string::npos);
  EXPECT_EQ(Run({"accounts", book}).code, 0);
  // After the rebuild those four bytes read 0 again.
  EXPECT_EQ(U32(Bytes(book), 0), 0u);
  // A crash inside a change leaves the dirty working copy with its marker:
  // the rebuild reads it, with --force.
  std::string working = Bytes(book);
  PutU32(working, 0, 1);
  WriteBytes(Path("Petit.$VX"), working);
  WriteInUseMarker(book);
  // With a working copy and our marker present, rebuild is refused without --force, as any other
  // book command is.
  EXPECT_EQ(Run({"rebuild", book}).code, 1);
  r = Run({"rebuild", book, "--force"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_FALSE(std::filesystem::exists(Path("Petit.$VX")));
  EXPECT_FALSE(HasInUseMarker(book));
  EXPECT_EQ(Run({"check", book}).code, 0);
}

// What a crash or a bad write leaves: a wrong size field and an incomplete
// last record. The check names both; the rebuild keeps every whole record
// and says what it left out and what it corrected.
TEST_F(CliTest, CheckAndRebuildReportACutTailAndAWrongSize) {
  const std::string book = MakeSmallBook();
  std::string bytes = Bytes(book);
  // The four bytes at 444 give the offset of a record that must start with 'C'; the byte after the
  // tag is its size.
  const std::uint32_t account = U32(bytes, 444);
  ASSERT_EQ(bytes[account], 'C');
  ASSERT_EQ(bytes[account + 1], '\xCB');  // 203
  // Raising the size by one makes the record claim one byte more than its type allows.
  bytes[account + 1] = '\xCC';
  // Fifty bytes copied from that record's start are appended, which leaves an incomplete record at
  // the end of the file.
  bytes += bytes.substr(account, 50);
  PutU32(bytes, 0, 1);
  WriteBytes(book, bytes);
  // The rebuild names the corrected record by its offset in decimal.
  const std::string offset = std::to_string(account);

  TRun r = Run({"check", book});
  // check reports damage with exit 3 and lists each finding on standard output.
  EXPECT_EQ(r.code, 3);
  EXPECT_NE(r.out.find("taille 204 au lieu de 203 pour un enregistrement de type « comptes »"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("fin du fichier coupée : 50 octet(s)"), std::string::npos) << r.out;

  r = Run({"rebuild", book});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("Fin du fichier coupée : 50 octet(s) d'un enregistrement incomplet "
                       "écarté(s)."),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("Taille corrigée à l'offset " + offset + " : 204 au lieu de 203 (comptes)."),
            std::string::npos)
      << r.out;
  // After the rebuild, check finds nothing and the account is still listed.
  EXPECT_EQ(Run({"check", book}).code, 0);
  r = Run({"accounts", book});
  EXPECT_EQ(r.code, 0);
  EXPECT_NE(r.out.find("Courant"), std::string::npos);
}

// Amounts in JSON are rounded as every writer of amounts rounds: an exact
// binary tie away from zero.
TEST(CliJson, AmountsRoundTiesAwayFromZero) {
  // -0.001 first gives "-0.00", which Amount rewrites as 0.00; -0.625 keeps its sign as -0.63.
  EXPECT_EQ(TJsonObject().Amount("a", 0.125).Amount("b", -0.625).Amount("c", -0.001).Json(),
            "{\"a\": 0.13, \"b\": -0.63, \"c\": 0.00}");
}

TEST_F(CliTest, ABookInUseElsewhereIsRefusedUnlessForcedAndConfirmed) {
  const std::string book = MakeSmallBook();
  // A working copy with no in-use marker is taken as another machine's.
  std::filesystem::copy_file(book, Path("Petit.$VX"));  // no marker of ours: another machine
  TRun r = Run({"info", book});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("est sûrement en cours d'utilisation"), std::string::npos) << r.err;
  EXPECT_TRUE(std::filesystem::exists(Path("Petit.$VX")));
  // --force alone still asks the question, and --no answers it with a refusal: exit 1.
  r = Run({"info", book, "--force", "--no"});
  EXPECT_EQ(r.code, 1);
  r = Run({"info", book, "--force", "--yes"});
  EXPECT_EQ(r.code, 0) << r.err;
}

// --- The rules' questions
// ----------------------------------------------------------------------------------

TEST_F(CliTest, AQuestionIsAnsweredByYesNoOrTheTerminalAndNeverSilently) {
  const std::string book = MakeSmallBook();
  ASSERT_EQ(Run({"add-op", book, "Courant", "--date", "2025-03-01", "--amount", "-10", "--label",
                 "existing"})
                .code,
            0);
  // The book's bytes are saved to show that an unanswered question changes nothing.
  const std::string before = Bytes(book);
  // The operation falls before the existing one of 1 March, so the rules ask whether to raise the
  // initial balance: 100 plus 30 gives 130.
  const std::vector<std::string> early = {"add-op",   book,  "Courant", "--date", "2025-02-01",
                                          "--amount", "-30", "--label", "early"};
  // No terminal, no answer: refused, the book unchanged.
  TRun r = Run(early);
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("Compte : Courant (compte joint)\nLe solde initial de celui-ci doit-il "
                       "passer de 100,00 à 130,00 ?"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("question sans réponse"), std::string::npos);
  EXPECT_EQ(Bytes(book), before);
  EXPECT_FALSE(std::filesystem::exists(Path("Petit.$VX")));

  // On a terminal: "n" keeps the initial balance and adds the operation.
  r = Run(early, "peut-être\nn\n", true);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.err.find("[Oui/Non] ?"), std::string::npos);
  EXPECT_NE(Run({"accounts", book, "--json"}).out.find("\"initial_balance\": 100.00"),
            std::string::npos);
  // --yes lowers it, so that the later balances stay (60 before and after).
  std::vector<std::string> yes = early;
  yes[4] = "2025-01-15";
  yes.push_back("--yes");
  r = Run(yes);
  EXPECT_EQ(r.code, 0) << r.err;
  // With --yes the question is still printed on standard error, followed by the answer it
  // received.
  EXPECT_NE(r.err.find("→ Oui (--yes)"), std::string::npos);
  const std::string accounts = Run({"accounts", book, "--json"}).out;
  EXPECT_NE(accounts.find("\"initial_balance\": 130.00, \"balance\": 60.00"), std::string::npos)
      << accounts;
}

TEST_F(CliTest, AddOpRefusesUnknownCategoriesAndMakesTransfers) {
  const std::string book = MakeBook();
  TRun r = Run({"add-op", book, "Compte chèques", "--date", "2025-12-30", "--amount", "-5",
                "--label", "x", "--category", "Alimentation : Inconnue"});
  // An unknown category is a usage error, exit 2, not a rule refusal.
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("catégorie inconnue"), std::string::npos);
  r = Run({"add-op", book, "Compte chèques", "--date", "2025-12-30", "--amount", "-5", "--label",
           "pain", "--category", "alimentation : boulangerie"});
  EXPECT_EQ(r.code, 0) << r.err;
  r = Run({"add-op", book, "Compte chèques", "--date", "2025-12-30", "--amount", "-70", "--label",
           "VIR EXCEPTIONNEL", "--transfer-to", "Livret A"});
  EXPECT_EQ(r.code, 0) << r.err;
  // The transfer creates the matching credit of 70 in the receiving account, with its own
  // classification text.
  const std::string savings = Run({"ops", book, "Livret A", "--last", "1", "--json"}).out;
  EXPECT_NE(savings.find("\"label\": \"VIR EXCEPTIONNEL\""), std::string::npos) << savings;
  EXPECT_NE(savings.find("\"classification\": \"Virement reçu de Compte chèques\""),
            std::string::npos);
  EXPECT_NE(savings.find("\"amount\": 70.00"), std::string::npos);
  const std::string current = Run({"ops", book, "Compte chèques", "--last", "2"}).out;
  EXPECT_NE(current.find("Alimentation : Boulangerie"), std::string::npos) << current;
  // A card account cannot receive a transfer.
  r = Run({"add-op", book, "Compte chèques", "--date", "2025-12-30", "--amount", "-1", "--label",
           "y", "--transfer-to", "Carte Visa"});
  // A transfer to a card account is refused by the rules: exit 1.
  EXPECT_EQ(r.code, 1);
}

TEST_F(CliTest, ImportTakesAStatementAndPrintsItsReport) {
  const std::string book = MakeBook();
  const std::string file = Path("releve.vxi");
  std::ofstream(file, std::ios::binary) << "Orvanet->VXI\n002\nMOL\n[CCourant\nB30004\nA01234\n"
                                           "C99999999999\nRNouveau\n$EUR\n|\nD02/01/2024\n"
                                           "LPAIN\nM-1,50\n|\nLSANS DATE\nM-2,00\n]\n###\n";
  // --yes answers the question about the account to create; the question goes to standard error
  // and the tab-separated report to standard output.
  TRun r = Run({"import", book, file, "--yes"});
  EXPECT_EQ(r.code, 0) << r.err;
  // The question went to the error output with its answer, the report to
  // the standard output.
  EXPECT_NE(r.err.find("Compte à créer :"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("compte créé\tNouveau"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("ajoutée\tNouveau\t02/01/2024\tPAIN"), std::string::npos) << r.out;
  // A file that was imported is removed; a refused one is kept.
  EXPECT_FALSE(platform::FileExists(file));
  const std::string ops = Run({"ops", book, "Nouveau", "--json"}).out;
  // An operation without its own date is still imported.
  EXPECT_NE(ops.find("\"label\": \"SANS DATE\""), std::string::npos) << ops;
  // An unknown format: exit 1, the file kept.
  std::ofstream(file) << "bonjour\n";
  r = Run({"import", book, file, "--json"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("n'est pas reconnu par Ledgora."), std::string::npos) << r.err;
  EXPECT_TRUE(platform::FileExists(file));
}

struct TAccountCase {
  const char* name;
  std::vector<std::string> options;
  int code;
  // An empty message matches any error output, because find of an empty string returns 0.
  const char* message;
};

class CliAccounts : public CliTest, public ::testing::WithParamInterface<TAccountCase> {};

TEST_P(CliAccounts, FollowTheRulesOfTheAccountsPage) {
  const std::string book = Path("Comptes.VX");
  ASSERT_EQ(Run({"new", book}).code, 0);
  // The book holds a current account with a bank reference and a card account linked to it, so the
  // duplicate cases below have something to collide with.
  ASSERT_EQ(Run({"add-account", book, "--name", "Courant", "--type", "0", "--bank", "30077",
                 "--branch", "04512", "--number", "12345678901"})
                .code,
            0);
  ASSERT_EQ(Run({"add-account", book, "--name", "Visa", "--type", "1", "--linked", "Courant",
                 "--card-number", "4970111122223333"})
                .code,
            0);
  const std::string before = Bytes(book);
  std::vector<std::string> args = {"add-account", book};
  for (const auto& o : GetParam().options) args.push_back(o);
  const TRun r = Run(args);
  EXPECT_EQ(r.code, GetParam().code) << r.err;
  EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
  // A refused creation must leave the book's bytes unchanged.
  if (r.code != 0) {
    EXPECT_TRUE(Bytes(book) == before);
  }
}

// Rule refusals end with exit 1 and the rules' own text. Field format errors caught while reading
// options end with exit 2. The same bank reference is accepted when the currency or the account
// type differs.
INSTANTIATE_TEST_SUITE_P(
    Rules, CliAccounts,
    ::testing::Values(
        TAccountCase{
            "EmptyName", {"--name", "", "--type", "0"}, 1, "Le nom du compte est obligatoire."},
        TAccountCase{"BadInitial",
                     {"--name", "X", "--type", "2", "--initial", "12,3,4"},
                     1,
                     "Le solde initial est invalide !"},
        TAccountCase{"CardWithoutCurrent",
                     {"--name", "Carte", "--type", "1"},
                     1,
                     "Sélectionnez le compte courant à associer à votre compte carte."},
        TAccountCase{"SameName",
                     {"--name", "Courant", "--type", "2"},
                     1,
                     "Vous ne pouvez pas créer deux comptes ayant le même nom !"},
        TAccountCase{"SameCard",
                     {"--name", "Visa 2", "--type", "1", "--linked", "Courant", "--card-number",
                      "4970111122223333"},
                     1,
                     "Vous ne pouvez pas créer deux comptes Encours Carte ayant le même numéro"},
        TAccountCase{"SameRib",
                     {"--name", "Autre", "--type", "0", "--bank", "30077", "--branch", "04512",
                      "--number", "12345678901"},
                     1,
                     "Vous ne pouvez pas créer deux comptes ayant le même R.I.B."},
        TAccountCase{"SameRibOtherCurrency",
                     {"--name", "Autre", "--type", "0", "--bank", "30077", "--branch", "04512",
                      "--number", "12345678901", "--currency", "usd"},
                     0,
                     ""},
        TAccountCase{"SameRibOtherType",
                     {"--name", "Livret", "--type", "2", "--bank", "30077", "--branch", "04512",
                      "--number", "12345678901"},
                     0,
                     ""},
        TAccountCase{
            "NameTooLong", {"--name", "Un nom bien trop long", "--type", "0"}, 2, "15 caractères"},
        TAccountCase{"BankCodeNotAlnum",
                     {"--name", "X", "--type", "0", "--bank", "30-77"},
                     2,
                     "code banque"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- check
// ------------------------------------------------------------------------------------------------------

TEST_F(CliTest, CheckFindsNothingInAGeneratedBook) {
  // A book produced by the generator must pass check with no findings.
  const std::string book = MakeBook("Sain.VX", 2000);
  const TRun r = Run({"check", book});
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("Aucun dommage trouvé."), std::string::npos);
}

TEST_F(CliTest, CheckReportsEveryDamageAndChangesNothing) {
  const std::string book = MakeBook("Abime.VX", 400);
  std::string bytes = Bytes(book);
  // The first account's operation chain: its second record's link sent
  // into the middle of a record; a later record's tag broken; the dirty flag.
  const std::uint32_t first_account = U32(bytes, 444);
  ASSERT_EQ(bytes[first_account], 'C');
  // The account record's start plus a fixed sum of field sizes gives the field holding its first
  // operation's offset, and that record must start with 'O'.
  const std::size_t first_op_field =
      first_account + 7 + 4 + 2 + 2 + 4 + 8 + 21 + 6 + 6 + 12 + 17 + 51 + 4 + 11 + 8 + 8 + 11;
  const std::uint32_t first_op = U32(bytes, first_op_field);
  ASSERT_EQ(bytes[first_op], 'O');
  // The four bytes at first_op + 3 are set to first_op + 10, an offset inside a record, so the
  // chain points to no record start.
  PutU32(bytes, first_op + 3, first_op + 10);
  // A record start near the end, found by walking the frames.
  std::size_t tag = 468, last_op = 0;
  while (tag + 3 <= bytes.size()) {
    if (bytes[tag] == 'O') last_op = tag;
    tag += static_cast<unsigned char>(bytes[tag + 1]) | static_cast<unsigned char>(bytes[tag + 2])
                                                            << 8;
  }
  ASSERT_GT(last_op, first_op);
  // Changing that tag to 'Q' (0x51) makes the record unreadable, and the operations after the
  // break in the chain end up outside every chain.
  bytes[last_op] = 'Q';
  // The dirty flag is raised too, so all four kinds of damage are reported together.
  PutU32(bytes, 0, 1);
  WriteBytes(book, bytes);
  const std::string ini_before = Bytes(Path("ledgor.ini"));

  const TRun r = Run({"check", book, "--json"});
  EXPECT_EQ(r.code, 3) << r.err;
  EXPECT_NE(r.err.find("Le livre de comptes est abîmé."), std::string::npos);
  EXPECT_NE(r.out.find("\"damaged\": true"), std::string::npos);
  EXPECT_NE(r.out.find("indicateur d'écriture levé"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("enregistrement illisible (étiquette 0x51"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("ne désigne pas un enregistrement"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("hors de toute chaîne"), std::string::npos) << r.out;
  // Read only: the same bytes, no working copy, no marker, the profile as it was.
  EXPECT_TRUE(Bytes(book) == bytes);
  EXPECT_FALSE(std::filesystem::exists(Path("Abime.$VX")));
  EXPECT_FALSE(HasInUseMarker(book));
  EXPECT_EQ(Bytes(Path("ledgor.ini")), ini_before);
}

TEST_F(CliTest, CheckOfAProtectedBookAsksItsPassword) {
  ASSERT_EQ(Run({"gen-book", Path("P.VX"), "--operations", "50", "--password", "clef"}).code, 0);
  TRun r = Run({"check", Path("P.VX")});
  // With no terminal and no --password, a protected book cannot be opened: exit 1.
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("Impossible de lancer le logiciel sans spécifier le mot de passe."),
            std::string::npos)
      << r.err;
  // The password is accepted in another case, so the comparison ignores case.
  r = Run({"check", Path("P.VX"), "--password", "CLEF"});
  EXPECT_EQ(r.code, 0) << r.err;
  // On a terminal it is typed; a wrong one is asked again.
  r = Run({"check", Path("P.VX")}, "faux\nclef\n", true);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.err.find("Mot de passe non valide !"), std::string::npos) << r.err;
}

// --- Maintenance
// ---------------------------------------------------------------------------------------------

TEST_F(CliTest, BackupAndPassword) {
  const std::string book = MakeBook("M.VX", 100);
  // A successful backup also records its path in the book, as info then reports.
  TRun r = Run({"backup", book, Path("copie.SAV.VX")});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(std::filesystem::exists(Path("copie.SAV.VX")));
  EXPECT_NE(Run({"info", book, "--json"}).out.find("\"backup_path\": \"" + Path("copie.SAV.VX")),
            std::string::npos);
  // A destination whose folder does not exist is a storage failure: exit 3.
  r = Run({"backup", book, Path("absent/dossier/copie.SAV.VX")});
  EXPECT_EQ(r.code, 3);
  EXPECT_NE(r.err.find("La copie de secours du livre de comptes n'a pas pu s'effectuer."),
            std::string::npos)
      << r.err;

  // A new password: asked to confirm the rebuild.
  r = Run({"password", book, "--new", "neuf"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(Run({"info", book, "--json"}).out.find("\"password\": false"), std::string::npos);
  r = Run({"password", book, "--new", "neuf", "--yes"});
  EXPECT_EQ(r.code, 0) << r.err;
  r = Run({"info", book});
  EXPECT_EQ(r.code, 1);  // no terminal to type it
  r = Run({"info", book, "--password", "neuf", "--json"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("\"password\": true"), std::string::npos);
  EXPECT_NE(r.out.find("\"operations\": 100"), std::string::npos);
  // Removing the password requires the old one: a wrong one gives exit 1, and one in another case
  // is accepted.
  r = Run({"password", book, "--old", "faux", "--new", "", "--yes"});
  EXPECT_EQ(r.code, 1);
  r = Run({"password", book, "--old", "NEUF", "--new", "", "--yes"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(Run({"info", book, "--json"}).out.find("\"password\": false"), std::string::npos);
}

TEST_F(CliTest, NewBooksEmptyOrFromATemplateNeverReplaceABook) {
  // new prints the book's path, and the backup path defaults to the same name with .SAV before the
  // extension.
  TRun r = Run({"new", Path("Vide.VX")});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, Path("Vide.VX") + "\n");
  EXPECT_NE(Run({"info", Path("Vide.VX"), "--json"})
                .out.find("\"backup_path\": \"" + Path("Vide.SAV.VX") + "\""),
            std::string::npos);
  // An existing book is never replaced: exit 1.
  r = Run({"new", Path("Vide.VX")});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("existe déjà"), std::string::npos);
  // A bare name goes to the books folder.
  r = Run({"new", "Famille", "--template", "0"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, Path("Famille.VX") + "\n");
  r = Run({"info", "Famille", "--json"});
  EXPECT_NE(r.out.find("\"categories\": "), std::string::npos);
  // A book made from a template has a non-zero category count.
  EXPECT_EQ(r.out.find("\"categories\": 0,"), std::string::npos) << r.out;
  // With a password, the template's categories are written with its key.
  r = Run({"new", Path("Secret.VX"), "--template", "3", "--password", "clef"});
  EXPECT_EQ(r.code, 0) << r.err;
  // Without the password a protected book cannot be opened, but its template categories are still
  // readable with it, and check passes.
  EXPECT_EQ(Run({"info", Path("Secret.VX")}).code, 1);
  r = Run({"info", Path("Secret.VX"), "--password", "clef", "--json"});
  EXPECT_NE(r.out.find("\"password\": true"), std::string::npos) << r.err;
  EXPECT_EQ(r.out.find("\"categories\": 0,"), std::string::npos) << r.out;
  EXPECT_EQ(Run({"check", Path("Secret.VX"), "--password", "clef"}).code, 0);
}

// --- gen-book and the demo, through the program
// ------------------------------------------------------------

TEST_F(CliTest, TheProgramGeneratesTheSameBookForTheSameSeed) {
  // The same seed and operation count must give the same book whichever folder it is written to.
  TRun r = Program("gen-book A.VX --operations 1500 --seed 9");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("1500 opérations"), std::string::npos);
  std::filesystem::create_directories(Path("b"));
  r = Program("gen-book b/A.VX --operations 1500 --seed 9");
  ASSERT_EQ(r.code, 0) << r.err;
  // The backup path differs ("/A.SAV.VX" and "/b/A.SAV.VX"): compare after it.
  EXPECT_TRUE(Bytes(Path("A.VX")).substr(370) == Bytes(Path("b/A.VX")).substr(370));
  r = Program("info A.VX --json");
  EXPECT_EQ(r.code, 0);
  EXPECT_NE(r.out.find("\"operations\": 1500"), std::string::npos);
  // gen-book refuses to overwrite an existing book (exit 1), and ops on an unknown account name is
  // a usage error (exit 2).
  r = Program("gen-book A.VX --operations 10");
  EXPECT_EQ(r.code, 1);
  r = Program("ops A.VX Inconnu");
  EXPECT_EQ(r.code, 2);
}

TEST_F(CliTest, TheHeadlessDemoMakesItsBookOnceAndShowsIt) {
  // --path-only creates the demo book if needed and prints only its path.
  TRun r = Program("demo --path-only");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, Path("Demo.VX") + "\n");
  const std::string made = Bytes(Path("Demo.VX"));
  r = Program("demo");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("Compte chèques"), std::string::npos);
  EXPECT_NE(r.out.find("Dernières opérations du compte « Compte chèques »"), std::string::npos);
  EXPECT_NE(r.out.find("Solde du compte : "), std::string::npos);
  // The second run only shows the book: its bytes are unchanged and no working copy is left.
  EXPECT_TRUE(Bytes(Path("Demo.VX")) == made);
  EXPECT_FALSE(std::filesystem::exists(Path("Demo.$VX")));
}

}  // namespace
}  // namespace ledgora::cli
