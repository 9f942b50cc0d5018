// The difference finder: the sign rule, each cause in current and card
// accounts, nothing found, and its bounds (the nearest candidates, the
// clock).
#include "operations/difference_finder.h"

#include <gtest/gtest.h>

#include "operations/test_operations_env.h"

namespace ledgora::testing {
namespace {

// One TickEffect case: the account type, the amount and the expected move, the last two in cents.
struct TEffectCase {
  std::uint16_t type;
  std::int64_t amount;
  std::int64_t effect;
};

TEST(TickEffectTest, ACurrentAccountMovesWithTheAmountACardAccountAgainstIt) {
  // The card rows show the sign rule: a purchase of -4210 moves D by +4210 and a refund of 1500 by
  // -1500. Current and deposit accounts move with the amount.
  const TEffectCase cases[] = {
      {kCurrentAccount, -65000, -65000}, {kCurrentAccount, 10000, 10000},
      {kDepositAccount, -500, -500},     {kCardAccount, -4210, 4210},
      {kCardAccount, 1500, -1500},
  };
  for (const TEffectCase& c : cases) {
    EXPECT_EQ(TickEffect(c.type, c.amount), c.effect) << c.type << " " << c.amount;
  }
}

// An operation to create: a dd/mm/yyyy date text, an amount in currency units (which the finder
// turns into cents), a pointing state, and whether kOpEnteredByHand is set.
struct TOp {
  const char* date;
  double amount;
  const char* label;
  std::uint16_t pointing = kNotPointed;
  bool by_hand = false;
};

// tick, untick and focus are compared with the output of Labels, so within a case the labels must
// tell the operations apart.
struct TFinderCase {
  const char* name;
  std::uint16_t type;
  std::vector<TOp> ops;
  std::int64_t difference;  // cents
  // The first proposal (kinds: "" for none found).
  const char* kind;
  const char* tick;    // labels, space separated
  const char* untick;  // labels
  const char* focus;
  const char* text;  // "" not checked
};

// Gives readable comparisons and failure messages; "?" is returned for a value outside the
// enumeration.
const char* KindName(TProposalKind k) {
  switch (k) {
    case TProposalKind::MissingTick:
      return "MissingTick";
    case TProposalKind::Duplicate:
      return "Duplicate";
    case TProposalKind::WrongTick:
      return "WrongTick";
    case TProposalKind::WrongSign:
      return "WrongSign";
    case TProposalKind::MissingTicks:
      return "MissingTicks";
    case TProposalKind::Transposition:
      return "Transposition";
  }
  return "?";
}

class FinderTest : public TOperationsTest {
 protected:
  // Operations are added in the order given. That order is the record order, which breaks ties of
  // distance and of twins.
  TAccountRecord& Fill(std::uint16_t type, const std::vector<TOp>& ops) {
    TAccountRecord& a = AddAccount("Compte", type);
    for (const TOp& o : ops) {
      TOperationRecord& op = AddOp(a, o.date, o.amount, o.label, o.pointing);
      op.SetFlag(kOpEnteredByHand, o.by_hand);
    }
    return a;
  }
  // Each id is found by scanning every record. Labels come out in the order of the ids, joined by
  // single spaces, and an id with no record adds nothing.
  std::string Labels(const TAccountRecord& a, const std::vector<std::uint32_t>& ids) {
    std::string out;
    for (std::uint32_t id : ids) {
      for (const TOperationRecord& op : a.Operations().Records<TOperationRecord>()) {
        if (op.id != id) continue;
        if (!out.empty()) out += ' ';
        out += op.label;
      }
    }
    return out;
  }
  // Operations dated after this statement date sort behind all the others.
  const KDate statement_ = KDate(31, 5, 2024);
};

class FinderCaseTest : public FinderTest, public ::testing::WithParamInterface<TFinderCase> {};

// Every case must finish within the default 50 ms budget, and only the first proposal is checked.
TEST_P(FinderCaseTest, ProposesTheLikelyCauseFirst) {
  const TFinderCase& c = GetParam();
  const TAccountRecord& a = Fill(c.type, c.ops);
  const TFinderResult r = FindDifferenceCauses(a, c.difference, statement_);
  EXPECT_FALSE(r.cut_short);
  // An empty kind means that no proposal of any kind is expected.
  if (std::string(c.kind).empty()) {
    EXPECT_TRUE(r.proposals.empty());
    return;
  }
  ASSERT_FALSE(r.proposals.empty());
  // In AfterTheStatementComesLast both operations explain D. APRES comes first in record order,
  // but it is dated after the statement, so AVANT is proposed first.
  const TPointingProposal& p = r.proposals.front();
  EXPECT_STREQ(KindName(p.kind), c.kind);
  EXPECT_EQ(Labels(a, p.tick), c.tick);
  EXPECT_EQ(Labels(a, p.untick), c.untick);
  EXPECT_EQ(Labels(a, {p.focus}), c.focus);
  // A text, when given, checks the French wording and the order in which the operations are named.
  if (std::string(c.text).size()) {
    EXPECT_EQ(p.text, c.text);
  }
}

// In TwoMissingCard, the effects are A +1000, B +2000 and C +700; only B and C reach +2700, and
// they are named in date order with B as the focus. In DuplicateOfAnOperationNotTicked, the ticked
// FNAC PARIS has effect +2000 = D and its twin FNAC is not ticked, so the ticked one goes. In
// TranspositionCard, ACHAT has digits "2100"; swapping the first two gives 1200, a change of -900.
// In NoTwinTooFarApart, dates 11 days apart give no twin, so the result is a WrongTick.
INSTANTIATE_TEST_SUITE_P(
    Causes, FinderCaseTest,
    ::testing::Values(
        // Current account: the book is 650 above the bank, the rent is not ticked.
        TFinderCase{"MissingTickCurrent",
                    kCurrentAccount,
                    {{"12/03/2024", -650, "LOYER"}, {"13/03/2024", 650, "REMBOURSEMENT"}},
                    65000,
                    "MissingTick",
                    "LOYER",
                    "",
                    "LOYER",
                    "L'opération du 12/03/2024 « LOYER » (-650,00) n'est pas cochée."},
        // Card account: a purchase not ticked leaves TD short of the statement.
        TFinderCase{"MissingTickCard",
                    kCardAccount,
                    {{"12/05/2024", -42.1, "ACHAT"}, {"13/05/2024", 42.1, "AVOIR"}},
                    -4210,
                    "MissingTick",
                    "ACHAT",
                    "",
                    "ACHAT",
                    ""},
        TFinderCase{"MissingRefundCard",
                    kCardAccount,
                    {{"12/05/2024", -42.1, "ACHAT"}, {"13/05/2024", 15, "AVOIR"}},
                    1500,
                    "MissingTick",
                    "AVOIR",
                    "",
                    "AVOIR",
                    ""},
        TFinderCase{"TwoMissing",
                    kCurrentAccount,
                    {{"02/05/2024", -10, "A"}, {"03/05/2024", -20, "B"}, {"04/05/2024", -7, "C"}},
                    3000,
                    "MissingTicks",
                    "A B",
                    "",
                    "A",
                    "Les opérations du 02/05/2024 « A » (-10,00) et du 03/05/2024 « B » (-20,00) "
                    "ne sont pas cochées."},
        TFinderCase{"ThreeMissing",
                    kCurrentAccount,
                    {{"02/05/2024", -10, "A"},
                     {"03/05/2024", -20, "B"},
                     {"04/05/2024", -40, "C"},
                     {"05/05/2024", -100, "D"}},
                    7000,
                    "MissingTicks",
                    "A B C",
                    "",
                    "A",
                    "Les opérations du 02/05/2024 « A » (-10,00), du 03/05/2024 « B » (-20,00) et "
                    "du 04/05/2024 « C » (-40,00) ne sont pas cochées."},
        TFinderCase{"TwoMissingCard",
                    kCardAccount,
                    {{"02/05/2024", -10, "A"}, {"03/05/2024", -20, "B"}, {"04/05/2024", -7, "C"}},
                    -2700,
                    "MissingTicks",
                    "B C",
                    "",
                    "B",
                    ""},
        // A credit of 50 typed as a debit: the book is 100 under the bank.
        TFinderCase{"WrongSignCurrent",
                    kCurrentAccount,
                    {{"10/05/2024", -50, "VIREMENT RECU", kTicked}},
                    -10000,
                    "WrongSign",
                    "",
                    "",
                    "VIREMENT RECU",
                    "Le signe de l'opération du 10/05/2024 « VIREMENT RECU » (-50,00) semble "
                    "inversé : le relevé porte 50,00."},
        TFinderCase{"WrongSignCard",
                    kCardAccount,
                    {{"10/05/2024", 50, "AVOIR", kTicked}},
                    -10000,
                    "WrongSign",
                    "",
                    "",
                    "AVOIR",
                    ""},
        // 123,45 typed for 132,45: 9,00 of difference, a multiple of 9.
        TFinderCase{"TranspositionCurrent",
                    kCurrentAccount,
                    {{"10/05/2024", -123.45, "EDF", kTicked}, {"11/05/2024", -60, "GAZ", kTicked}},
                    900,
                    "Transposition",
                    "",
                    "",
                    "EDF",
                    "Deux chiffres de l'opération du 10/05/2024 « EDF » (-123,45) semblent "
                    "intervertis : le relevé porte peut-être -132,45."},
        TFinderCase{"TranspositionCard",
                    kCardAccount,
                    {{"10/05/2024", -21, "ACHAT", kTicked}},
                    900,
                    "Transposition",
                    "",
                    "",
                    "ACHAT",
                    ""},
        // Typed by hand and downloaded, both ticked: the typed one goes.
        TFinderCase{"DuplicateBothTicked",
                    kCurrentAccount,
                    {{"10/05/2024", -20, "PHARMACIE", kTicked, true},
                     {"12/05/2024", -20, "Pharmacie du Centre", kTicked}},
                    -2000,
                    "Duplicate",
                    "",
                    "PHARMACIE",
                    "PHARMACIE",
                    "L'opération du 10/05/2024 « PHARMACIE » (-20,00) est cochée et semble faire "
                    "double emploi avec celle du 12/05/2024 « Pharmacie du Centre » (-20,00)."},
        TFinderCase{"DuplicateOfAnOperationNotTicked",
                    kCardAccount,
                    {{"10/05/2024", -20, "FNAC PARIS", kTicked}, {"09/05/2024", -20, "FNAC"}},
                    2000,
                    "Duplicate",
                    "",
                    "FNAC PARIS",
                    "FNAC PARIS",
                    ""},
        TFinderCase{"NoTwinTooFarApart",
                    kCurrentAccount,
                    {{"01/05/2024", -20, "PHARMACIE", kTicked}, {"12/05/2024", -20, "PHARMACIE"}},
                    -2000,
                    "WrongTick",
                    "",
                    "PHARMACIE",
                    "PHARMACIE",
                    "L'opération du 01/05/2024 « PHARMACIE » (-20,00) est cochée mais ne figure "
                    "peut-être pas sur le relevé."},
        // Pointed operations belong to earlier statements; nothing explains 12,34.
        TFinderCase{"NothingFound",
                    kCurrentAccount,
                    {{"02/05/2024", -10, "A"}, {"03/05/2024", -1234, "B", kPointed}},
                    1234,
                    "",
                    "",
                    "",
                    "",
                    ""},
        // The one before the statement before the one after it.
        TFinderCase{"AfterTheStatementComesLast",
                    kCurrentAccount,
                    {{"02/06/2024", -50, "APRES"}, {"02/04/2024", -50, "AVANT"}},
                    5000,
                    "MissingTick",
                    "AVANT",
                    "",
                    "AVANT",
                    ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The 400 PETITE operations, dated 20/05/2024, are nearer the statement than LOINTAINE of 2020.
// The default 300 candidates therefore hold only PETITE operations, whose -100 effects cannot
// reach -77777 alone, in pairs or in triples. With 1000 candidates LOINTAINE is kept, and its
// effect of -77777 explains D as a single missing tick.
TEST_F(FinderTest, OnlyTheNearestCandidatesAreLookedAt) {
  std::vector<TOp> ops = {{"02/01/2020", -777.77, "LOINTAINE"}};
  for (int i = 0; i < 400; ++i) ops.push_back({"20/05/2024", -1, "PETITE"});
  const TAccountRecord& a = Fill(kCurrentAccount, ops);
  EXPECT_TRUE(FindDifferenceCauses(a, 77777, statement_).proposals.empty());
  TFinderLimits wide;
  wide.max_candidates = 1000;
  const TFinderResult r = FindDifferenceCauses(a, 77777, statement_, wide);
  ASSERT_FALSE(r.proposals.empty());
  EXPECT_EQ(Labels(a, r.proposals.front().tick), "LOINTAINE");
}

TEST_F(FinderTest, TheSearchOfSetsStopsAtTheDeadlineAndProposesAtMostItsShare) {
  std::vector<TOp> ops;
  // Amounts from -1 to -300 give effects from -100 to -30000 cents, all open and all dated the
  // same day.
  for (int i = 0; i < 300; ++i) ops.push_back({"20/05/2024", -1.0 - i, "OP"});
  const TAccountRecord& a = Fill(kCurrentAccount, ops);
  // A clock that moves one millisecond each time it is read.
  auto ticking = [] {
    auto t = std::make_shared<std::chrono::steady_clock::time_point>();
    return [t] { return *t += std::chrono::milliseconds(1); };
  };
  TFinderLimits limits;
  limits.now = ticking();
  // Nothing adds up to a million: the whole search of triples would run.
  TFinderResult r = FindDifferenceCauses(a, 100000000, statement_, limits);
  EXPECT_TRUE(r.cut_short);
  // No pair exists and the triple search is cut, so there is nothing to propose.
  EXPECT_TRUE(r.proposals.empty());
  // A clock that stands still lets it finish.
  limits.now = [] { return std::chrono::steady_clock::time_point(); };
  r = FindDifferenceCauses(a, 100000000, statement_, limits);
  EXPECT_FALSE(r.cut_short);
  // Many pairs explain 450,00 (no operation alone does): three are proposed.
  r = FindDifferenceCauses(a, 45000, statement_, limits);
  EXPECT_EQ(r.proposals.size(), 3u);
  for (const TPointingProposal& p : r.proposals) EXPECT_EQ(p.kind, TProposalKind::MissingTicks);
}

TEST_F(FinderTest, ADifferenceOfZeroHasNoCause) {
  const TAccountRecord& a = Fill(kCurrentAccount, {{"02/05/2024", 0, "NUL"}});
  // Even with an operation of 0 in the account, a zero difference returns before any search.
  EXPECT_TRUE(FindDifferenceCauses(a, 0, statement_).proposals.empty());
}

}  // namespace
}  // namespace ledgora::testing
