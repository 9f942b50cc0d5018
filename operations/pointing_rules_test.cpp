// Pointing an account against a statement: the dialog's fields, the
// statement stored, the sums following the ticks of the list, "&Terminer"
// and its tolerance, the card statement, "A&journer" and the resumption,
// each checked against the book reopened from its working copy.
#include "operations/pointing_rules.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

#include "foundation/amount.h"
#include "operations/card_statement_questions.h"
#include "operations/operation_commands.h"
#include "operations/pointing_run.h"
#include "operations/test_operations_env.h"
#include "operations/undo_slot.h"
#include "platform/configuration.h"

namespace ledgora::testing {
namespace {

// Base fixture for the pointing tests. SetUp writes 0 to the "Setup"/"Filter" profile entry before
// each test.
class PointingTest : public TOperationsTest {
 protected:
  void SetUp() override {
    TOperationsTest::SetUp();
    platform::ProfileWriteInt("Setup", "Filter", 0);
  }
  // The statement as the dialog's OK stores it.
  void State(TAccountRecord& account, const char* date, const char* closing,
             const char* opening = "") {
    // The arguments are passed as {date, opening, closing}, the order of TStatementInput, while
    // State takes the closing balance before the opening one.
    ASSERT_TRUE(ApplyStatement(*db_, account, {date, opening, closing}));
  }
  // Searches the live account, not a reopened book. It returns the first operation with that label
  // and throws when there is none.
  TOperationRecord& Op(TAccountRecord& account, const std::string& label) {
    for (TOperationRecord& op : account.Operations().Records<TOperationRecord>()) {
      if (op.label == label) return op;
    }
    throw std::runtime_error("no operation " + label);
  }
  std::uint16_t StateOf(const TReopened& book, const std::string& account,
                        const std::string& label) {
    // Reads the pointing state from the reopened book, so the check covers what was saved.
    return book.Op(account, label).pointing;
  }
};

// --- The dialog's fields --------------------------------------------------------------

struct TFieldsCase {
  const char* name;
  std::uint16_t type;
  const char* previous;  // "" none
  double stored_opening;
  const char* pending;  // "" none
  TStatementFields expected;
};

class StatementFieldsTest : public PointingTest,
                            public ::testing::WithParamInterface<TFieldsCase> {};

// Every case builds an account with an initial balance of 1234.5 and a stored closing balance of
// 99.9. Only the resumed case shows that closing balance.
TEST_P(StatementFieldsTest, ShowWhatTheAccountHolds) {
  const TFieldsCase& c = GetParam();
  TAccountRecord& a = AddAccount("Compte", c.type, "EUR", 1234.5);
  a.previous_statement_date = KDate::FromText(c.previous, KD_STANDARD);
  a.statement_opening_balance = c.stored_opening;
  a.pointing_date = KDate::FromText(c.pending, KD_STANDARD);
  a.statement_closing_balance = 99.9;
  const TStatementFields f = StatementFieldsOf(a);
  EXPECT_EQ(f.previous_date, c.expected.previous_date);
  EXPECT_EQ(f.opening_balance, c.expected.opening_balance);
  EXPECT_EQ(f.opening_enabled, c.expected.opening_enabled);
  EXPECT_EQ(f.statement_date, c.expected.statement_date);
  EXPECT_EQ(f.closing_balance, c.expected.closing_balance);
  EXPECT_EQ(f.resumed, c.expected.resumed);
}

// Cases: a first pointing shows the initial balance and today. A previous statement on 31/01
// proposes 29/02 with the stored opening of -20,25. A card shows "*****" with the field disabled.
// A postponed pointing shows its own date with 500,00 and 99,90.
INSTANTIATE_TEST_SUITE_P(Accounts, StatementFieldsTest,
                         ::testing::Values(
                             // Today is 15/06/2024.
                             TFieldsCase{"FirstPointingStartsFromTheInitialBalanceToday",
                                         kCurrentAccount,
                                         "",
                                         0,
                                         "",
                                         {"**/**/****", "1234,50", true, "15/06/2024", "", false}},
                             TFieldsCase{"NextStatementOneMonthLater",
                                         kDepositAccount,
                                         "31/01/2024",
                                         -20.25,
                                         "",
                                         {"31/01/2024", "-20,25", true, "29/02/2024", "", false}},
                             TFieldsCase{"CardAccountHasNoOpeningBalance",
                                         kCardAccount,
                                         "",
                                         0,
                                         "",
                                         {"**/**/****", "*****", false, "15/06/2024", "", false}},
                             TFieldsCase{
                                 "PostponedPointingShowsItsValues",
                                 kCurrentAccount,
                                 "",
                                 500,
                                 "30/04/2024",
                                 {"**/**/****", "500,00", true, "30/04/2024", "99,90", true}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PointingTest, OnlyAPostponedPointingTellsItIsResumed) {
  TAccountRecord& a = AddAccount("Courant");
  // Without a pending statement date no message is shown.
  BeginPointing(*db_, a);
  EXPECT_TRUE(port_.Messages().empty());
  a.pointing_date = KDate(30, 4, 2024);
  EXPECT_TRUE(BeginPointing(*db_, a).resumed);
  EXPECT_EQ(port_.LastMessage(),
            "Vous aviez précédemment décidé d'ajourner le pointage de ce compte.");
}

// --- OK of the dialog ------------------------------------------------------------------

struct TApplyCase {
  const char* name;
  std::uint16_t type;
  TStatementInput input;
  const char* message;  // "" none: stored
  double opening;       // stored when accepted
  double closing;
};

class ApplyStatementTest : public PointingTest, public ::testing::WithParamInterface<TApplyCase> {};

// The opening balance of 42 is stored beforehand. The card case then proves it is kept, and each
// refused case proves nothing was stored once the book is reopened.
TEST_P(ApplyStatementTest, ChecksThenStores) {
  const TApplyCase& c = GetParam();
  TAccountRecord& a = AddAccount("Compte", c.type);
  a.statement_opening_balance = 42;  // a card account keeps it
  db_->ModifyAccount(a);
  const bool stored = ApplyStatement(*db_, a, c.input);
  EXPECT_EQ(stored, std::string(c.message).empty());
  EXPECT_EQ(port_.LastMessage(), c.message);
  const TReopened book = Reopen();
  const TAccountRecord& r = book.Account("Compte");
  if (!stored) {
    EXPECT_FALSE(r.pointing_date.IsValid());
    EXPECT_EQ(r.statement_opening_balance, 42);
    return;
  }
  EXPECT_EQ(r.pointing_date, KDate::FromText(c.input.statement_date, KD_STANDARD));
  EXPECT_DOUBLE_EQ(r.statement_opening_balance, c.opening);
  EXPECT_DOUBLE_EQ(r.statement_closing_balance, c.closing);
}

// " " as opening balance trims to empty and stores 0. The card's "*****" is ignored. An impossible
// date and a non-numeric amount get their validator's message, and nothing is stored.
INSTANTIATE_TEST_SUITE_P(
    Inputs, ApplyStatementTest,
    ::testing::Values(
        TApplyCase{
            "Stored", kCurrentAccount, {"31/05/2024", "100,50", "-12,34"}, "", 100.5, -12.34},
        TApplyCase{"EmptyOpeningIsZero", kCurrentAccount, {"31/05/2024", " ", "10"}, "", 0, 10},
        TApplyCase{
            "CardKeepsItsOpening", kCardAccount, {"31/05/2024", "*****", "123,45"}, "", 42, 123.45},
        TApplyCase{
            "NoDate", kCurrentAccount, {"", "0", "10"}, "Saisissez la date de votre relevé.", 0, 0},
        TApplyCase{"NoClosingBalance",
                   kCurrentAccount,
                   {"31/05/2024", "0", ""},
                   "Saisissez le solde de votre relevé.",
                   0,
                   0},
        TApplyCase{"ImpossibleDate",
                   kCurrentAccount,
                   {"31/02/2024", "0", "10"},
                   "Date non valide #[#]/#[#]/##[##] !",
                   0,
                   0},
        TApplyCase{"NotAnAmount",
                   kCurrentAccount,
                   {"31/05/2024", "0", "12abc"},
                   "Montant non valide ou trop grand #########,##!",
                   0,
                   0}),
    [](const auto& info) { return std::string(info.param.name); });

// --- The sums -------------------------------------------------------------------------------

TEST_F(PointingTest, TheSumsFollowSpaceAndUndoAndAnAmountTypedOver) {
  // Only Ticked operations count: debits 650 and credits 20. The Downloaded 1800 and the Pointed
  // -30 are left out. Difference (1000 + 20 - 650) - 2170 = -1800.
  TAccountRecord& a = AddAccount("Courant", kCurrentAccount, "EUR", 1000);
  AddOp(a, "02/05/2024", -650, "LOYER", kTicked);
  AddOp(a, "03/05/2024", 1800, "SALAIRE", kDownloaded);
  TOperationRecord& ticked_credit = AddOp(a, "04/05/2024", 20, "REMBOURSEMENT", kTicked);
  AddOp(a, "05/05/2024", -30, "POINTEE", kPointed);
  State(a, "31/05/2024", "2170", "1000");
  TPointingRun run(*db_, a);
  EXPECT_DOUBLE_EQ(run.Sums().debits, 650);
  EXPECT_DOUBLE_EQ(run.Sums().credits, 20);
  EXPECT_DOUBLE_EQ(run.Difference(), (1000 + 20 - 650) - 2170.0);

  Show(a).SetPointingSession(&run);
  TOperationCommands commands(List());
  // Ticking SALAIRE gives credits 1820, so 1000 + 1820 - 650 = 2170 matches the statement; Undo
  // takes it back out.
  ASSERT_TRUE(commands.TogglePointing(RowOf("SALAIRE")));
  EXPECT_DOUBLE_EQ(run.Sums().credits, 1820);
  EXPECT_TRUE(run.Balanced());
  ASSERT_TRUE(commands.Undo());
  EXPECT_DOUBLE_EQ(run.Sums().credits, 20);
  // The editor does not tell of an amount changed on a Ticked operation:
  // the window's refresh recomputes.
  ticked_credit.amount = 25;
  run.Recompute();
  EXPECT_DOUBLE_EQ(run.Sums().credits, 25);
}

// For a card account a Ticked credit reduces the debits: -100 and +30 give debits 70 and credits
// 0, matching a closing balance of 70.
TEST_F(PointingTest, InACardAccountEveryTickCountsInTheDebits) {
  TAccountRecord& card = AddAccount("Visa", kCardAccount);
  AddOp(card, "02/05/2024", -100, "ACHAT", kTicked);
  AddOp(card, "03/05/2024", 30, "AVOIR", kTicked);
  State(card, "31/05/2024", "70");
  TPointingRun run(*db_, card);
  EXPECT_DOUBLE_EQ(run.Sums().debits, 70);
  EXPECT_DOUBLE_EQ(run.Sums().credits, 0);
  EXPECT_DOUBLE_EQ(run.Difference(), 0);
}

// --- "&Terminer" ------------------------------------------------------------------------------

struct TToleranceCase {
  const char* name;
  double closing;  // the ticks add up to 0.1 + 0.2 (not exactly 0.3 in binary)
  bool accepted;
};

class ToleranceTest : public PointingTest, public ::testing::WithParamInterface<TToleranceCase> {};

// The ticks add up to about 0.3. A closing balance of 0.291 or 0.309 leaves a difference of about
// ±0.009, which is accepted; 0.29 or 0.31 leaves ±0.01, which is refused.
TEST_P(ToleranceTest, ADifferenceUpToNineThousandthsIsAccepted) {
  const TToleranceCase& c = GetParam();
  TAccountRecord& a = AddAccount("Courant");
  AddOp(a, "02/05/2024", 0.1, "A", kTicked);
  AddOp(a, "03/05/2024", 0.2, "B", kTicked);
  // Amounts converted from another currency carry more than two decimals.
  a.pointing_date = KDate(31, 5, 2024);
  a.statement_closing_balance = c.closing;
  db_->ModifyAccount(a);
  TPointingRun run(*db_, a);
  // The refused case answers No to the difference question, so the result is Continue and A stays
  // Ticked.
  if (!c.accepted) port_.Answer(TButton::No);
  EXPECT_EQ(FinishPointing(run, nullptr),
            c.accepted ? TPointingEnd::Finished : TPointingEnd::Continue);
  // Only the first message is checked: the question when the difference is refused, the success
  // message when it is accepted.
  EXPECT_EQ(port_.Messages().front(),
            c.accepted
                ? "Le compte \"Courant\" a été pointé."
                : "L'écart est différent de 0.\nVoulez vous ajourner le pointage du compte ?");
  EXPECT_EQ(StateOf(Reopen(), "Courant", "A"), c.accepted ? kPointed : kTicked);
}

INSTANTIATE_TEST_SUITE_P(Differences, ToleranceTest,
                         ::testing::Values(TToleranceCase{"Zero", 0.3, true},
                                           TToleranceCase{"PlusNineThousandths", 0.291, true},
                                           TToleranceCase{"MinusNineThousandths", 0.309, true},
                                           TToleranceCase{"PlusOneCent", 0.29, false},
                                           TToleranceCase{"MinusOneCent", 0.31, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DifferenceAcceptedTest, ComparesWholeThousandths) {
  EXPECT_TRUE(DifferenceAccepted(0.009));
  EXPECT_TRUE(DifferenceAccepted(-0.009));
  // The sum lands just above 0.009 in binary, and it is still accepted.
  EXPECT_TRUE(DifferenceAccepted(0.1 + 0.2 - 0.291));  // 0.009000000000000008
  EXPECT_FALSE(DifferenceAccepted(0.01));
  EXPECT_FALSE(DifferenceAccepted(-0.01));
  // NaN is never accepted.
  EXPECT_FALSE(DifferenceAccepted(std::numeric_limits<double>::quiet_NaN()));
}

// Ticking SALAIRE through the list gives 1000 - 650 + 1800 = 2150, so "&Terminer" finishes. CHEQUE
// was never ticked and stays NotPointed.
TEST_F(PointingTest, FinishingPointsTheTicksAndMovesTheStatement) {
  TAccountRecord& a = AddAccount("Courant", kCurrentAccount, "EUR", 1000);
  AddOp(a, "02/05/2024", -650, "LOYER", kTicked);
  AddOp(a, "03/05/2024", 1800, "SALAIRE", kNotPointed);
  AddOp(a, "04/05/2024", -40, "CHEQUE", kNotPointed);
  AddOp(a, "05/05/2024", -5, "DEJA", kPointed);
  State(a, "31/05/2024", "2150", "1000");
  TPointingRun run(*db_, a);
  Show(a).SetPointingSession(&run);
  TOperationCommands commands(List());
  ASSERT_TRUE(commands.TogglePointing(RowOf("SALAIRE")));
  EXPECT_EQ(FinishPointing(run, nullptr), TPointingEnd::Finished);
  EXPECT_TRUE(run.Ended());
  EXPECT_FALSE(run.InProgress(a));
  // The tick kept by the undo slot is no longer the book's.
  EXPECT_FALSE(TUndoSlot::Of(*db_).CanUndo());
  const TReopened book = Reopen();
  EXPECT_EQ(StateOf(book, "Courant", "LOYER"), kPointed);
  EXPECT_EQ(StateOf(book, "Courant", "SALAIRE"), kPointed);
  EXPECT_EQ(StateOf(book, "Courant", "CHEQUE"), kNotPointed);
  EXPECT_EQ(StateOf(book, "Courant", "DEJA"), kPointed);
  const TAccountRecord& r = book.Account("Courant");
  EXPECT_EQ(r.previous_statement_date, KDate(31, 5, 2024));
  EXPECT_FALSE(r.pointing_date.IsValid());
  EXPECT_DOUBLE_EQ(r.statement_opening_balance, 2150);
  EXPECT_DOUBLE_EQ(r.statement_closing_balance, 0);
  // The next pointing starts from there.
  const TStatementFields next = StatementFieldsOf(r);
  EXPECT_EQ(next.opening_balance, "2150,00");
  // The previous date 31/05/2024 plus one month proposes 30/06/2024.
  EXPECT_EQ(next.statement_date, "30/06/2024");
}

TEST_F(PointingTest, YesToTheDifferenceQuestionIsAPostponement) {
  TAccountRecord& a = AddAccount("Courant");
  AddOp(a, "02/05/2024", -10, "A", kTicked);
  // The ticked -10 against a closing balance of 0 leaves a difference of -10, so FinishPointing
  // asks the difference question.
  State(a, "31/05/2024", "0", "0");
  TPointingRun run(*db_, a);
  // Yes, then Cancel to the postponement's message: back to the window.
  port_.Answer(TButton::Yes).Answer(TButton::Cancel);
  EXPECT_EQ(FinishPointing(run, nullptr), TPointingEnd::Continue);
  EXPECT_FALSE(run.Ended());
  // Yes, then OK: postponed, the ticks kept.
  port_.Clear();
  port_.Answer(TButton::Yes).Answer(TButton::Ok);
  EXPECT_EQ(FinishPointing(run, nullptr), TPointingEnd::Postponed);
  ASSERT_EQ(port_.Messages().size(), 2u);
  EXPECT_EQ(port_.Messages()[1],
            "Vous avez décidé d'ajourner le pointage de votre compte.\nVous pourrez le reprendre "
            "en l'état plus tard.");
  EXPECT_TRUE(run.Ended());
  EXPECT_EQ(StateOf(Reopen(), "Courant", "A"), kTicked);
}

// A (NotPointed) and B (Downloaded) can both be ticked. A second tick of B is refused. The first
// postponement is cancelled, the second accepted.
TEST_F(PointingTest, PostponedPointingResumesWithItsDateBalancesAndTicks) {
  TAccountRecord& a = AddAccount("Courant", kCurrentAccount, "EUR", 300);
  AddOp(a, "02/05/2024", -10, "A", kNotPointed);
  AddOp(a, "03/05/2024", -20, "B", kDownloaded);
  State(a, "31/05/2024", "250,00", "300,00");
  {
    TPointingRun run(*db_, a);
    EXPECT_TRUE(SetTicked(run, Op(a, "A"), true));
    EXPECT_TRUE(SetTicked(run, Op(a, "B"), true));
    EXPECT_FALSE(SetTicked(run, Op(a, "B"), true));
    EXPECT_DOUBLE_EQ(run.Sums().debits, 30);
    port_.Answer(TButton::Cancel);
    EXPECT_FALSE(PostponePointing(run));
    EXPECT_FALSE(run.Ended());
    port_.Answer(TButton::Ok);
    EXPECT_TRUE(PostponePointing(run));
    EXPECT_TRUE(run.Ended());
    EXPECT_EQ(port_.LastMessage(),
              "Vous avez décidé d'ajourner le pointage de votre compte.\nVous pourrez le reprendre "
              "en l'état plus tard.");
    EXPECT_EQ(port_.Log().back().buttons, TButtons::OkCancel);
  }
  const TReopened book = Reopen();
  TAccountRecord& r = book.Account("Courant");
  // On the reopened book the stored texts come back as typed. Resuming gives debits 30 and a
  // difference of (300 - 30) - 250 = 20.
  const TStatementFields f = BeginPointing(*book.db, r);
  EXPECT_EQ(book.port->LastMessage(),
            "Vous aviez précédemment décidé d'ajourner le pointage de ce compte.");
  EXPECT_EQ(f.statement_date, "31/05/2024");
  EXPECT_EQ(f.opening_balance, "300,00");
  EXPECT_EQ(f.closing_balance, "250,00");
  TPointingRun resumed(*book.db, r);
  EXPECT_DOUBLE_EQ(resumed.Sums().debits, 30);
  EXPECT_DOUBLE_EQ(resumed.Difference(), (300 - 30) - 250.0);
}

// A Pointed operation, and an operation of another account, are both refused, and the Pointed
// state survives reopening.
TEST_F(PointingTest, OnlyOperationsOfTheAccountNotPointedAreTicked) {
  TAccountRecord& a = AddAccount("Courant");
  TAccountRecord& other = AddAccount("Autre");
  AddOp(a, "02/05/2024", -10, "POINTEE", kPointed);
  AddOp(other, "02/05/2024", -10, "AILLEURS");
  TPointingRun run(*db_, a);
  EXPECT_FALSE(SetTicked(run, Op(a, "POINTEE"), true));
  EXPECT_FALSE(SetTicked(run, Op(other, "AILLEURS"), true));
  EXPECT_EQ(StateOf(Reopen(), "Courant", "POINTEE"), kPointed);
}

// --- The card statement --------------------------------------------------------------------------

class CardStatementTest : public PointingTest {
 protected:
  // Each card test gets a EUR current account "Courant" with a balance of 0, which Card links to.
  void SetUp() override {
    PointingTest::SetUp();
    current_ = &AddAccount("Courant", kCurrentAccount, "EUR", 0);
  }
  TAccountRecord& Card(const std::string& name = "Visa", const std::string& currency = "EUR") {
    TAccountRecord& card = AddAccount(name, kCardAccount, currency);
    card.linked_account = current_->id;
    db_->ModifyAccount(card);
    return card;
  }
  // Ticks amounts in card and finishes its statement of date.
  TPointingEnd Point(TAccountRecord& card, const char* date, std::vector<double> amounts,
                     TCardStatementQuestions* questions = nullptr) {
    // Adds each amount as a Ticked ACHAT. The closing balance is the negated total, e.g. {-100,
    // -23.45} gives 123.45, so the difference is 0 and FinishPointing finishes.
    for (double x : amounts) AddOp(card, "10/05/2024", x, "ACHAT", kTicked);
    double total = 0;
    for (double x : amounts) total -= x;
    State(card, date, AmountText(total));
    TPointingRun run(*db_, card);
    return FinishPointing(run, questions);
  }
  TAccountRecord* current_ = nullptr;
};

// The statement of -123.45 lands in Courant dated on the statement date. The test expects the
// card's balance to read 0 once its purchases are Pointed.
TEST_F(CardStatementTest, TheTotalIsDebitedFromTheCurrentAccount) {
  TAccountRecord& card = Card();
  EXPECT_EQ(Point(card, "31/05/2024", {-100, -23.45}), TPointingEnd::Finished);
  const TReopened book = Reopen();
  const std::vector<TOperationRecord*> ops = book.Operations("Courant");
  ASSERT_EQ(ops.size(), 1u);
  EXPECT_EQ(ops[0]->kind, kOpCardStatement);
  EXPECT_DOUBLE_EQ(ops[0]->amount, -123.45);
  EXPECT_EQ(ops[0]->label, "RELEVE CARTE Visa");
  EXPECT_EQ(ops[0]->date, KDate(31, 5, 2024));
  EXPECT_EQ(ops[0]->pointing, kNotPointed);
  // The card's operations are pointed and no longer outstanding.
  EXPECT_EQ(book.Op("Visa", "ACHAT").pointing, kPointed);
  EXPECT_DOUBLE_EQ(book.Account("Visa").balance, 0);
  EXPECT_DOUBLE_EQ(book.Account("Courant").balance, -123.45);
}

// The profile text is cut to 40 characters. " Carte Gold Pro" is then appended and the whole label
// cut to 50.
TEST_F(CardStatementTest, TheLabelTakesTheProfileTextAndIsCutToFiftyCharacters) {
  platform::ProfileWriteText("Setup", "RELEVE CARTE",
                             "Relevé de la carte bancaire à débit différé");
  TAccountRecord& card = Card("Carte Gold Pro");
  Point(card, "31/05/2024", {-10});
  const std::string label = Reopen().Operations("Courant").at(0)->label;
  // The profile text is cut to 40 characters, then the whole label to 50.
  EXPECT_EQ(label, "Relevé de la carte bancaire à débit diff Carte Gol");
}

struct TDestinationCase {
  const char* name;
  const char* statement_date;
  const char* conversion_date;  // of the euro account, "" none
  const char* expected_account;
  double expected_amount;
};

class CardDestinationTest : public CardStatementTest,
                            public ::testing::WithParamInterface<TDestinationCase> {};

// Courant is in FRF, and "Courant EUR" is its euro twin with the given conversion date. The FRF
// card's statement goes to the twin only when its date is strictly after the conversion, and in
// that case it is converted.
TEST_P(CardDestinationTest, TheEuroAccountTakesStatementsAfterTheConversion) {
  const TDestinationCase& c = GetParam();
  current_->currency = "FRF";
  db_->ModifyAccount(*current_);
  TAccountRecord& euros = AddAccount("Courant EUR", kCurrentAccount, "EUR");
  euros.euro_twin = current_->id;
  euros.conversion_date = KDate::FromText(c.conversion_date, KD_STANDARD);
  db_->ModifyAccount(euros);
  TAccountRecord& card = Card("Visa", "FRF");
  Point(card, c.statement_date, {-655.957});
  const TReopened book = Reopen();
  const std::string other =
      c.expected_account == std::string("Courant") ? "Courant EUR" : "Courant";
  EXPECT_TRUE(book.Operations(other).empty());
  ASSERT_EQ(book.Operations(c.expected_account).size(), 1u);
  EXPECT_NEAR(book.Operations(c.expected_account)[0]->amount, c.expected_amount, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Dates, CardDestinationTest,
                         ::testing::Values(TDestinationCase{"AfterTheConversion", "31/01/2024",
                                                            "01/01/2024", "Courant EUR", -100},
                                           TDestinationCase{"OnTheConversionDay", "01/01/2024",
                                                            "01/01/2024", "Courant", -655.957},
                                           TDestinationCase{"NotConverted", "31/01/2024", "",
                                                            "Courant", -655.957}),
                         [](const auto& info) { return std::string(info.param.name); });

// Answers the two questions of the card statement as a test wants.
class TScriptedCardQuestions : public TCardStatementQuestions {
 public:
  // Records each label it is asked about, and returns the operation to overwrite, or null.
  TOperationRecord* FindCardStatementDuplicate(TDatabase&, TAccountRecord&,
                                               const TOperationRecord& statement) override {
    seen.push_back(statement.label);
    return overwrite;
  }
  bool ConfirmCardStatement(TDatabase&, TAccountRecord&, const TOperationRecord&) override {
    ++confirmations;
    return create;
  }
  TOperationRecord* overwrite = nullptr;
  bool create = true;
  int confirmations = 0;
  std::vector<std::string> seen;
};

// The duplicate carries a project, a complementary label, a bank reference and the Downloaded
// state, and all of them pass to the new operation. The kind, date and amount come from the new
// statement. Overwriting asks no confirmation.
TEST_F(CardStatementTest, OverwritingGivesTheNewOperationWhatTheUserGaveTheOldOne) {
  TProjectRecord& project = AddProject("Vacances");
  TOperationRecord& found = AddOp(*current_, "02/06/2024", -123.45, "PRLV CARTE 4970", kDownloaded);
  found.project = project.id;
  found.complementary_label = "juin";
  found.bank_reference = "REF42";
  db_->ModifyOperation(found);
  TScriptedCardQuestions questions;
  questions.overwrite = &found;
  EXPECT_EQ(Point(Card(), "31/05/2024", {-123.45}, &questions), TPointingEnd::Finished);
  EXPECT_EQ(questions.seen, std::vector<std::string>{"RELEVE CARTE Visa"});
  EXPECT_EQ(questions.confirmations, 0);
  const TReopened book = Reopen();
  const std::vector<TOperationRecord*> ops = book.Operations("Courant");
  ASSERT_EQ(ops.size(), 1u);
  EXPECT_EQ(ops[0]->kind, kOpCardStatement);
  EXPECT_EQ(ops[0]->date, KDate(31, 5, 2024));
  EXPECT_DOUBLE_EQ(ops[0]->amount, -123.45);
  EXPECT_EQ(ops[0]->label, "PRLV CARTE 4970");
  EXPECT_EQ(ops[0]->complementary_label, "juin");
  EXPECT_EQ(ops[0]->project, project.id);
  EXPECT_EQ(ops[0]->pointing, kDownloaded);
  EXPECT_EQ(ops[0]->bank_reference, "REF42");
}

// With create false no operation reaches Courant, yet the card's purchases are Pointed and its
// pending date is cleared.
TEST_F(CardStatementTest, NoToTheQuestionCreatesNothingButTheCardIsPointed) {
  TScriptedCardQuestions questions;
  questions.create = false;
  TAccountRecord& card = Card();
  EXPECT_EQ(Point(card, "31/05/2024", {-50}, &questions), TPointingEnd::Finished);
  EXPECT_EQ(questions.confirmations, 1);
  const TReopened book = Reopen();
  EXPECT_TRUE(book.Operations("Courant").empty());
  EXPECT_EQ(book.Op("Visa", "ACHAT").pointing, kPointed);
  EXPECT_FALSE(book.Account("Visa").pointing_date.IsValid());
}

// A card with no linked account carries nothing. A linked card with no purchases gives a zero
// total, which is skipped.
TEST_F(CardStatementTest, NothingIsCarriedWithoutACurrentAccountOrAnAmount) {
  TAccountRecord& alone = AddAccount("Seule", kCardAccount);
  EXPECT_EQ(Point(alone, "31/05/2024", {-10}), TPointingEnd::Finished);
  TAccountRecord& card = Card();
  EXPECT_EQ(Point(card, "31/05/2024", {}), TPointingEnd::Finished);
  EXPECT_TRUE(Reopen().Operations("Courant").empty());
}

// --- Proposals applied ---------------------------------------------------------------------------

TEST_F(PointingTest, AProposalTicksItsOperationsAndOneChangeIsUndoable) {
  TAccountRecord& a = AddAccount("Courant");
  AddOp(a, "02/05/2024", -10, "A");
  AddOp(a, "03/05/2024", -20, "B", kDownloaded);
  AddOp(a, "04/05/2024", -5, "C", kTicked);
  // A -10 and B -20 are unticked, and C -5 is Ticked. With opening 0 and closing -35 the
  // difference is 0 - 5 + 35 = 30, which ticking A and B explains.
  State(a, "31/05/2024", "-35", "0");
  TPointingRun run(*db_, a);
  const TFinderResult found = PointingProposals(run);
  ASSERT_EQ(found.proposals.size(), 1u);
  const TPointingProposal& both = found.proposals.front();
  EXPECT_EQ(both.kind, TProposalKind::MissingTicks);
  ASSERT_TRUE(ApplyProposal(run, both));
  // A second application finds A and B already Ticked, so nothing is ready and it returns false.
  EXPECT_FALSE(ApplyProposal(run, both));  // nothing left to apply
  EXPECT_TRUE(run.Balanced());
  EXPECT_TRUE(PointingProposals(run).proposals.empty());
  // Two changes are not undoable; one is, like Space.
  EXPECT_FALSE(TUndoSlot::Of(*db_).CanUndo());
  // A proposal that only unticks C is a single change, so it is recorded as a modification. The
  // difference becomes 0 - 30 + 35 = 5.
  ASSERT_TRUE(ApplyProposal(run, {TProposalKind::WrongTick, "", {}, {Op(a, "C").id}, 0}));
  EXPECT_EQ(TUndoSlot::Of(*db_).Kind(), TUndoKind::Modified);
  EXPECT_DOUBLE_EQ(run.Difference(), 5);
  const TReopened book = Reopen();
  EXPECT_EQ(StateOf(book, "Courant", "A"), kTicked);
  EXPECT_EQ(StateOf(book, "Courant", "B"), kTicked);
  EXPECT_EQ(StateOf(book, "Courant", "C"), kNotPointed);
}

}  // namespace
}  // namespace ledgora::testing
