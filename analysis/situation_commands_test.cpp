// The commands of the financial situation table: accounts, columns,
// balances set by hand or retrieved from the book, and their undo.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "analysis/situation_commands.h"
#include "analysis/situation_table.h"
#include "analysis/situation_test_env.h"
#include "operations/undo_slot.h"

namespace ledgora::testing {
namespace {

// The tests use db_ and port_ from TSituationTest; port_ queues the answers to questions and logs
// every message shown.
class SituationCommandsTest : public TSituationTest {
 protected:
  // Returns the account's values in stored order, so tests can index the first and later ones.
  std::vector<TSituationValueRecord*> ValuesOf(const TSituationAccountRecord& a) {
    std::vector<TSituationValueRecord*> out;
    for (auto& v : db_->LoadSituationValues().Records<TSituationValueRecord>()) {
      if (v.situation_account == a.id) out.push_back(&v);
    }
    return out;
  }
  // Builds a fresh table from the book; tests rebuild after commands because commands leave the
  // rebuild to their caller.
  TSituationTable Built() {
    TSituationTable t;
    t.Build(*db_);
    return t;
  }
};

TEST_F(SituationCommandsTest, AccountNamesAreUniqueWithoutRegardToCase) {
  // Fields in declaration order: agency, label, type, currency, name. The lower-case "eur" is
  // stored as "EUR".
  TSituationAccountInput in{"Agence", "Courant", 0, "eur", "EUR3000200550123"};
  TSituationAccountRecord* a = NewSituationAccount(*db_, in);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->currency, "EUR");
  // The same name in other case is refused as a duplicate.
  in.name = "eur3000200550123";
  EXPECT_EQ(NewSituationAccount(*db_, in), nullptr);
  EXPECT_EQ(port_.LastMessage(), kSituationSameRibOnCreate);

  in.name = "EUR9999";
  TSituationAccountRecord* b = NewSituationAccount(*db_, in);
  ASSERT_NE(b, nullptr);
  in.name = "EUR3000200550123";
  // Renaming b to a's name is refused, and b keeps its own name.
  EXPECT_FALSE(ModifySituationAccount(*db_, *b, in));
  EXPECT_EQ(port_.LastMessage(), kSituationSameRibOnModify);
  EXPECT_EQ(b->name, "EUR9999");
  // Its own name is no conflict; bad input is refused with its message.
  in.name = "EUR9999";
  in.label = "Autre libellé";
  EXPECT_TRUE(ModifySituationAccount(*db_, *b, in));
  // The cases are a name of spaces only (valid currency, so the name check is reached), a
  // two-letter currency, and a currency with a digit.
  for (auto [name, currency, message] : {std::tuple{"  ", "EUR", kSituationNameMissing},
                                         {"X1", "EU", kSituationCurrencyInvalid},
                                         {"X2", "E1R", kSituationCurrencyInvalid}}) {
    EXPECT_EQ(NewSituationAccount(*db_, {"", "", 0, currency, name}), nullptr) << name;
    EXPECT_EQ(port_.LastMessage(), message);
  }
  // None of the refused inputs was stored: only a and b exist.
  EXPECT_EQ(db_->LoadSituationAccounts().Size(), 2u);
}

TEST_F(SituationCommandsTest, DeletingAnAccountAsksAndTakesItsValues) {
  auto& a = Situation("EUR1", "A", "Courant");
  auto& b = Situation("EUR2", "A", "Livret", 1);
  Value(a, "01/01/2020", 1);
  Value(b, "01/01/2020", 2);
  // The answers are queued in order: No for the first question, Yes for the second.
  port_.Answer(TButton::No).Answer(TButton::Yes);
  EXPECT_FALSE(DeleteSituationAccount(*db_, a));
  EXPECT_EQ(port_.LastMessage(), "Confirmez-vous la suppression de la ligne ?");
  // After No, both values are still there.
  EXPECT_EQ(db_->LoadSituationValues().Size(), 2u);
  EXPECT_TRUE(DeleteSituationAccount(*db_, a));
  EXPECT_EQ(db_->LoadSituationAccounts().Size(), 1u);
  // Only a's value goes with it; b's stays.
  EXPECT_EQ(db_->LoadSituationValues().Size(), 1u);
  EXPECT_EQ(ValuesOf(b).size(), 1u);
}

TEST_F(SituationCommandsTest, NewColumnRefusesAnExistingDateAndAFullTable) {
  auto& a = Situation("EUR1", "A", "Courant");
  Value(a, "01/01/2020", 1);
  TSituationTable t = Built();
  // An existing date is refused with the information icon; the table and the values are unchanged.
  EXPECT_FALSE(AddSituationColumn(*db_, t, D("01/01/2020"), false));
  EXPECT_EQ(port_.Log().back().text, kSituationColumnExists);
  EXPECT_EQ(port_.Log().back().icon, TIcon::Information);
  EXPECT_EQ(t.Columns().size(), 1u);
  EXPECT_EQ(db_->LoadSituationValues().Size(), 1u);

  // A capacity of 5 with one column already built leaves room for four more; the sixth is refused,
  // with 5 formatted into the message.
  db_->Settings().max_situations = 5;
  t.Build(*db_);
  for (const char* d : {"01/02/2020", "01/03/2020", "01/04/2020", "01/05/2020"}) {
    ASSERT_TRUE(AddSituationColumn(*db_, t, D(d), false));
  }
  port_.Clear();
  EXPECT_FALSE(AddSituationColumn(*db_, t, D("01/06/2020"), false));
  EXPECT_NE(port_.LastMessage().find("nombre maximum de colonnes (5)"), std::string::npos);
  EXPECT_EQ(t.Columns().size(), 5u);
}

TEST_F(SituationCommandsTest, NewColumnPrefilledFromTheBookAndDeletedAfterItsQuestion) {
  auto& s = Situation("EUR3000200550123", "A", "Courant");
  auto& other = Situation("EUR99999", "A", "Ailleurs");
  auto& book = BookAccount("Courant", "EUR", "30002", "00550", "123", 100);
  // At 20/01/2020: 100 + 50 - 20 = 130. The operation on 01/02/2020 comes after the date and ends
  // the walk.
  Op(book, "01/01/2020", 50);
  Op(book, "15/01/2020", -20);
  Op(book, "01/02/2020", 1000);
  Value(other, "01/01/2020", 7);
  TSituationTable t = Built();
  ASSERT_TRUE(AddSituationColumn(*db_, t, D("20/01/2020"), true));
  t.Build(*db_);
  ASSERT_EQ(ValuesOf(s).size(), 1u);
  EXPECT_DOUBLE_EQ(ValuesOf(s)[0]->amount, 130);
  // other's name matches no book account, so its 01/01 value stays untouched and no message
  // appears.
  EXPECT_EQ(ValuesOf(other).size(), 1u);  // no book account: left as it is
  // The columns are 01/01/2020, from other's value, and 20/01/2020.
  ASSERT_EQ(t.Columns().size(), 2u);

  EXPECT_EQ(DeleteColumnQuestion(D("20/01/2020")), "Confirmez-vous la suppression de la colonne '" +
                                                       D("20/01/2020").Format(KD_MONTHABBR) +
                                                       "' ?");
  port_.Answer(TButton::No).Answer(TButton::Yes);
  // No keeps everything; Yes then deletes s's value at that date, and the rebuilt table keeps only
  // 01/01/2020.
  EXPECT_FALSE(DeleteSituationColumn(*db_, t, D("20/01/2020")));
  EXPECT_EQ(ValuesOf(s).size(), 1u);
  EXPECT_TRUE(DeleteSituationColumn(*db_, t, D("20/01/2020")));
  EXPECT_TRUE(ValuesOf(s).empty());
  t.Build(*db_);
  EXPECT_EQ(t.Columns().size(), 1u);
}

TEST_F(SituationCommandsTest, BadRatesAreRefusedAndFixedRatesTaken) {
  auto& usd = Situation("USD1", "A", "Dollars", 0, "USD");
  auto& frf = Situation("FRF1", "A", "Francs", 0, "FRF");
  // Zero, negative, NaN and infinite rates are each refused with the rate message.
  for (double rate : {0.0, -1.2, std::numeric_limits<double>::quiet_NaN(),
                      std::numeric_limits<double>::infinity()}) {
    EXPECT_EQ(SetSituationBalance(*db_, usd, D("01/01/2020"), 10, rate), nullptr) << rate;
    EXPECT_EQ(port_.LastMessage(), kSituationRateInvalid);
  }
  // No rate typed for a currency outside the euro circle: nothing to take.
  EXPECT_EQ(SetSituationBalance(*db_, usd, D("01/01/2020"), 10), nullptr);
  // None of the refused calls stored anything.
  EXPECT_TRUE(db_->LoadSituationValues().Empty());

  // A typed rate is kept for dollars, and the test expects no counter-value for them.
  TSituationValueRecord* v = SetSituationBalance(*db_, usd, D("01/01/2020"), 110, 1.1);
  ASSERT_NE(v, nullptr);
  EXPECT_DOUBLE_EQ(v->rate, 1.1);
  EXPECT_DOUBLE_EQ(v->counter_value, 0);
  // The typed 2.0 is ignored for francs: the fixed rate is stored, and the test expects 100 as
  // counter-value for 655.96.
  v = SetSituationBalance(*db_, frf, D("01/01/2020"), 655.96, 2.0);  // francs ask no rate
  ASSERT_NE(v, nullptr);
  EXPECT_DOUBLE_EQ(v->rate, 6.55957);
  EXPECT_DOUBLE_EQ(v->counter_value, 100);
  // SituationNeedsRate ignores case. "DEM" needs a rate yet has a fixed one.
  EXPECT_FALSE(SituationNeedsRate("frf"));
  EXPECT_TRUE(SituationNeedsRate("DEM"));
  EXPECT_DOUBLE_EQ(*SituationFixedRate("DEM"), 1.95583);
}

TEST_F(SituationCommandsTest, UndoOfAnAddedOrChangedBalance) {
  auto& a = Situation("EUR1", "A", "Courant");
  TUndoSlot& slot = TUndoSlot::Of(*db_);
  unsigned notified = 0;
  // The notify callback keeps the refresh bits it receives, so the test can see whether the undo
  // asked for a refresh.
  TUndoContext context{*db_, nullptr, nullptr, [&](unsigned bits) { notified = bits; }};

  // A euro balance without a rate is new, so the slot offers to undo an addition.
  ASSERT_NE(SetSituationBalance(*db_, a, D("01/01/2020"), 10), nullptr);
  EXPECT_EQ(slot.MenuText(), "&Annuler ajout solde\tCtrl+Z");
  // The undo deletes the value, empties the slot and asks for a refresh.
  slot.Undo(context);
  EXPECT_TRUE(db_->LoadSituationValues().Empty());
  EXPECT_EQ(slot.MenuText(), "Impossible d'&annuler\tCtrl+Z");
  EXPECT_NE(notified, 0u);

  // Value stores directly, without undo, so the next set is recorded as a modification.
  Value(a, "01/01/2020", 10, 1.0);
  TSituationValueRecord* v = SetSituationBalance(*db_, a, D("01/01/2020"), 25);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(slot.MenuText(), "&Annuler modification solde\tCtrl+Z");
  // Only the last change is undone.
  SetSituationBalance(*db_, a, D("01/01/2020"), 40);
  // The set to 40 replaced the slot's action; undoing it brings back the figures saved when the
  // amount was 25, counter-value included.
  slot.Undo(context);
  ASSERT_EQ(ValuesOf(a).size(), 1u);
  EXPECT_DOUBLE_EQ(ValuesOf(a)[0]->amount, 25);
  EXPECT_DOUBLE_EQ(ValuesOf(a)[0]->counter_value, 163.99);

  // A value deleted meanwhile (its column) leaves nothing to restore.
  SetSituationBalance(*db_, a, D("01/01/2020"), 50);
  TSituationTable t = Built();
  port_.Answer(TButton::Yes);
  DeleteSituationColumn(*db_, t, D("01/01/2020"));
  EXPECT_FALSE(slot.CanUndo());
}

TEST_F(SituationCommandsTest, RetrieveAsksWithTheAmountsAndStoresOnYes) {
  auto& s = Situation("EUR3000200550123", "A", "Courant");
  auto& book = BookAccount("Courant", "EUR", "30002", "00550", "123", 100);
  // 100 + 50.5 gives 150,50 in the question; No gives Declined and stores nothing.
  Op(book, "01/01/2020", 50.5);
  port_.Answer(TButton::No);
  auto r = RetrieveSituationBalance(*db_, s, D("31/01/2020"));
  EXPECT_EQ(r.outcome, TRetrieveResult::TOutcome::Declined);
  EXPECT_EQ(port_.LastMessage(),
            "Le solde récupéré est de 150,50 EUR.\nSouhaitez-vous affecter ce solde à votre "
            "situation financière ?");
  EXPECT_TRUE(db_->LoadSituationValues().Empty());

  // With a value of 12 already stored, the question quotes it; Yes replaces it and is recorded as
  // a modification.
  Value(s, "31/01/2020", 12);
  port_.Answer(TButton::Yes);
  r = RetrieveSituationBalance(*db_, s, D("31/01/2020"));
  EXPECT_EQ(r.outcome, TRetrieveResult::TOutcome::Stored);
  EXPECT_EQ(port_.LastMessage(),
            "Le solde récupéré est de 150,50 EUR, l'ancien solde est de 12,00 EUR.\nSouhaitez-vous "
            "changer le solde dans votre situation financière ?");
  EXPECT_DOUBLE_EQ(ValuesOf(s)[0]->amount, 150.5);
  EXPECT_EQ(TUndoSlot::Of(*db_).MenuText(), "&Annuler modification solde\tCtrl+Z");

  // Not found, and a name too short to name an account.
  auto& lost = Situation("EUR000", "A", "Perdu");
  auto& bad = Situation("EU", "A", "Mauvais");
  EXPECT_EQ(RetrieveSituationBalance(*db_, lost, D("31/01/2020")).outcome,
            TRetrieveResult::TOutcome::NotFound);
  EXPECT_EQ(port_.LastMessage(),
            "Le compte [EUR000] n'a pas été trouvé dans la liste de vos comptes.");
  EXPECT_EQ(port_.Log().back().icon, TIcon::Information);
  RetrieveSituationBalance(*db_, bad, D("31/01/2020"));
  EXPECT_EQ(port_.LastMessage(), kRetrieveFailed);
}

TEST_F(SituationCommandsTest, RetrieveConvertsAndOpensTheValueDialogForOtherCurrencies) {
  // A converted euro situation account over its franc book account:
  // the balance is converted into euros with 2 decimals.
  auto& s = Situation("EUR30002", "A", "Courant");
  s.old_name = "FRF30002";
  s.old_currency = "FRF";
  db_->ModifySituationAccount(s);
  BookAccount("Francs", "FRF", "30002", "", "", 655.96);
  port_.Answer(TButton::Yes);
  RetrieveSituationBalance(*db_, s, D("01/01/2020"));
  EXPECT_NE(port_.LastMessage().find("100,00 EUR"), std::string::npos);
  ASSERT_EQ(ValuesOf(s).size(), 1u);
  EXPECT_DOUBLE_EQ(ValuesOf(s)[0]->amount, 100);

  // A dollar situation account is not converted; its amount comes back with NeedsValueDialog and
  // nothing is stored.
  auto& usd = Situation("USD4444", "A", "Dollars", 0, "USD");
  BookAccount("Dollars", "USD", "4444", "", "", 321);
  const auto r = RetrieveSituationBalance(*db_, usd, D("01/01/2020"));
  EXPECT_EQ(r.outcome, TRetrieveResult::TOutcome::NeedsValueDialog);
  EXPECT_DOUBLE_EQ(r.amount, 321);
  EXPECT_TRUE(ValuesOf(usd).empty());
}

TEST_F(SituationCommandsTest, ConvertedAccountTakesItsOldAccountBeforeTheConversionDate) {
  auto& s = Situation("EUR30002", "A", "Courant");
  s.old_name = "FRF30002";
  s.old_currency = "FRF";
  db_->ModifySituationAccount(s);
  // Only the franc account yet: it serves whatever the date.
  auto& old = BookAccount("Francs", "FRF", "30002", "", "", 6559.57);
  EXPECT_EQ(FindSituationSource(*db_, s, D("01/06/2001")).account, &old);
  auto& euro = BookAccount("Euros", "EUR", "30002", "", "", 1000);
  euro.conversion_date = D("01/03/2001");
  db_->ModifyAccount(euro);
  struct TCase {
    const char* date;
    TAccountRecord* expected;
  };
  for (const TCase& c :
       {TCase{"28/02/2001", &old}, TCase{"01/03/2001", &euro}, TCase{"01/06/2001", &euro}}) {
    EXPECT_EQ(FindSituationSource(*db_, s, D(c.date)).account, c.expected) << c.date;
  }
  // With the old account deleted, a date before the conversion finds no source, only the message.
  db_->DeleteAccount(old);
  const TSituationSource none = FindSituationSource(*db_, s, D("28/02/2001"));
  EXPECT_EQ(none.account, nullptr);
  EXPECT_EQ(none.failure,
            "L'ancien compte du compte converti n'a pas été trouvé dans la liste de vos comptes.");
}

TEST_F(SituationCommandsTest, BalanceAtDateFollowsTheListsRunningBalance) {
  auto& current = BookAccount("Courant", "EUR", "1", "", "", 10);
  Op(current, "01/01/2020", 5);
  Op(current, "02/01/2020", -3);
  Op(current, "03/01/2020", 100);
  auto& card = BookAccount("Carte", "EUR", "2", "", "", 0, kCardAccount);
  Op(card, "01/01/2020", 20);
  Op(card, "02/01/2020", 30, kPointed);
  struct TCase {
    TAccountRecord* account;
    const char* date;
    double expected;
  };
  // The current account: before any operation 10; at 02/01/2020 10 + 5 - 3 = 12; later 112. The
  // card account: -20, with its Pointed 30 left out.
  for (const TCase& c : {TCase{&current, "31/12/2019", 10}, TCase{&current, "02/01/2020", 12},
                         TCase{&current, "01/01/2021", 112}, TCase{&card, "01/01/2021", -20}}) {
    EXPECT_DOUBLE_EQ(BalanceAtDate(*c.account, D(c.date)), c.expected)
        << c.account->name << " " << c.date;
  }
}

TEST_F(SituationCommandsTest, UpdateColumnStoresSilentlyAndKeepsForeignRates) {
  auto& eur = Situation("EUR1", "A", "Courant");
  auto& usd = Situation("USD2", "A", "Dollars", 0, "USD");
  auto& usd_new = Situation("USD3", "A", "Dollars sans taux", 0, "USD");
  BookAccount("Courant", "EUR", "1", "", "", 10);
  BookAccount("Dollars", "USD", "2", "", "", 20);
  BookAccount("Dollars 3", "USD", "3", "", "", 30);
  // usd's only stored rate, 1.25 from 2019, is the one the update reuses.
  Value(usd, "01/01/2019", 5, 1.25);
  Value(eur, "01/02/2020", 10);  // unchanged: not counted
  TSituationTable t = Built();
  // This set fills the undo slot, so the check below shows that the update empties it.
  SetSituationBalance(*db_, eur, D("01/03/2020"), 1);
  // Only usd is counted: eur already holds 10, and usd_new has no rate to reuse.
  EXPECT_EQ(UpdateSituationColumn(*db_, t, D("01/02/2020")), 1);
  EXPECT_FALSE(TUndoSlot::Of(*db_).CanUndo());
  ASSERT_EQ(ValuesOf(usd).size(), 2u);
  // Index 1 is the new value stored after the 2019 one.
  EXPECT_DOUBLE_EQ(ValuesOf(usd)[1]->amount, 20);
  EXPECT_DOUBLE_EQ(ValuesOf(usd)[1]->rate, 1.25);
  EXPECT_TRUE(ValuesOf(usd_new).empty());
  // The update shows no message and asks no question.
  EXPECT_TRUE(port_.Messages().empty());
}

}  // namespace
}  // namespace ledgora::testing
