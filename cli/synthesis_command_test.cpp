// ledgora-cli synthesis, movements and budget, in process through RunCli.
#include "cli/synthesis_command.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "cli/cli_commands.h"
#include "cli/test_cli_env.h"
#include "platform/clock.h"
#include "platform/configuration.h"

namespace ledgora::cli {
namespace {

using testing::TRun;

// Fixture for the analysis commands: a fresh home with the book Budget.VX, one account "Courant"
// and five operations, with today pinned to 15 June 2025, so every window below is computed from
// that date.
class AnalysisCliTest : public testing::TCliHomeTest {
 protected:
  void SetUp() override {
    TCliHomeTest::SetUp();
    book_ = home_ + "/Budget.VX";
    // A failing ASSERT here stops SetUp, and the test body then does not run on a half-built book.
    ASSERT_EQ(Run({"new", book_, "--template", "0"}).code, 0);
    ASSERT_EQ(Run({"add-account", book_, "--name", "Courant", "--type", "0"}).code, 0);
    // The data is chosen for the window that ends in May 2025: two May supermarket debits making
    // -50, a salary of 2000 in April, a June debit of -99 outside the window, and an uncategorised
    // -7.
    AddOp("2025-05-03", "-45,10", "Alimentation : Supermarché", "HYPER");
    AddOp("2025-05-20", "-4,90", "Alimentation : Supermarché", "EPICERIE");
    AddOp("2025-04-28", "2000", "Salaires : Salaire", "PAIE");
    AddOp("2025-06-01", "-99", "Alimentation : Supermarché", "HORS FENETRE");
    AddOp("2025-05-21", "-7", "", "SANS CATEGORIE");
  }
  // Adds one operation through the command line; --yes answers any question, so a blocked add
  // fails the test instead of waiting.
  void AddOp(const char* date, const char* amount, const char* category, const char* label) {
    std::vector<std::string> args = {"add-op", book_,    "Courant", "--date", date,
                                     "--amount", amount, "--label", label, "--yes"};
    // The category is appended only when it is non-empty, which is how the -7 operation stays
    // without a category.
    if (*category) args.insert(args.end(), {"--category", category});
    const TRun r = Run(args);
    ASSERT_EQ(r.code, 0) << label << ": " << r.err;
  }
  TRun Run(std::vector<std::string> args) { return testing::RunInProcess(args); }
  static bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
  }

  // Built with the fixture, before SetUp runs, so today is already 15/06/2025 for every command
  // run in process.
  platform::TPinnedToday today_{platform::TCalendarDay{15, 6, 2025}};
  std::string book_;
};

// The same table is checked in JSON, then in francs as a deviation, then as budget data with the
// profile's defaults.
TEST_F(AnalysisCliTest, SynthesisPrintsTheTableInItsOrderAndDisplays) {
  // An account added here is not in the synthesis until its flag is set.
  TRun r = Run({"synthesis", book_, "--month", "2025-06", "--json"});
  EXPECT_TRUE(Has(r.err, "aucun compte")) << r.err;
  EXPECT_TRUE(Has(r.out, "\"total\": 0.00"));
  EXPECT_FALSE(Has(r.out, "-50.00"));
  // With --month 2025-06 the twelve columns run from Jun 24 to May 25, so the last slot holds
  // May's -45,10 - 4,90 = -50, and the average over --months 2 is -50 / 2 = -25.
  r = Run({"synthesis", book_, "--month", "2025-06", "--months", "2", "--json", "--all-accounts"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(Has(r.out, "\"title\": \"Répartition par catégorie (EUR)\"")) << r.out;
  EXPECT_TRUE(Has(r.out, "\"headers\": [\"Jun 24\", "));
  EXPECT_TRUE(Has(r.out, "\"months\": 2"));
  EXPECT_TRUE(Has(r.out,
                  "{\"kind\": 5, \"category\": \"Alimentation:Supermarché\", \"debit\": true, "
                  "\"slots\": [0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, "
                  "-50.00], \"total\": -50.00, \"average\": -25.00}"))
      << r.out;
  // The uncategorised operation is reported under "Divers".
  EXPECT_TRUE(Has(r.out, "{\"kind\": 0, \"category\": \"Divers\", \"debit\": false, \"slots\": "
                         "[0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, "
                         "-7.00], \"total\": -7.00"));
  // The total row adds 2000 in April and -50 - 7 = -57 in May, so 1943.
  EXPECT_TRUE(Has(r.out, "\"category\": \"Total\", \"debit\": false, \"slots\": [0.00, 0.00, "
                         "0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 2000.00, -57.00], "
                         "\"total\": 1943.00"));

  // The budget, then the deviation, in francs.
  ASSERT_EQ(Run({"budget", book_, "set", "Alimentation:Supermarché", "300"}).code, 0);
  // The deviation is the budget minus the realised amount, in francs: -327,98 - (-1 967,87) = 1
  // 639,89.
  r = Run({"synthesis", book_, "--month", "2025-06", "--display", "deviation", "--currency",
           "FRF", "--all-accounts"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(Has(r.out, "Ecart au budget (FRF)"));
  EXPECT_TRUE(Has(r.out, "Mai 25"));
  // -50 EUR = -327,98 FRF realised against a budget of -1 967,87 FRF.
  EXPECT_TRUE(Has(r.out, "1 639,89")) << r.out;

  // Without --month the window comes from the profile, and the Jun 24 column is then absent.
  r = Run({"synthesis", book_, "--display", "budget"});
  EXPECT_TRUE(Has(r.out, "Données du budget (EUR)"));
  EXPECT_TRUE(Has(r.out, "-300,00"));
  EXPECT_FALSE(Has(r.out, "Jun 24")) << r.out;
}

// The dates are given in two forms, ISO and dd/mm/yyyy, and both must be accepted.
TEST_F(AnalysisCliTest, MovementsOfACategoryWithTotalAndDescription) {
  TRun r = Run({"movements", book_, "--category", "Alimentation:Supermarché", "--sort", "amount",
                "--from", "2025-05-01", "--to", "31/05/2025", "--all-accounts"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(Has(r.out, "Mouvements liés à la catégorie [Alimentation : Supermarché]")) << r.out;
  EXPECT_TRUE(Has(r.out, "Alimentation : Supermarché - Tous projets"));
  EXPECT_TRUE(Has(r.out, "Entre le 01/05/2025 et le 31/05/2025, tous montants - 2 opérations"));
  EXPECT_TRUE(Has(r.out, "Total : -50,00 EUR"));
  // An ascending sort on amount puts -45,10 before -4,90.
  EXPECT_LT(r.out.find("HYPER"), r.out.find("EPICERIE"));  // amount ascending

  // All five operations are listed: 2000 - 45,10 - 4,90 - 99 - 7 = 1844, and with labels sorted
  // descending "SANS CATEGORIE" comes before "PAIE".
  r = Run({"movements", book_, "--sort", "label", "--desc", "--json", "--all-accounts"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(Has(r.out, "\"description\": \"Toutes dates, tous montants - 5 opérations\""));
  EXPECT_LT(r.out.find("SANS CATEGORIE"), r.out.find("PAIE"));
  EXPECT_TRUE(Has(r.out, "\"total\": 1844.00"));
}

// Exit code 1 marks a refusal and 2 a bad command line; the budget is read back through the
// synthesis each time.
TEST_F(AnalysisCliTest, BudgetCommandsAndTheirRefusals) {
  // A category with sub-categories takes no amount.
  TRun r = Run({"budget", book_, "set", "Alimentation", "10"});
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(Has(r.err, "sous-catégories"));
  // The amount is stored as a debit for month 3, and copying it to month 4 fills the March and
  // April columns, slots 9 and 10 of the window Jun 24 to May 25.
  EXPECT_EQ(Run({"budget", book_, "set", "Alimentation:Boulangerie", "12,50", "--month", "3"}).code,
            0);
  EXPECT_EQ(Run({"budget", book_, "copy", "3", "4"}).code, 0);
  r = Run({"synthesis", book_, "--month", "2025-06", "--display", "budget", "--json"});
  EXPECT_TRUE(Has(r.out, "\"category\": \"Alimentation:Boulangerie\", \"debit\": true, \"slots\": "
                         "[0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, -12.50, -12.50, "
                         "0.00]"))
      << r.out;

  // Answering No refuses with exit code 1 and keeps the budget, which the next line checks before
  // the reset is confirmed.
  r = Run({"budget", book_, "reset", "--no"});
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(Has(Run({"synthesis", book_, "--display", "budget"}).out, "-12,50"));
  EXPECT_EQ(Run({"budget", book_, "reset", "--yes"}).code, 0);
  EXPECT_FALSE(Has(Run({"synthesis", book_, "--display", "budget"}).out, "-12,50"));

  // Auto fills each month's budget from that month's operations, so June 2025's -99 lands in the
  // June column and May's -50 in the last one.
  EXPECT_EQ(Run({"budget", book_, "auto", "--yes"}).code, 0);
  r = Run({"synthesis", book_, "--month", "2025-06", "--display", "budget", "--json"});
  // May of this year: -50; the other months have no history.
  EXPECT_TRUE(Has(r.out, "\"category\": \"Alimentation:Supermarché\", \"debit\": true, \"slots\": "
                         "[-99.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, "
                         "-50.00]"))
      << r.out;
}

// In order: months outside 1..12, an unknown display, month 13, a code that is not a currency, an
// unknown sort key, --from after --to, an unknown category, an unknown subcommand, a missing or
// non-numeric amount, a copy onto itself, and a copy to month 13.
TEST_F(AnalysisCliTest, BadCommandLinesAreUsageErrors) {
  const std::vector<std::vector<std::string>> cases = {
      {"synthesis", book_, "--months", "13"},
      {"synthesis", book_, "--months", "0"},
      {"synthesis", book_, "--display", "tout"},
      {"synthesis", book_, "--month", "2025-13"},
      {"synthesis", book_, "--currency", "EURO"},
      {"movements", book_, "--sort", "couleur"},
      {"movements", book_, "--from", "2025-06-01", "--to", "2025-05-01"},
      {"movements", book_, "--category", "Inconnue"},
      {"budget", book_, "plus"},
      {"budget", book_, "set", "Alimentation:Boulangerie"},
      {"budget", book_, "set", "Alimentation:Boulangerie", "abc"},
      {"budget", book_, "copy", "3", "3"},
      {"budget", book_, "copy", "3", "13"},
  };
  for (const auto& args : cases) {
    const TRun r = Run(args);
    // The first and last arguments are printed so that a failing case can be told apart from the
    // others.
    EXPECT_EQ(r.code, 2) << args[0] << " " << args.back() << ": " << r.err;
  }
}

}  // namespace
}  // namespace ledgora::cli
