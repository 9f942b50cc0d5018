// ledgora-cli reconcile: the two lists, a reconciliation with its question,
// the proposed match, and bad input.
#include <gtest/gtest.h>

#include "cli/book_session.h"
#include "cli/test_cli_env.h"
#include "platform/scripted_user_port.h"
#include "storage/database.h"

namespace ledgora::cli {
namespace {

// Each test gets a book with an empty account "Vide" and an account "Courant" holding two typed
// operations (entered by hand, not pointed) and two downloaded ones. LOYER mars (-500) and LOYER
// SCI (-500.50) form the proposed pair; Courses (-80) has no proposal even though CB MARCHE is
// also -80.
class ReconcileCliTest : public testing::TCliHomeTest {
 protected:
  void SetUp() override {
    TCliHomeTest::SetUp();
    book_ = home_ + "/Livre.VX";
    ASSERT_EQ(Run({"new", book_}).code, 0);
    ASSERT_EQ(Run({"add-account", book_, "--name", "Courant", "--type", "0"}).code, 0);
    ASSERT_EQ(Run({"add-account", book_, "--name", "Vide", "--type", "0"}).code, 0);
    TScriptedUserPort port;
    // The operations are written straight into the book through a session, which is how two of
    // them can be marked downloaded.
    TBookSession session(book_, port);
    TDatabase& db = session.Book();
    TAccountRecord& account = *FindAccount(db, "Courant");
    const auto add = [&](const char* date, double amount, const char* label, bool typed) {
      auto op = std::make_unique<TOperationRecord>();
      op->date = KDate::FromText(date, KD_STANDARD);
      op->amount = amount;
      op->label = label;
      // A typed operation is not pointed and carries the entered-by-hand flag; a downloaded one
      // has the downloaded state and the flag cleared.
      op->pointing = typed ? kNotPointed : kDownloaded;
      op->SetFlag(kOpEnteredByHand, typed);
      return db.AddOperation(account, std::move(op)).id;
    };
    loyer_ = add("01/03/2026", -500, "LOYER mars", true);
    courses_ = add("03/03/2026", -80, "Courses", true);
    dl_loyer_ = add("02/03/2026", -500.5, "LOYER SCI", false);
    dl_cb_ = add("04/03/2026", -80, "CB MARCHE", false);
    // Finish(true) saves the book, so the command runs that follow see these operations.
    session.Finish(true);
  }
  static TAccountRecord* FindAccount(TDatabase& db, const std::string& name) {
    for (TAccountRecord& a : db.Accounts().Records<TAccountRecord>()) {
      if (a.name == name) return &a;
    }
    return nullptr;
  }
  // The labels and pointing states of the account, as stored.
  std::string Stored() {
    TScriptedUserPort port;
    TBookSession session(book_, port);
    std::string out;
    for (TOperationRecord& op :
         FindAccount(session.Book(), "Courant")->Operations().Records<TOperationRecord>()) {
      out += op.label + (op.pointing == kDownloaded ? "(T)" : "") + ";";
    }
    session.Finish(false);
    return out;
  }
  testing::TRun Run(std::vector<std::string> args) { return testing::RunInProcess(args); }
  std::string Id(std::uint32_t id) { return std::to_string(id); }

  std::string book_;
  std::uint32_t loyer_ = 0, courses_ = 0, dl_loyer_ = 0, dl_cb_ = 0;
};

// The text form is checked only for its headings and the -500,50 amount; the JSON form is compared
// whole, including the null proposal for Courses. Listing leaves the stored book as it was.
TEST_F(ReconcileCliTest, ListsBothListsWithTheProposedMatch) {
  testing::TRun r = Run({"reconcile", book_, "Courant"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("Opérations saisies :"), std::string::npos);
  EXPECT_NE(r.out.find("Opérations téléchargées :"), std::string::npos);
  EXPECT_NE(r.out.find("-500,50"), std::string::npos);

  r = Run({"reconcile", book_, "Courant", "--json"});
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string expected =
      "{\"typed\": [\n"
      "  {\"id\": " +
      Id(loyer_) +
      ", \"date\": \"2026-03-01\", \"label\": \"LOYER mars\", "
      "\"category\": \"Divers\", \"amount\": -500.00, \"proposed\": " +
      Id(dl_loyer_) +
      "},\n"
      "  {\"id\": " +
      Id(courses_) +
      ", \"date\": \"2026-03-03\", \"label\": \"Courses\", "
      "\"category\": \"Divers\", \"amount\": -80.00, \"proposed\": null}\n"
      "],\n"
      "\"downloaded\": [\n"
      "  {\"id\": " +
      Id(dl_loyer_) +
      ", \"date\": \"2026-03-02\", \"label\": \"LOYER SCI\", "
      "\"category\": \"Divers\", \"amount\": -500.50},\n"
      "  {\"id\": " +
      Id(dl_cb_) +
      ", \"date\": \"2026-03-04\", \"label\": \"CB MARCHE\", "
      "\"category\": \"Divers\", \"amount\": -80.00}\n"
      "]}\n";
  EXPECT_EQ(r.out, expected);
  EXPECT_EQ(Stored(), "LOYER mars;LOYER SCI(T);Courses;CB MARCHE(T);");
}

// The totals differ by 0.50 (-500.00 against -500.50), so the rule asks a question. --no and a
// missing answer both exit 1 with nothing stored; --yes deletes LOYER mars and LOYER SCI loses its
// downloaded mark.
TEST_F(ReconcileCliTest, ReconcilesWithTheAnswerGiven) {
  // The proposed match, and totals 0.50 apart: --no stops, --yes merges.
  testing::TRun r = Run({"reconcile", book_, "Courant", "--typed", Id(loyer_), "--no"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("Opération(s) saisie(s) : -500,00 EUR\nOpération(s) téléchargée(s) : "
                       "-500,50 EUR"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(Stored(), "LOYER mars;LOYER SCI(T);Courses;CB MARCHE(T);");
  // Without an answer and without a terminal nothing changes either.
  r = Run({"reconcile", book_, "Courant", "--typed", Id(loyer_)});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(Stored(), "LOYER mars;LOYER SCI(T);Courses;CB MARCHE(T);");

  r = Run({"reconcile", book_, "Courant", "--typed", Id(loyer_), "--yes"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(Stored(), "LOYER SCI;Courses;CB MARCHE(T);");
  EXPECT_EQ(r.out.find("LOYER"), std::string::npos);  // the lists left

  // A "#"-prefixed identifier is accepted. The totals are both -80, so no answer is needed; this
  // last pair ends the reconciliation, and a new listing is refused with exit 1.
  r = Run(
      {"reconcile", book_, "Courant", "--typed", "#" + Id(courses_), "--downloaded", Id(dl_cb_)});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.err.find("Le rapprochement des données de ce compte est maintenant terminé."),
            std::string::npos);
  EXPECT_EQ(Stored(), "LOYER SCI;CB MARCHE;");
  r = Run({"reconcile", book_, "Courant"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("Le compte ne comporte pas d'opérations devant faire l'objet d'un "
                       "rapprochement."),
            std::string::npos);
}

// Every case must fail with its exit code and message. SCOPED_TRACE names the value after the
// first option, and the final comparison with the initial state shows that no run changed the
// book.
TEST_F(ReconcileCliTest, BadInputChangesNothing) {
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* err;
  };
  const std::vector<Case> cases = {
      {{"--typed", Id(dl_cb_), "--downloaded", Id(dl_loyer_)}, 2, "n'est pas une opération saisie"},
      {{"--typed", Id(loyer_), "--downloaded", Id(courses_)},
       2,
       "n'est pas une opération téléchargée"},
      {{"--typed", "12,,13"}, 2, "identifiants"},
      {{"--typed", "abc"}, 2, "identifiants"},
      {{"--typed", "99999999999"}, 2, "identifiants"},
      {{"--downloaded", Id(dl_cb_)}, 2, "--downloaded va avec --typed"},
      {{"--typed", Id(courses_)}, 1, "aucune opération téléchargée n'est proposée"},
      {{"--typed", Id(loyer_) + "," + Id(courses_)}, 1, "plusieurs opérations saisies"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"reconcile", book_, "Courant"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const testing::TRun r = Run(args);
    SCOPED_TRACE(c.args[1]);
    EXPECT_EQ(r.code, c.code) << r.err;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
  }
  const testing::TRun empty = Run({"reconcile", book_, "Vide"});
  EXPECT_EQ(empty.code, 1);
  EXPECT_NE(empty.err.find("Le compte ne comporte pas"), std::string::npos);
  // An unknown account exits 2, as a usage error.
  EXPECT_EQ(Run({"reconcile", book_, "Inconnu"}).code, 2);
  EXPECT_EQ(Stored(), "LOYER mars;LOYER SCI(T);Courses;CB MARCHE(T);");
}

}  // namespace
}  // namespace ledgora::cli
