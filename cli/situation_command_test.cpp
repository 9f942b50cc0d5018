// ledgora-cli situation: the table printed, its changes, and bad input.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "cli/book_session.h"
#include "cli/cli_commands.h"
#include "cli/test_cli_env.h"
#include "platform/configuration.h"
#include "platform/scripted_user_port.h"
#include "storage/situation_account_record.h"
#include "storage/situation_value_record.h"

namespace ledgora::cli {
namespace {

using TSituationRun = testing::TRun;

// Each test starts from a fresh home holding one book with a bookkeeping account "Courant", opened
// at 100,00, and two situation accounts that have balances on 1 January 2026.
class SituationCliTest : public testing::TCliHomeTest {
 protected:
  SituationCliTest() : TCliHomeTest("2026-03-15") {}
  void SetUp() override {
    TCliHomeTest::SetUp();
    book_ = home_ + "/Livre.VX";
    // The book and its account are made through the command line itself; the retrieve test later
    // expects the 100,00 given here as --initial.
    ASSERT_EQ(Run({"new", book_}).code, 0);
    ASSERT_EQ(Run({"add-account", book_, "--name", "Courant", "--type", "0", "--initial", "100,00",
                   "--bank", "30002", "--branch", "00550", "--number", "00000000123"})
                  .code,
              0);
    // Two situation accounts: the current account and a loan elsewhere.
    TScriptedUserPort port;
    // The situation accounts and their values are written straight into the book through a session
    // and saved by Finish(true) below.
    TBookSession session(book_, port);
    TDatabase& db = session.Book();
    auto current = std::make_unique<TSituationAccountRecord>();
    // The name joins EUR with the bank, branch and number given to add-account; retrieving the
    // book's balance for this account later yields 100,00.
    current->name = "EUR300020055000000000123";
    current->agency = "Agence";
    current->label = "Courant";
    current->type = kSituationCurrent;
    // The returned ids tie each value record to its account.
    const std::uint32_t id = db.AddSituationAccount(std::move(current)).id;
    auto loan = std::make_unique<TSituationAccountRecord>();
    loan->name = "USD999";
    loan->agency = "Banque US";
    loan->label = "Prêt";
    loan->type = kSituationLoan;
    loan->currency = "USD";
    const std::uint32_t loan_id = db.AddSituationAccount(std::move(loan)).id;
    auto v = std::make_unique<TSituationValueRecord>();
    v->situation_account = id;
    v->date = KDate(1, 1, 2026);
    v->amount = 80;
    db.AddSituationValue(std::move(v));
    auto l = std::make_unique<TSituationValueRecord>();
    l->situation_account = loan_id;
    l->date = KDate(1, 1, 2026);
    l->amount = -110;
    // At this rate -110 USD counts as -100 EUR; the current account's value of 80 sets no rate.
    l->rate = 1.1;
    db.AddSituationValue(std::move(l));
    session.Finish(true);
  }
  // Runs the command line in this process and returns the exit code with the captured output and
  // error streams.
  TSituationRun Run(std::vector<std::string> args) { return testing::RunInProcess(args); }
  std::string book_;
};

TEST_F(SituationCliTest, PrintsTheRowsInOrderAsTextAndJson) {
  TSituationRun r = Run({"situation", book_});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("Situation financière en EUR"), std::string::npos);
  EXPECT_NE(r.out.find("01/01/2026"), std::string::npos);
  EXPECT_NE(r.out.find("Total Général"), std::string::npos);
  EXPECT_NE(r.out.find("-20,00"), std::string::npos);  // 80 and -110 USD at 1.1

  // In francs at the fixed 6.55957 per euro, 80 EUR gives 524.77, -100 EUR gives -655.96 and the
  // grand total -131.19. Grouped by type, the deposits caption appears with no account under it,
  // and the grand total carries group 0.
  r = Run({"situation", book_, "--by", "type", "--currency", "FRF", "--json"});
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string expected =
      "[\n"
      "  {\"kind\": \"caption\", \"caption\": \"Comptes courants\", \"group\": 1, \"cells\": "
      "[{\"date\": \"2026-01-01\", \"amount\": null}]},\n"
      "  {\"kind\": \"account\", \"caption\": \"Courant\", \"group\": 1, \"account\": "
      "\"EUR300020055000000000123\", \"currency\": \"EUR\", \"cells\": [{\"date\": \"2026-01-01\", "
      "\"amount\": 524.77}]},\n"
      "  {\"kind\": \"total\", \"caption\": \"Total\", \"group\": 1, \"cells\": [{\"date\": "
      "\"2026-01-01\", \"amount\": 524.77}]},\n"
      "  {\"kind\": \"caption\", \"caption\": \"Emprunts\", \"group\": 2, \"cells\": [{\"date\": "
      "\"2026-01-01\", \"amount\": null}]},\n"
      "  {\"kind\": \"account\", \"caption\": \"Prêt\", \"group\": 2, \"account\": \"USD999\", "
      "\"currency\": \"USD\", \"cells\": [{\"date\": \"2026-01-01\", \"amount\": -655.96}]},\n"
      "  {\"kind\": \"total\", \"caption\": \"Total\", \"group\": 2, \"cells\": [{\"date\": "
      "\"2026-01-01\", \"amount\": -655.96}]},\n"
      "  {\"kind\": \"caption\", \"caption\": \"Dépôts\", \"group\": 3, \"cells\": [{\"date\": "
      "\"2026-01-01\", \"amount\": null}]},\n"
      "  {\"kind\": \"grand-total\", \"caption\": \"Total Général\", \"group\": 0, \"cells\": "
      "[{\"date\": \"2026-01-01\", \"amount\": -131.19}]}\n"
      "]\n";
  // The whole output is compared, so any change of order, field or rounding fails here.
  EXPECT_EQ(r.out, expected);
}

TEST_F(SituationCliTest, ChangesGoThroughTheRulesAndTheirAnswers) {
  // A bad rate is refused with its message; nothing is stored.
  TSituationRun r = Run({"situation", book_, "set", "Prêt", "2026-02-01", "-50", "--rate", "0"});
  // The rate 0 gets past NumberArgument and is refused only when the balance is set, so this is
  // exit 1, not a usage error.
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("Le taux de change doit être un nombre positif."), std::string::npos);
  // The account is named by its name this time; "1,1" is read as 1.1, so -55 USD prints as -50,00.
  r = Run({"situation", book_, "set", "USD999", "2026-02-01", "-55", "--rate", "1,1"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("01/02/2026"), std::string::npos);
  EXPECT_NE(r.out.find("-50,00"), std::string::npos);

  // Retrieval: --no keeps the table, --yes stores the book's balance.
  r = Run({"situation", book_, "retrieve", "Courant", "01/01/2026", "--no"});
  // --no answers the question, so the retrieval is refused with exit 1, and the message sets the
  // book's 100,00 against the stored 80,00.
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("Le solde récupéré est de 100,00 EUR, l'ancien solde est de 80,00 EUR."),
            std::string::npos)
      << r.err;
  r = Run({"situation", book_, "retrieve", "Courant", "01/01/2026", "--yes", "--json"});
  ASSERT_EQ(r.code, 0) << r.err;
  // --yes stores the book's balance, which now shows in the JSON cell.
  EXPECT_NE(r.out.find("\"amount\": 100.00"), std::string::npos);

  // A column that exists; a prefilled one keeps the book's balances.
  r = Run({"situation", book_, "add-column", "2026-01-01"});
  // A column for a date already in the table is refused with exit 1.
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("Cette colonne existe déjà !"), std::string::npos);
  r = Run({"situation", book_, "add-column", "2026-03-01", "--prefill"});
  ASSERT_EQ(r.code, 0) << r.err;
  r = Run({"situation", book_, "--json"});
  // The prefilled column holds the book balance of the current account, 100.00.
  EXPECT_NE(r.out.find("\"date\": \"2026-03-01\", \"amount\": 100.00"), std::string::npos) << r.out;
}

TEST_F(SituationCliTest, BadArgumentsAreUsageErrors) {
  // Each case is appended to "situation BOOK" and must fail as a usage error, exit 2, with its
  // message.
  struct TCase {
    std::vector<std::string> args;
    const char* message;
  };
  for (const TCase& c : {
           // All of these fail while parsing: "2026-02-30" is no real date, "12abc" leaves text
           // after the number, "nan" and "inf" are refused for their letters, and a set without an
           // amount has too few positionals.
           TCase{{"--by", "bank"}, "--by vaut agency ou type"},
           TCase{{"--currency", "XYZ"}, "devise inconnue"},
           TCase{{"frob"}, "sous-commande inconnue"},
           TCase{{"add-column", "2026-02-30"}, "date invalide"},
           TCase{{"set", "Prêt", "2026-02-01", "12abc"}, "montant invalide"},
           TCase{{"set", "Prêt", "2026-02-01", "nan"}, "montant invalide"},
           TCase{{"set", "Prêt", "2026-02-01"}, "usage : situation BOOK set"},
           TCase{{"set", "Prêt", "2026-02-01", "1", "--rate", "inf"}, "taux invalide"},
       }) {
    std::vector<std::string> args = {"situation", book_};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const TSituationRun r = Run(args);
    EXPECT_EQ(r.code, 2) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  // An unknown account can only be found missing after the book is opened, so it is a refusal,
  // exit 1, not a usage error.
  const TSituationRun r = Run({"situation", book_, "set", "Inconnu", "2026-02-01", "1"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("aucun compte de la situation"), std::string::npos);
}

}  // namespace
}  // namespace ledgora::cli
