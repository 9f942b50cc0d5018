// Reconciliation: the two lists, the proposed match, the questions and every
// shape of merge, checked against the book reopened from its working copy.
#include <gtest/gtest.h>

#include "operations/reconciliation.h"
#include "operations/test_operations_env.h"
#include "operations/undo_slot.h"

namespace ledgora::testing {
namespace {

// The fixture's helpers always act on account_, and several tests point it at a fresh account per
// case, so Typed, Downloaded, Merge and Live follow that reassignment. Category id 0 stands for
// "no category" in every check below.
class ReconcileTest : public TOperationsTest {
 protected:
  void SetUp() override {
    TOperationsTest::SetUp();
    account_ = &AddAccount("Courant");
    food_ = &AddCategory("Alimentation");
    leisure_ = &AddCategory("Loisirs");
  }
  // The hand-entry flag and the category are set after AddOp and written back through
  // ModifyOperation, so the stored record, which the reopened book reads, carries them as well as
  // the live one.
  TOperationRecord& Typed(const std::string& date, double amount, const std::string& label,
                          std::uint32_t category = 0) {
    TOperationRecord& op = AddOp(*account_, date, amount, label);
    op.SetFlag(kOpEnteredByHand, true);
    op.category = category;
    db_->ModifyOperation(op);
    return op;
  }
  // The last AddOp argument sets the pointing state, so these carry the Downloaded mark and no
  // hand-entry flag.
  TOperationRecord& Downloaded(const std::string& date, double amount, const std::string& label) {
    return AddOp(*account_, date, amount, label, kDownloaded);
  }
  // A schedule for op, which becomes the model of a chain.
  void MakePeriodic(TOperationRecord& op) {
    // The schedule's date is the operation's own date; the one-typed test reads it back to show
    // that the schedule kept the typed model's date rather than the downloaded one's.
    auto schedule = std::make_unique<TPeriodicRecord>();
    schedule->frequency = 3;
    schedule->date = op.date;
    schedule->day_of_month = 1;
    db_->ReplaceSchedule(op, std::move(schedule));
  }
  // Selections are passed as identifiers in the given order, with a new TReconciliation for each
  // call and no pointing session.
  TReconcileOutcome Merge(const std::vector<const TOperationRecord*>& typed,
                          const std::vector<const TOperationRecord*>& downloaded) {
    std::vector<std::uint32_t> t, d;
    for (const TOperationRecord* op : typed) t.push_back(op->id);
    for (const TOperationRecord* op : downloaded) d.push_back(op->id);
    return TReconciliation(*db_, *account_).Reconcile(t, d);
  }
  std::vector<std::tuple<std::uint32_t, double, std::string>> Lines(const TReopened& r,
                                                                    const std::string& label) {
    std::vector<std::tuple<std::uint32_t, double, std::string>> out;
    TOperationRecord& op = r.Op("Courant", label);
    for (TSplitLineRecord& l : r.db->LoadSplitLines(op).Records<TSplitLineRecord>()) {
      out.emplace_back(l.category, l.amount, l.label);
    }
    return out;
  }
  // The operation of the open book with this label.
  TOperationRecord& Live(const std::string& label) {
    // This searches the open book, not a reopened copy, and throws when no operation of the
    // current account has the label. The second merge of a test uses it to reach operations that
    // the first merge left in place.
    for (TOperationRecord& op : account_->Operations().Records<TOperationRecord>()) {
      if (op.label == label) return op;
    }
    throw std::runtime_error("no operation " + label);
  }
  // Turns a list into its labels, so that tests can compare both membership and order in one
  // check.
  static std::vector<std::string> Labels(const std::vector<TOperationRecord*>& ops) {
    std::vector<std::string> out;
    for (const TOperationRecord* op : ops) out.push_back(op->label);
    return out;
  }
  TAccountRecord* account_ = nullptr;
  TCategoryRecord* food_ = nullptr;
  TCategoryRecord* leisure_ = nullptr;
};

TEST_F(ReconcileTest, TheListsAndTheirNarrowing) {
  TReconciliation rule(*db_, *account_);
  // With only a typed operation, the downloaded list is empty, so HasWork and Start both fail, and
  // Start shows the nothing-to-reconcile message.
  Typed("01/03/2024", -20, "typed only");
  EXPECT_FALSE(rule.HasWork());
  EXPECT_FALSE(rule.Start());
  EXPECT_EQ(port_.LastMessage(),
            "Le compte ne comporte pas d'opérations devant faire l'objet d'un rapprochement.");

  Downloaded("05/03/2024", 250, "VIR SALAIRE");
  Downloaded("02/03/2024", -45.5, "CB MARCHE");
  // This operation has no mark at all, so it must appear in neither list.
  AddOp(*account_, "03/03/2024", -5, "neither");
  // It carries both marks but is a EuroConversion operation, which both lists leave out.
  TOperationRecord& conversion = AddOp(*account_, "04/03/2024", -1, "conversion", kDownloaded);
  conversion.kind = kOpEuroConversion;
  conversion.SetFlag(kOpEnteredByHand, true);
  db_->ModifyOperation(conversion);
  // Marked both ways: a typed one, never offered twice.
  TOperationRecord& both = Typed("06/03/2024", -45, "both");
  both.pointing = kDownloaded;
  db_->ModifyOperation(both);
  // Clearing the port here means the check below sees only what Start itself shows, which should
  // be nothing now that both lists offer something.
  port_.Clear();
  ASSERT_TRUE(rule.Start());
  EXPECT_TRUE(port_.Messages().empty());
  EXPECT_EQ(Labels(rule.Typed()), (std::vector<std::string>{"typed only", "both"}));
  // The downloaded operations were added VIR SALAIRE first, yet CB MARCHE (02/03) comes before it
  // (05/03): the lists follow the account's date order, not insertion order.
  EXPECT_EQ(Labels(rule.Downloaded()), (std::vector<std::string>{"CB MARCHE", "VIR SALAIRE"}));

  struct Case {
    const char* name;
    TReconcileNarrowing narrowing;
    std::vector<std::string> typed;
    std::vector<std::string> downloaded;
  };
  // Traced: 02/03–05/03 drops "typed only" (01/03) and "both" (06/03), while both downloaded ones
  // sit on or inside the bounds. Sizes 20–45.5 keep "typed only" (20, a bound), "both" (45) and CB
  // MARCHE (-45.5, a bound), but not the 250 salary.
  const std::vector<Case> cases = {
      {"dates, bounds included",
       {KDate(2, 3, 2024), KDate(5, 3, 2024), {}, {}},
       {},
       {"CB MARCHE", "VIR SALAIRE"}},
      {"from a date on", {KDate(3, 3, 2024), {}, {}, {}}, {"both"}, {"VIR SALAIRE"}},
      // Amounts by their size: debits and credits alike.
      {"amounts", {{}, {}, 20, 45.5}, {"typed only", "both"}, {"CB MARCHE"}},
      {"amount above", {{}, {}, 100, {}}, {}, {"VIR SALAIRE"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Labels(rule.Typed(c.narrowing)), c.typed);
    EXPECT_EQ(Labels(rule.Downloaded(c.narrowing)), c.downloaded);
  }
}

TEST_F(ReconcileTest, TheProposedMatchIsTheFirstLabelStartingWithTheFirstWord) {
  Downloaded("01/03/2024", -10, "PRLV EDF");
  Downloaded("02/03/2024", -10, "CB CARREFOUR 02/03");
  Downloaded("03/03/2024", -10, "CB CARREFOUR 03/03");
  Downloaded("04/03/2024", -10, "LOYERS MARS");
  // The downloaded list is built once, in account order, so "the first" match means the earliest
  // one, which is why 02/03 wins over 03/03 below.
  const std::vector<TOperationRecord*> downloaded = TReconciliation(*db_, *account_).Downloaded();
  struct Case {
    const char* label;
    const char* proposed;  // null: none
  };
  // Traced: "CB Carrefour courses" gives the word "CB", which both CARREFOUR lines start with, and
  // the earlier one wins. "EDF" occurs inside "PRLV EDF" but not at its start. "" and " CB" both
  // give an empty first word, so neither proposes anything.
  const Case cases[] = {
      {"CB Carrefour courses", "CB CARREFOUR 02/03"},  // the first word only
      {"LOYER", "LOYERS MARS"},                        // begins with it
      {"cb carrefour", nullptr},                       // case-sensitive
      {"EDF", nullptr},                                // at the start only
      {"", nullptr},                                   // an empty word matches nothing
      {" CB", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A bare record with only its label set is enough for the proposed-match check here.
    TOperationRecord typed;
    typed.label = c.label;
    const TOperationRecord* proposed = TReconciliation::ProposedMatch(typed, downloaded);
    if (c.proposed) {
      ASSERT_NE(proposed, nullptr);
      EXPECT_EQ(proposed->label, c.proposed);
    } else {
      EXPECT_EQ(proposed, nullptr);
    }
  }
}

// Which questions a selection asks, and what No leaves.
TEST_F(ReconcileTest, TheQuestionsAndTheirNo) {
  // The expected text for a typed total of -1100 against a downloaded total of -1099.99. The
  // amounts use a space between thousands and a comma before the decimals, followed by the
  // account's currency code, here EUR.
  const std::string totals_question =
      "Attention ! Le montant total des opérations saisies diffère du montant total des "
      "opérations téléchargées.\n\nOpération(s) saisie(s) : -1 100,00 EUR\nOpération(s) "
      "téléchargée(s) : -1 099,99 EUR\n\nDésirez-vous quand même rapprocher les opérations ?";
  const std::string periodic_question(kReconcilePeriodicQuestion);
  const std::string split_question(kReconcileSplitQuestion);
  // The port is given one answer per expected question: Yes to each but the last, which gets No.
  // So a case with questions always ends Declined on its last one.
  struct Case {
    const char* name;
    std::vector<double> typed;
    bool periodic;
    bool split;
    std::vector<double> downloaded;
    std::vector<std::string> questions;  // each answered Yes but the last (No)
  };
  // Traced: -1100 against -660 and -440 totals the same, so nothing is asked. A gap of 0.004 stays
  // under the 0.005 tolerance, while 0.01 asks the totals question. The periodic and split
  // questions need several downloaded operations, even with several typed ones. The totals
  // question comes before the periodic one, and the periodic one before the split one.
  const std::vector<Case> cases = {
      {"100 against 60 + 40", {-1100}, false, false, {-660, -440}, {}},
      {"a difference of 0.004", {-1100}, false, false, {-1099.996}, {}},
      {"a difference of 0.01", {-1100}, false, false, {-1099.99}, {totals_question}},
      {"periodic, several downloaded", {-1100}, true, false, {-600, -500}, {periodic_question}},
      {"split, several downloaded", {-1100}, false, true, {-600, -500}, {split_question}},
      {"both, in order", {-1100}, true, true, {-600, -500}, {periodic_question, split_question}},
      {"totals first", {-1100}, true, false, {-600, -499.99}, {totals_question, periodic_question}},
      {"several typed, several downloaded",
       {-600, -500},
       true,
       false,
       {-600, -500},
       {periodic_question}},
      {"periodic and split, one downloaded", {-1100}, true, true, {-1100}, {}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh account per case.
    const std::string name = "Q" + std::to_string(++n);
    account_ = &AddAccount(name);
    std::vector<const TOperationRecord*> typed, downloaded;
    for (double amount : c.typed) {
      TOperationRecord& op = Typed("01/03/2024", amount, "typed", food_->id);
      if (c.periodic) MakePeriodic(op);
      // The lines of 600 and 500 add up to the size of the typed -1100, so a split typed operation
      // matches its own total.
      if (c.split) MakeSplit(op, {{food_->id, 600}, {leisure_->id, 500}});
      typed.push_back(&op);
    }
    for (double amount : c.downloaded)
      downloaded.push_back(&Downloaded("02/03/2024", amount, "dl"));
    // So that work remains: no end message.
    AddOp(*account_, "03/03/2024", -1, "left", kDownloaded);
    Typed("03/03/2024", -1, "left typed");
    port_.Clear();
    for (std::size_t i = 0; i < c.questions.size(); ++i) {
      port_.Answer(i + 1 < c.questions.size() ? TButton::Yes : TButton::No);
    }
    const TReconcileOutcome outcome = Merge(typed, downloaded);
    EXPECT_EQ(port_.Messages(), c.questions);
    if (c.questions.empty()) {
      EXPECT_EQ(outcome, TReconcileOutcome::Merged);
      continue;
    }
    EXPECT_EQ(outcome, TReconcileOutcome::Declined);
    // After a No, the reopened book must still hold every typed operation and every downloaded one
    // with its mark unchanged: nothing was written.
    const TReopened r = Reopen();
    std::size_t typed_left = 0, downloaded_left = 0;
    for (TOperationRecord* op : r.Operations(name)) {
      typed_left += op->label == "typed";
      // A downloaded operation counts only while it is still Downloaded, so a merge that had moved
      // it to NotPointed would show up as a shortfall.
      downloaded_left += op->label == "dl" && op->pointing == kDownloaded;
    }
    EXPECT_EQ(typed_left, c.typed.size());
    EXPECT_EQ(downloaded_left, c.downloaded.size());
  }
}

// With several on each side, X keeps the category it already had and Y gains neither the category
// nor A's project. Only X and Y remain, with NotPointed, and since neither list has anything left
// the finished message follows.
TEST_F(ReconcileTest, SeveralTypedAndSeveralDownloadedCarryNothingOver) {
  TProjectRecord& project = AddProject("Vacances");
  TOperationRecord& a = Typed("01/03/2024", -30, "typed A", food_->id);
  a.project = project.id;
  db_->ModifyOperation(a);
  TOperationRecord& b = Typed("02/03/2024", -70, "typed B", leisure_->id);
  TOperationRecord& x = Downloaded("03/03/2024", -60, "DL X");
  x.category = leisure_->id;  // from an association
  db_->ModifyOperation(x);
  TOperationRecord& y = Downloaded("04/03/2024", -40, "DL Y");
  ASSERT_EQ(Merge({&a, &b}, {&x, &y}), TReconcileOutcome::Merged);
  const TReopened r = Reopen();
  ASSERT_EQ(r.Operations("Courant").size(), 2u);
  EXPECT_EQ(r.Op("Courant", "DL X").pointing, kNotPointed);
  EXPECT_EQ(r.Op("Courant", "DL X").category, leisure_->id);
  EXPECT_EQ(r.Op("Courant", "DL Y").category, 0u);
  EXPECT_EQ(r.Op("Courant", "DL Y").project, 0u);
  EXPECT_EQ(port_.LastMessage(),
            "Le rapprochement des données de ce compte est maintenant terminé.");
}

TEST_F(ReconcileTest, SeveralTypedSplitTheOneDownloaded) {
  TProjectRecord& trip = AddProject("Vacances");
  TProjectRecord& home = AddProject("Maison");
  struct Case {
    const char* name;
    // Each typed tuple gives an amount plus indexes into the categories and projects arrays below,
    // where index 0 means none.
    std::vector<std::tuple<double, std::uint32_t, std::uint32_t>> typed;  // amount, cat, project
    bool transfer_half;  // the second typed one is a transfer half
    double downloaded;
    std::vector<std::pair<std::uint32_t, double>> lines;
    std::uint32_t project;
  };
  // Traced: -30 and -60 against -100 leave a line of 10 without category, while -30 and -80 give
  // one of -10. With -130 and +30 on one date, the credit sorts first, and in the debit's
  // direction the lines become -30 and 130, totalling 100. For a credit of 25, 15 sorts before 10.
  // A transfer half's line gets no category.
  const std::vector<Case> cases = {
      {"30 A + 70 B", {{-30, 1, 1}, {-70, 2, 1}}, false, -100, {{1, 30}, {2, 70}}, 1},
      {"projects differ", {{-30, 1, 1}, {-70, 2, 2}}, false, -100, {{1, 30}, {2, 70}}, 0},
      {"a difference line",
       {{-30, 1, 0}, {-60, 2, 0}},
       false,
       -100,
       {{1, 30}, {2, 60}, {0, 10}},
       0},
      {"typed above the downloaded",
       {{-30, 1, 0}, {-80, 2, 0}},
       false,
       -100,
       {{1, 30}, {2, 80}, {0, -10}},
       0},
      // Lines in the account's order: amount descending within a date.
      {"a credit among debits", {{-130, 1, 0}, {30, 2, 0}}, false, -100, {{2, -30}, {1, 130}}, 0},
      {"a credit split", {{10, 1, 0}, {15, 2, 0}}, false, 25, {{2, 15}, {1, 10}}, 0},
      {"a transfer half", {{-30, 1, 0}, {-70, 2, 0}}, true, -100, {{1, 30}, {0, 70}}, 0},
  };
  const std::uint32_t categories[] = {0, food_->id, leisure_->id};
  const std::uint32_t projects[] = {0, trip.id, home.id};
  // Made once outside the loop: only the transfer-half case links to it, through linked_account.
  TAccountRecord& savings = AddAccount("Epargne");
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = "S" + std::to_string(++n);
    account_ = &AddAccount(name);
    std::vector<const TOperationRecord*> typed;
    for (const auto& [amount, category, project] : c.typed) {
      TOperationRecord& op = Typed("01/03/2024", amount, "typed", categories[category]);
      op.project = projects[project];
      db_->ModifyOperation(op);
      typed.push_back(&op);
    }
    if (c.transfer_half) {
      // The list holds const pointers for Merge, so the record is reached through const_cast to
      // turn it into a transfer half before the merge.
      auto& half = const_cast<TOperationRecord&>(*typed[1]);
      half.kind = kOpTransferOut;
      half.linked_account = savings.id;
      half.category = 999;  // its other half: not a category
      db_->ModifyOperation(half);
    }
    TOperationRecord& dl = Downloaded("02/03/2024", c.downloaded, "DL");
    // Only the "a difference line" and "typed above the downloaded" cases have unequal totals and
    // so ask the totals question, which this Yes answers.
    port_.Answer(TButton::Yes);  // the totals question, when asked
    ASSERT_EQ(Merge(typed, {&dl}), TReconcileOutcome::Merged);
    port_.Clear();
    const TReopened r = Reopen();
    // Every typed operation is gone; the single survivor is the downloaded one, now a Split with
    // no category of its own.
    ASSERT_EQ(r.Operations(name).size(), 1u);
    const TOperationRecord& merged = *r.Operations(name)[0];
    EXPECT_EQ(merged.kind, kOpSplit);
    EXPECT_EQ(merged.category, 0u);
    EXPECT_EQ(merged.pointing, kNotPointed);
    EXPECT_EQ(merged.project, projects[c.project]);
    std::vector<std::pair<std::uint32_t, double>> lines;
    for (TSplitLineRecord& l :
         r.db->LoadSplitLines(const_cast<TOperationRecord&>(merged)).Records<TSplitLineRecord>()) {
      lines.emplace_back(l.category, l.amount);
    }
    ASSERT_EQ(lines.size(), c.lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].first, c.lines[i].first) << i;
      EXPECT_NEAR(lines[i].second, c.lines[i].second, 1e-9) << i;
    }
  }
}

// The typed model heads a chain, and earlier is a past occurrence on the same schedule. The
// downloaded "REF 1234" complementary label gets replaced by the model's "appartement", since the
// model has one.
TEST_F(ReconcileTest, OneTypedHandsItsChainAndClassificationToTheOneDownloaded) {
  TProjectRecord& project = AddProject("Maison");
  TOperationRecord& earlier = Typed("01/02/2024", -500, "LOYER fevrier", food_->id);
  TOperationRecord& model = Typed("01/03/2024", -500, "LOYER mars", food_->id);
  model.project = project.id;
  model.complementary_label = "appartement";
  db_->ModifyOperation(model);
  MakePeriodic(model);
  const std::uint32_t schedule = model.periodic;
  earlier.periodic = schedule;
  earlier.SetFlag(kOpPastOccurrence, true);
  db_->ModifyOperation(earlier);
  TOperationRecord& dl = Downloaded("02/03/2024", -500, "LOYER SCI MARS");
  dl.complementary_label = "REF 1234";
  db_->ModifyOperation(dl);
  Downloaded("02/02/2024", -500, "LOYER SCI FEVRIER");
  // A change recorded before: undoing it after the merge would bring back
  // half of the movement.
  TUndoSlot::Of(*db_).RecordOperationChange(dl, TUndoMode::Modification);

  ASSERT_EQ(Merge({&model}, {&dl}), TReconcileOutcome::Merged);
  EXPECT_FALSE(TUndoSlot::Of(*db_).CanUndo());
  // LOYER fevrier and LOYER SCI FEVRIER still wait to be reconciled, so no message at all is
  // shown.
  EXPECT_TRUE(port_.Messages().empty());  // work remains: no end message
  const TReopened r = Reopen();
  const TOperationRecord& merged = r.Op("Courant", "LOYER SCI MARS");
  EXPECT_EQ(merged.pointing, kNotPointed);
  EXPECT_EQ(merged.category, food_->id);
  EXPECT_EQ(merged.project, project.id);
  EXPECT_EQ(merged.complementary_label, "appartement");
  EXPECT_FALSE(merged.HasFlag(kOpEnteredByHand));
  // The chain goes on from the downloaded operation: same schedule, still
  // there, and the earlier occurrence still in it.
  EXPECT_EQ(merged.periodic, schedule);
  EXPECT_FALSE(merged.HasFlag(kOpPastOccurrence));
  const std::unique_ptr<TPeriodicRecord> stored = r.db->ReadSchedule(merged);
  ASSERT_NE(stored, nullptr);
  // The schedule keeps the model's date of 01/03, not the downloaded operation's 02/03.
  EXPECT_EQ(stored->date, KDate(1, 3, 2024));
  EXPECT_EQ(r.Op("Courant", "LOYER fevrier").periodic, schedule);
  // The typed model was deleted, so looking it up by label throws.
  EXPECT_THROW(r.Op("Courant", "LOYER mars"), std::runtime_error);

  // The past occurrence goes the same way, with its flag; an empty
  // complementary label leaves the bank's.
  ASSERT_EQ(Merge({&Live("LOYER fevrier")}, {&Live("LOYER SCI FEVRIER")}),
            TReconcileOutcome::Merged);
  EXPECT_EQ(port_.LastMessage(),
            "Le rapprochement des données de ce compte est maintenant terminé.");
  const TReopened after = Reopen();
  const TOperationRecord& past = after.Op("Courant", "LOYER SCI FEVRIER");
  EXPECT_EQ(past.periodic, schedule);
  EXPECT_TRUE(past.HasFlag(kOpPastOccurrence));
  EXPECT_EQ(past.complementary_label, "");
  EXPECT_NE(after.db->ReadSchedule(after.Op("Courant", "LOYER SCI MARS")), nullptr);
}

TEST_F(ReconcileTest, ATypedSplitGoesToTheOneDownloadedAndIsLostWithSeveral) {
  // The split lines are added before ModifyOperation stores the Split kind, and both are written
  // before the merge.
  TOperationRecord& split = Typed("01/03/2024", -100, "COURSES");
  split.kind = kOpSplit;
  for (const auto& [category, amount, label] :
       {std::tuple{food_->id, 60.0, "pain"}, std::tuple{leisure_->id, 40.0, ""}}) {
    auto line = std::make_unique<TSplitLineRecord>();
    line->category = category;
    line->amount = amount;
    line->label = label;
    db_->AddSplitLine(split, std::move(line));
  }
  db_->ModifyOperation(split);
  TOperationRecord& dl = Downloaded("02/03/2024", -100.5, "COURSES MARCHE");
  dl.category = leisure_->id;
  db_->ModifyOperation(dl);
  AddOp(*account_, "05/03/2024", -1, "left", kDownloaded);
  port_.Answer(TButton::Yes);  // the totals
  // Traced: the typed split totals -100 and the bank's -100.5, so the totals question is asked.
  // The merged lines are 60 and 40, plus 0.5 without category, adding up to 100.5. Its own leisure
  // category is cleared because it is now a Split.
  ASSERT_EQ(Merge({&split}, {&dl}), TReconcileOutcome::Merged);
  {
    const TReopened r = Reopen();
    const TOperationRecord& merged = r.Op("Courant", "COURSES MARCHE");
    EXPECT_EQ(merged.kind, kOpSplit);
    EXPECT_EQ(merged.category, 0u);
    // The lines add up to the bank's figure.
    EXPECT_EQ(Lines(r, "COURSES MARCHE"),
              (std::vector<std::tuple<std::uint32_t, double, std::string>>{
                  {food_->id, 60, "pain"}, {leisure_->id, 40, ""}, {0, 0.5, ""}}));
  }

  // With several downloaded operations the split is lost: each takes the
  // typed operation's (empty) category.
  TOperationRecord& again = Typed("03/03/2024", -100, "COURSES 2");
  MakeSplit(again, {{food_->id, 60}, {leisure_->id, 40}});
  TOperationRecord& d1 = Downloaded("04/03/2024", -60, "D1");
  // d1 is given a category of its own so the check can show it being overwritten by the typed
  // operation's empty one.
  d1.category = food_->id;
  db_->ModifyOperation(d1);
  TOperationRecord& d2 = Downloaded("04/03/2024", -40, "D2");
  port_.Clear();
  // -60 and -40 add up to -100, so only the split question is asked.
  port_.Answer(TButton::Yes);  // the split question
  ASSERT_EQ(Merge({&again}, {&d1, &d2}), TReconcileOutcome::Merged);
  const TReopened r = Reopen();
  for (const char* label : {"D1", "D2"}) {
    EXPECT_EQ(r.Op("Courant", label).kind, kOpNormal) << label;
    EXPECT_EQ(r.Op("Courant", label).category, 0u) << label;
    EXPECT_EQ(r.Op("Courant", label).pointing, kNotPointed) << label;
  }
}

// The model is periodic and earlier is its past occurrence. With two downloaded operations, both
// totalling -90, only the periodic question is asked, and Yes goes on.
TEST_F(ReconcileTest, SeveralDownloadedLoseTheChainButTakeTheCategory) {
  TOperationRecord& earlier = Typed("01/02/2024", -90, "EDF fevrier");
  TOperationRecord& model = Typed("01/03/2024", -90, "EDF mars", food_->id);
  MakePeriodic(model);
  earlier.periodic = model.periodic;
  earlier.SetFlag(kOpPastOccurrence, true);
  db_->ModifyOperation(earlier);
  TOperationRecord& d1 = Downloaded("02/03/2024", -50, "EDF 1");
  TOperationRecord& d2 = Downloaded("02/03/2024", -40, "EDF 2");
  port_.Answer(TButton::Yes);
  ASSERT_EQ(Merge({&model}, {&d1, &d2}), TReconcileOutcome::Merged);
  const TReopened r = Reopen();
  for (const char* label : {"EDF 1", "EDF 2"}) {
    EXPECT_EQ(r.Op("Courant", label).category, food_->id) << label;
    EXPECT_EQ(r.Op("Courant", label).periodic, 0u) << label;
  }
  // The schedule went with its model: the earlier occurrence is unlinked.
  EXPECT_EQ(r.Op("Courant", "EDF fevrier").periodic, 0u);
  // With its model deleted, the schedule no longer exists, so the earlier occurrence loses both
  // its link and its past-occurrence flag.
  EXPECT_FALSE(r.Op("Courant", "EDF fevrier").HasFlag(kOpPastOccurrence));
}

// A typed transfer half: with one downloaded operation the transfer goes on
// from it (its other half names it); with several the other half stays as a
// deletion without the complement question leaves it. The complement
// question is never asked (the script would throw).
TEST_F(ReconcileTest, ATypedTransferHalf) {
  TAccountRecord& savings = AddAccount("Epargne");
  // Builds two transfer halves that name each other through category, holding each other's id, and
  // through linked_account. The Epargne half is marked as typed too, but it belongs to another
  // account, so Courant's lists never offer it.
  const auto make_transfer = [&](const std::string& label, double amount) -> TOperationRecord& {
    TOperationRecord& half = Typed("01/03/2024", amount, label);
    half.kind = kOpTransferOut;
    half.linked_account = savings.id;
    auto other = std::make_unique<TOperationRecord>();
    other->date = half.date;
    other->amount = -amount;
    other->label = label;
    other->kind = kOpTransferIn;
    other->linked_account = account_->id;
    other->category = half.id;
    other->SetFlag(kOpEnteredByHand, true);
    TOperationRecord& added = db_->AddOperation(savings, std::move(other));
    half.category = added.id;
    db_->ModifyOperation(half);
    return half;
  };
  TOperationRecord& one = make_transfer("VIR EPARGNE", -200);
  TOperationRecord& dl = Downloaded("02/03/2024", -199, "VIR SEPA EPARGNE");
  Downloaded("09/03/2024", -1, "left");
  port_.Answer(TButton::Yes);  // the totals
  // -200 against -199 asks the totals question. After the merge, the other half follows the bank's
  // figure at 199 and names the downloaded operation.
  ASSERT_EQ(Merge({&one}, {&dl}), TReconcileOutcome::Merged);
  {
    const TReopened r = Reopen();
    const TOperationRecord& merged = r.Op("Courant", "VIR SEPA EPARGNE");
    const TOperationRecord& other = r.Op("Epargne", "VIR EPARGNE");
    EXPECT_EQ(merged.kind, kOpTransferOut);
    EXPECT_EQ(merged.linked_account, savings.id);
    EXPECT_EQ(merged.category, other.id);
    EXPECT_EQ(other.category, merged.id);
    EXPECT_EQ(other.kind, kOpTransferIn);
    EXPECT_DOUBLE_EQ(other.amount, 199);  // the halves stay opposite
  }
  // The open book's savings balance already reflects the new amount, since balances are recomputed
  // for the other account the merge changed.
  EXPECT_DOUBLE_EQ(savings.balance, 199);

  TOperationRecord& two = make_transfer("VIR LIVRET", -100);
  TOperationRecord& d1 = Downloaded("03/03/2024", -60, "VIR 1");
  TOperationRecord& d2 = Downloaded("03/03/2024", -40, "VIR 2");
  // -60 and -40 add up to -100 and no answer is queued, so the merge must ask nothing. Each
  // downloaded operation takes no category because the typed one is a transfer.
  ASSERT_EQ(Merge({&two}, {&d1, &d2}), TReconcileOutcome::Merged);
  const TReopened r = Reopen();
  EXPECT_EQ(r.Op("Courant", "VIR 1").kind, kOpNormal);
  EXPECT_EQ(r.Op("Courant", "VIR 1").category, 0u);  // a transfer gives no category
  EXPECT_EQ(r.Op("Epargne", "VIR LIVRET").kind, kOpTransferIn);
  EXPECT_DOUBLE_EQ(r.Op("Epargne", "VIR LIVRET").amount, 100);
}

TEST_F(ReconcileTest, ASelectionOutsideTheListsChangesNothing) {
  TAccountRecord& other = AddAccount("Autre");
  TOperationRecord& typed = Typed("01/03/2024", -10, "typed");
  TOperationRecord& dl = Downloaded("01/03/2024", -10, "dl");
  TOperationRecord& plain = AddOp(*account_, "01/03/2024", -10, "plain");
  TOperationRecord& elsewhere = AddOp(other, "01/03/2024", -10, "elsewhere", kDownloaded);
  // The selections cover: no typed, no downloaded, the two swapped, an operation with neither
  // mark, a Downloaded operation of another account, and an unknown identifier mixed into a
  // selection that is otherwise valid.
  const std::vector<std::pair<std::vector<std::uint32_t>, std::vector<std::uint32_t>>> cases = {
      {{}, {dl.id}},
      {{typed.id}, {}},
      {{dl.id}, {typed.id}},
      {{typed.id}, {plain.id}},
      {{typed.id}, {elsewhere.id}},
      {{typed.id, 4242}, {dl.id}},
  };
  for (const auto& [t, d] : cases) {
    EXPECT_EQ(TReconciliation(*db_, *account_).Reconcile(t, d), TReconcileOutcome::Invalid);
  }
  EXPECT_TRUE(port_.Messages().empty());
  // The typed, downloaded and plain operations all remain, and no message was shown.
  EXPECT_EQ(Reopen().Operations("Courant").size(), 3u);
}

TEST_F(ReconcileTest, ATickedTypedOperationLeavesThePointingWindow) {
  TOperationRecord& typed = Typed("01/03/2024", -10, "typed");
  typed.pointing = kTicked;
  db_->ModifyOperation(typed);
  // The identifier is copied before the merge, because the merge deletes the typed record.
  const std::uint32_t id = typed.id;
  TOperationRecord& dl = Downloaded("01/03/2024", -10, "dl");
  TFakePointing pointing;
  pointing.account_id = account_->id;
  ASSERT_EQ(TReconciliation(*db_, *account_, &pointing).Reconcile({typed.id}, {dl.id}),
            TReconcileOutcome::Merged);
  // Exactly one change reaches the pointing window: the typed operation going from Ticked to
  // NotPointed.
  ASSERT_EQ(pointing.ticks.size(), 1u);
  EXPECT_EQ(pointing.ticks[0].id, id);
  EXPECT_EQ(pointing.ticks[0].from, kTicked);
  EXPECT_EQ(pointing.ticks[0].to, kNotPointed);
}

}  // namespace
}  // namespace ledgora::testing
