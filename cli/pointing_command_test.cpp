// ledgora-cli point, in process through RunCli: a pointing left in
// progress and resumed, its causes, "&Terminer" and "A&journer" answered
// from the command line, a card account's statement, the refusals.
#include "cli/pointing_command.h"

#include <gtest/gtest.h>

#include <regex>

#include "cli/test_cli_env.h"
#include "platform/clock.h"

namespace ledgora::cli {
namespace {

using testing::TRun;

// Each test gets a fresh book whose current account "Courant" opens at 1000 and holds three May
// 2024 operations: LOYER -650, SALAIRE +1800, CHEQUE -40.
class PointCliTest : public testing::TCliHomeTest {
 protected:
  void SetUp() override {
    // The base SetUp runs first so that home_ is set before the book path is built from it.
    TCliHomeTest::SetUp();
    book_ = home_ + "/Pointage.VX";
    ASSERT_EQ(Run({"new", book_}).code, 0);
    ASSERT_EQ(
        Run({"add-account", book_, "--name", "Courant", "--type", "0", "--initial", "1000"}).code,
        0);
    // AddOp passes --yes so that any confirmation add-op asks is answered without a terminal.
    AddOp("Courant", "2024-05-02", "-650", "LOYER");
    AddOp("Courant", "2024-05-03", "1800", "SALAIRE");
    AddOp("Courant", "2024-05-04", "-40", "CHEQUE");
  }
  void AddOp(const char* account, const char* date, const char* amount, const char* label) {
    const TRun r = Run(
        {"add-op", book_, account, "--date", date, "--amount", amount, "--label", label, "--yes"});
    ASSERT_EQ(r.code, 0) << label << ": " << r.err;
  }
  TRun Run(std::vector<std::string> args) { return testing::RunInProcess(args); }
  // The identifier and the pointing state of an operation, from "ops --json".
  std::string Field(const char* account, const std::string& label, const char* field) {
    const TRun r = Run({"ops", book_, account, "--json"});
    const std::regex row("\\{\"id\": (\\d+), [^\\n]*\"label\": \"" + label +
                         "\"[^\\n]*\"pointing\": \"(\\w+)\"");
    std::smatch m;
    // "?" stands for no matching row, so a failed lookup shows up as a failed comparison, or as a
    // refused identifier when passed to --tick.
    if (!std::regex_search(r.out, m, row)) return "?";
    return std::string(field) == "id" ? m[1].str() : m[2].str();
  }
  std::string Id(const std::string& label, const char* account = "Courant") {
    return Field(account, label, "id");
  }
  std::string State(const std::string& label, const char* account = "Courant") {
    return Field(account, label, "pointing");
  }
  static bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
  }

  platform::TPinnedToday today_{platform::TCalendarDay{15, 6, 2024}};
  std::string book_;
};

// With LOYER alone ticked, 1000 - 650 = 350 against a closing of 2150 gives a difference of -1800,
// exactly the unticked SALAIRE, which is listed as the first cause with the --tick to give.
TEST_F(PointCliTest, APointingLeftInProgressShowsItsCausesAndResumes) {
  TRun r = Run({"point", book_, "Courant", "--date", "2024-05-31", "--closing", "2150", "--tick",
                Id("LOYER")});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(std::regex_search(r.out, std::regex("Débits cochés \\(TD\\) +650,00"))) << r.out;
  EXPECT_TRUE(std::regex_search(r.out, std::regex("Ecart +-1 800,00"))) << r.out;
  EXPECT_TRUE(Has(r.out,
                  "1. L'opération du 03/05/2024 « SALAIRE » (1 800,00) n'est pas cochée.  "
                  "[--tick " +
                      Id("SALAIRE") + "]"))
      << r.out;
  EXPECT_TRUE(Has(r.out, "Pointage en cours."));
  EXPECT_EQ(State("LOYER"), "ticked");

  // Resumed with the stored statement: only the tick is given.
  r = Run({"point", book_, "Courant", "--tick", Id("SALAIRE"), "--json"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(Has(r.err, "Vous aviez précédemment décidé d'ajourner le pointage de ce compte."));
  EXPECT_TRUE(Has(r.out,
                  "\"statement_date\": \"2024-05-31\", \"opening\": 1000.00, \"closing\": "
                  "2150.00, \"td\": 650.00, \"tc\": 1800.00, \"difference\": 0.00, "
                  "\"balanced\": true, \"state\": \"en cours\", \"proposals\": []"))
      << r.out;

  // Finishing at a zero difference turns the ticked operations into pointed ones; the unticked
  // CHEQUE stays not pointed.
  r = Run({"point", book_, "Courant", "--finish"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(Has(r.err, "Le compte \"Courant\" a été pointé.")) << r.err;
  EXPECT_TRUE(Has(r.out, "Pointage terminé."));
  EXPECT_EQ(State("LOYER"), "pointed");
  EXPECT_EQ(State("SALAIRE"), "pointed");
  EXPECT_EQ(State("CHEQUE"), "not_pointed");
  // The next statement starts from this one's closing balance, a month on.
  r = Run({"point", book_, "Courant", "--closing", "2110", "--tick", Id("CHEQUE"), "--json"});
  EXPECT_TRUE(Has(r.out, "\"statement_date\": \"2024-06-30\", \"opening\": 2150.00")) << r.out;
  EXPECT_TRUE(Has(r.out, "\"balanced\": true"));
}

// Against a closing of 300, 1000 - 650 = 350 leaves a difference of 50, so --finish asks a
// question. --no refuses and keeps the pointing in progress; --yes still exits 1, but with the
// pointing postponed. --postpone needs --yes to succeed. In every case LOYER stays ticked.
TEST_F(PointCliTest, FinishWithADifferenceIsAnsweredFromTheCommandLine) {
  const std::vector<std::string> base = {"point",     book_, "Courant", "--date",   "31/05/2024",
                                         "--closing", "300", "--tick",  Id("LOYER")};
  // Each call rebuilds its arguments from base, so every run restates the same statement and tick.
  auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> args = base;
    args.insert(args.end(), more.begin(), more.end());
    return Run(args);
  };
  TRun r = with({"--finish", "--no"});
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(Has(r.err, "L'écart est différent de 0.")) << r.err;
  EXPECT_TRUE(Has(r.out, "Pointage en cours."));
  EXPECT_EQ(State("LOYER"), "ticked");
  r = with({"--finish", "--yes"});
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(Has(r.out, "Pointage ajourné."));
  EXPECT_EQ(State("LOYER"), "ticked");
  r = with({"--postpone", "--no"});
  EXPECT_EQ(r.code, 1);
  r = with({"--postpone", "--yes"});
  EXPECT_EQ(r.code, 0);
  EXPECT_TRUE(Has(r.err, "Vous pourrez le reprendre en l'état plus tard.")) << r.err;
  EXPECT_EQ(State("LOYER"), "ticked");
}

// The card account is linked to Courant; its two purchases, 100 and 23,45, add up to the closing
// of 123.45. Finishing asks whether to create the card statement operation, and --yes creates it
// in Courant as a card_statement of -123.45, not yet pointed.
TEST_F(PointCliTest, ACardStatementReachesTheCurrentAccount) {
  ASSERT_EQ(
      Run({"add-account", book_, "--name", "Visa", "--type", "1", "--linked", "Courant"}).code, 0);
  AddOp("Visa", "2024-05-10", "-100", "ACHAT 1");
  AddOp("Visa", "2024-05-12", "-23,45", "ACHAT 2");
  const TRun r =
      Run({"point", book_, "Visa", "--date", "2024-05-31", "--closing", "123.45", "--tick",
           Id("ACHAT 1", "Visa") + "," + Id("ACHAT 2", "Visa"), "--finish", "--yes"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(Has(r.err, "Désirez-vous créer l'opération Relevé-Carte")) << r.err;
  EXPECT_EQ(State("RELEVE CARTE Visa"), "not_pointed");
  const TRun ops = Run({"ops", book_, "Courant", "--json"});
  EXPECT_TRUE(Has(ops.out, "\"label\": \"RELEVE CARTE Visa\"")) << ops.out;
  EXPECT_TRUE(Has(ops.out, "\"kind\": \"card_statement\", \"amount\": -123.45"));
}

// Three command-line errors exit 2; a missing closing with no stored statement and an impossible
// date exit 1. Afterwards LOYER is still not pointed, so none of the runs changed it.
TEST_F(PointCliTest, RefusalsChangeNothing) {
  struct TCase {
    std::vector<std::string> args;
    int code;
    const char* err;
  };
  const std::string loyer = Id("LOYER");
  const TCase cases[] = {
      {{"--closing", "10", "--tick", "999"}, 2, "aucune opération 999"},
      {{"--closing", "10", "--tick", "12x"}, 2, "--tick attend des identifiants"},
      {{"--closing", "10", "--finish", "--postpone"}, 2, "s'excluent"},
      {{"--tick", loyer}, 1, "Saisissez le solde de votre relevé."},
      {{"--closing", "10", "--date", "2024-02-31", "--tick", loyer}, 1, "Date non valide"},
  };
  for (const TCase& c : cases) {
    std::vector<std::string> args = {"point", book_, "Courant"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const TRun r = Run(args);
    EXPECT_EQ(r.code, c.code) << c.err;
    EXPECT_TRUE(Has(r.err, c.err)) << r.err;
  }
  EXPECT_EQ(State("LOYER"), "not_pointed");
  // An operation of an earlier statement is not ticked again.
  ASSERT_EQ(Run({"point", book_, "Courant", "--closing", "350", "--tick", loyer, "--finish"}).code,
            0);
  const TRun r = Run({"point", book_, "Courant", "--closing", "10", "--tick", loyer});
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(Has(r.err, "déjà pointée")) << r.err;
}

TEST_F(PointCliTest, HelpNamesTheOptions) {
  const TRun r = Run({"point", "--help"});
  EXPECT_EQ(r.code, 0);
  for (const char* part :
       {"--tick", "--untick", "--finish", "--postpone", "--closing", "en cours"}) {
    EXPECT_TRUE(Has(r.out, part)) << part;
  }
}

}  // namespace
}  // namespace ledgora::cli
