// ledgora-cli periodic, and the occurrences every command creates when it
// opens the book: answered by --yes / --no, refused without an answer.
#include <gtest/gtest.h>

#include <regex>

#include "cli/test_cli_env.h"
#include "platform/clock.h"

namespace ledgora::cli {
namespace {

using testing::RunInProcess;
using testing::TRun;

// Each test starts from a fresh book holding account "Courant" and one operation, LOYER of -650
// dated 31/01/2026, with today pinned by today_.
class PeriodicCliTest : public testing::TCliHomeTest {
 protected:
  void SetUp() override {
    TCliHomeTest::SetUp();
    book_ = home_ + "/Livre.VX";
    ASSERT_EQ(RunInProcess({"new", book_}).code, 0);
    ASSERT_EQ(RunInProcess({"add-account", book_, "--name", "Courant", "--type", "0"}).code, 0);
    const TRun added = RunInProcess({"add-op", book_, "Courant", "--date", "31/01/2026", "--amount",
                                     "-650", "--label", "LOYER"});
    ASSERT_EQ(added.code, 0) << added.err;
    std::smatch m;
    // The operation's id is taken from add-op's text output, "identifiant N", and passed to the
    // commands as typed.
    ASSERT_TRUE(std::regex_search(added.out, m, std::regex("identifiant ([0-9]+)")));
    id_ = m[1];
  }
  // Counts occurrences of label in the output; the search restarts one character after each hit.
  int Count(const std::string& ops_output, const std::string& label) {
    int n = 0;
    for (std::size_t at = ops_output.find(label); at != std::string::npos;
         at = ops_output.find(label, at + 1)) {
      ++n;
    }
    return n;
  }

  // Pins today at 05/02/2026 for the commands run in the test; a test body pins a later day over
  // it.
  platform::TPinnedToday today_{platform::TCalendarDay{5, 2, 2026}};
  std::string book_;
  std::string id_;
};

// Traces one chain. Monthly from 31/01 gives 28/02; custom every 2 weeks gives 14/02, which is
// 31/01 plus 14 days; "Mensuelle" restores monthly through its list name.
TEST_F(PeriodicCliTest, SetsAChainThatTheNextOpeningsFollow) {
  TRun r = RunInProcess({"periodic", book_, id_, "monthly"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("« LOYER »"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(": Mensuelle, prochaine le 28/02/2026."), std::string::npos) << r.out;

  r = RunInProcess({"periodic", book_, id_, "custom", "--every", "2", "--unit", "weeks", "--json"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("\"frequency\": 8"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"every\": 2"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"next\": \"2026-02-14\""), std::string::npos) << r.out;
  r = RunInProcess({"periodic", book_, id_, "Mensuelle"});
  ASSERT_EQ(r.code, 0) << r.err;

  // Six weeks later: 28/02 is due (31/03 is not, even with five days ahead).
  platform::TPinnedToday later{platform::TCalendarDay{15, 3, 2026}};
  // No answer and no terminal: the command is refused, nothing is kept.
  r = RunInProcess({"ops", book_, "Courant"});
  // With no --yes or --no, the occurrence question has no answer and the command exits with 1.
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("Désirez-vous créer l'opération périodique suivante ?"), std::string::npos)
      << r.err;
  r = RunInProcess({"ops", book_, "Courant", "--no"});
  ASSERT_EQ(r.code, 0) << r.err;
  // --no keeps only the model operation; the next opening proposes the occurrence again.
  EXPECT_EQ(Count(r.out, "LOYER"), 1) << r.out;
  // Proposed again at the next opening; --yes creates it, once.
  r = RunInProcess({"ops", book_, "Courant", "--yes"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(Count(r.out, "LOYER"), 2) << r.out;
  EXPECT_NE(r.out.find("28/02/2026"), std::string::npos) << r.out;
  r = RunInProcess({"ops", book_, "Courant"});
  ASSERT_EQ(r.code, 0) << r.err;
  // A third opening adds nothing, because the 28/02 occurrence exists and 31/03 is not yet due.
  EXPECT_EQ(Count(r.out, "LOYER"), 2) << r.out;

  // "unique" ends the chain where it stands.
  r = RunInProcess({"periodic", book_, id_, "unique"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find(": Unique."), std::string::npos) << r.out;
}

// Each case must fail with its own code and message; afterwards ops --json still shows the
// operation as not periodic, so none of the cases changed it.
TEST_F(PeriodicCliTest, BadCommandLinesChangeNothing) {
  struct TCase {
    std::vector<std::string> args;
    int code;
    const char* says;
  };
  const std::vector<TCase> cases = {
      {{"periodic", book_, id_, "fortnightly"}, 2, "périodicité inconnue"},
      {{"periodic", book_, id_, "custom"}, 2, "custom demande --every N et --unit"},
      {{"periodic", book_, id_, "custom", "--every", "366", "--unit", "days"}, 2, "de 0 à 365"},
      {{"periodic", book_, id_, "custom", "--every", "2", "--unit", "hours"}, 2, "--unit vaut"},
      {{"periodic", book_, id_, "monthly", "--every", "2"}, 2, "ne vont qu'avec custom"},
      {{"periodic", book_, "abc", "monthly"}, 2, "OP-ID attend"},
      {{"periodic", book_, "999", "monthly"}, 2, "aucune opération n'a l'identifiant 999"},
  };
  for (const TCase& c : cases) {
    const TRun r = RunInProcess(c.args);
    // args[3] holds the frequency argument and tells the cases apart in the failure message.
    EXPECT_EQ(r.code, c.code) << c.args[3];
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
  const TRun r = RunInProcess({"ops", book_, "Courant", "--json"});
  EXPECT_NE(r.out.find("\"periodic\": false"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace ledgora::cli
