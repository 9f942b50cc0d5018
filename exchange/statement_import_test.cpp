// A statement file through to the book: the format by its first line, the
// VXI movement blocks merged (accounts matched, created or refused,
// duplicates, categories, split lines), the errors of the format, the file
// deleted by option, and the report.
#include "exchange/statement_import.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "exchange/test_exchange_env.h"
#include "foundation/cp1252.h"
#include "operations/undo_slot.h"
#include "platform/clock.h"
#include "platform/configuration.h"
#include "platform/files.h"
#include "storage/account_record.h"
#include "storage/category_record.h"
#include "storage/database.h"
#include "storage/operation_record.h"
#include "storage/situation_account_record.h"
#include "storage/situation_value_record.h"

namespace ledgora {
namespace {

// Fixture over the shared exchange environment: statement files are written into the test's
// temporary home and imported into its book, then the report and the shown messages are inspected.
// views_ and report_ live as long as the test, so a second Import in the same test passes the same
// objects again.
class StatementImportTest : public testing::TExchangeTest {
 protected:
  // The file in the bank's code page.
  std::string Write(const std::string& name, const std::string& utf8) {
    const std::string path = platform::JoinPath(home_, name);
    // The text is converted from UTF-8 to CP1252 and written in binary mode, so newlines are not
    // translated. The temporary stream is closed at the end of the statement, before Import opens
    // the file.
    std::ofstream(path, std::ios::binary) << Utf8ToCp1252(utf8);
    return path;
  }
  // The result is whether the import succeeded. Some tests ignore it where the import is expected
  // to stop.
  bool Import(const std::string& path) { return ImportStatementFile(*db_, path, views_, report_); }
  TAccountRecord* Account(const std::string& name) {
    // Linear search by exact name: the first account with that name wins, and null is returned
    // when there is none. The pointer points into the book held by db_.
    for (TAccountRecord& a : db_->Accounts().Records<TAccountRecord>()) {
      if (a.name == name) return &a;
    }
    return nullptr;
  }
  std::vector<std::string> Labels(TAccountRecord& a) {
    std::vector<std::string> out;
    // The labels come out in the account's stored order, which the tests compare with the file's
    // order.
    for (TOperationRecord& op : a.Operations().Records<TOperationRecord>()) out.push_back(op.label);
    return out;
  }

  // The messages and questions shown, without the progress windows.
  std::vector<TScriptedUserPort::Entry> Shown() const {
    std::vector<TScriptedUserPort::Entry> out;
    // Only Message entries of the port's log are kept. So a size of 1 means that only the closing
    // message was displayed.
    for (const auto& e : port_.Log()) {
      if (e.kind == TScriptedUserPort::Entry::Kind::Message) out.push_back(e);
    }
    return out;
  }

  TImportViews views_;
  TImportReport report_;
};

// A header, then one account block (fields B, A, C, R, L, I, $) with three operations separated by
// "|": one carries a bank reference, one a two-level category, and one is a split of 90 whose two
// lines of 60 and 30 add up to it. "###" closes the block.
const char* const kStatement =
    "Orvanet->VXI\n"
    "002\n"
    "MOL\n"
    "[CCourant\n"
    "B30004\n"
    "A1234\n"
    "C12345678901\n"
    "RCompte chèques\n"
    "LBanque\n"
    "I1000,00\n"
    "$EUR\n"
    "|\n"
    "D02/01/2024\n"
    "LCB BOULANGERIE\n"
    "M-12,50\n"
    "FREF001\n"
    "|\n"
    "D03/01/2024\n"
    "LLOYER JANVIER\n"
    "M-700,00\n"
    "GLogement:Loyer\n"
    "|\n"
    "D04/01/2024\n"
    "LCB HYPER\n"
    "M-90,00\n"
    "TS\n"
    "[S\n"
    "M-60,00\n"
    "GAlimentation\n"
    "]\n"
    "[S\n"
    "M-30,00\n"
    "GMaison\n"
    "]\n"
    "]\n"
    "###\n";

TEST_F(StatementImportTest, ANewAccountIsAskedForThenFilledAndTheFileDeleted) {
  const std::string path = Write("releve.vxi", kStatement);
  // Only the account creation is a question; the other messages need no answer.
  port_.Answer(TButton::Yes);  // create the account
  ASSERT_TRUE(Import(path));
  const auto log = Shown();
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[0].caption, "Demande de confirmation");
  EXPECT_NE(log[0].text.find("Compte à créer :"), std::string::npos);
  // "A1234" is expected back padded to five digits as "01234" in the identification that is shown.
  EXPECT_NE(log[0].text.find("R.I.B. = 30004 01234 12345678901"), std::string::npos);
  EXPECT_EQ(log.back().caption, "Importation");
  EXPECT_NE(log.back().text.find("L'intégration des données est terminée !"), std::string::npos);

  TAccountRecord* a = Account("Compte chèques");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->branch_code, "01234");
  // "I1000,00" is read with its decimal comma.
  EXPECT_DOUBLE_EQ(a->initial_balance, 1000);
  EXPECT_EQ(Labels(*a), (std::vector<std::string>{"CB BOULANGERIE", "LOYER JANVIER", "CB HYPER"}));
  const auto ops = a->Operations().Records<TOperationRecord>();
  auto it = ops.begin();
  EXPECT_EQ(it->bank_reference, "REF001");
  ++it;
  // A non-zero category id means that "Logement:Loyer" was given a category record.
  EXPECT_NE(it->category, 0u);  // Logement:Loyer, created
  ++it;
  EXPECT_EQ(it->kind, kOpSplit);
  // Once the import is finished, no operation keeps the kOpOrigin flag.
  for (TOperationRecord& op : ops) EXPECT_FALSE(op.HasFlag(kOpOrigin));
  // 1000 − 12.5 − 700 − 90 = 197.5: the split counts once with its total, not again through its
  // lines.
  EXPECT_DOUBLE_EQ(a->balance, 1000 - 12.5 - 700 - 90);
  // Three operations give three Added lines; the split is counted once.
  EXPECT_EQ(report_.Count(TImportReportLine::TKind::Added), 3);
  EXPECT_EQ(report_.Count(TImportReportLine::TKind::AccountCreated), 1);
  // By default the imported file is removed.
  EXPECT_FALSE(platform::FileExists(path));
  // The download can be taken back.
  EXPECT_EQ(TUndoSlot::Of(*db_).MenuText(), "&Annuler téléchargement\tCtrl+Z");
  // A copy of the book as it was before the download is kept at the pre-download path.
  EXPECT_TRUE(platform::FileExists(TDatabase::PreDownloadCopyPath()));
}

TEST_F(StatementImportTest, IgnoredAndCutLinesAreInTheReport) {
  std::string file = kStatement;
  file.replace(file.find("LCB BOULANGERIE\n"), 16, "L" + std::string(300, 'B') + "\nZINCONNU\n");
  port_.Answer(TButton::Yes);
  ASSERT_TRUE(Import(Write("releve.vxi", file)));
  // The whole report text is kept so that it can be streamed into a failure message.
  const std::string text = report_.Text();
  EXPECT_NE(text.find("ligne 14\tignorée\t\tligne de plus de 256 caractères"), std::string::npos)
      << text;
  // The rest of the long line starts with "B": a code of no use here.
  EXPECT_NE(text.find("ligne 15\tignorée\t\tligne ignorée (code inconnu ou hors de sa section)"),
            std::string::npos);
  // An ignored line's content appears after a colon.
  EXPECT_NE(text.find(": ZINCONNU"), std::string::npos);
  // The first operation still gets a label, made of the "B"s cut to 50 characters.
  EXPECT_EQ(Account("Compte chèques")->Operations().Head()->As<TOperationRecord>().label,
            std::string(50, 'B'));
  // In file order: the cut line before the operation that follows it.
  EXPECT_LT(text.find("ligne 14"), text.find("ajoutée"));
}

TEST_F(StatementImportTest, AFileCutAnywhereLeavesWholeOperationsOnly) {
  const std::string whole = kStatement;
  // Cuts fall at every third byte from 0 up to the length. Each cut gets a fresh home and book
  // through TearDown then SetUp; the framework tears down the last one.
  for (std::size_t cut = 0; cut <= whole.size(); cut += 3) {
    SCOPED_TRACE(cut);
    TearDown();
    SetUp();
    // Import questions take the first button, and Yes answers are queued for ordinary questions,
    // so any question a cut file raises is accepted.
    port_.answer = [](const TImportQuestion&) { return true; };
    for (int i = 0; i < 8; ++i) port_.Answer(TButton::Yes);
    // The result is ignored because many cuts are expected to fail.
    Import(Write("releve.vxi", whole.substr(0, cut)));
    for (TAccountRecord& a : db_->Accounts().Records<TAccountRecord>()) {
      // A cut may drop operations but never produce more than the file's three.
      EXPECT_LE(a.Operations().Size(), 3u);
      for (TOperationRecord& op : a.Operations().Records<TOperationRecord>()) {
        // A partial read is still expected to clear the origin flag.
        EXPECT_FALSE(op.HasFlag(kOpOrigin));
        if (op.kind == kOpSplit) {
          // Never a split without its lines.
          EXPECT_EQ(db_->LoadSplitLines(op).Size(), 2u);
        }
      }
    }
  }
}

TEST_F(StatementImportTest, TheSameFileTwiceAddsNothing) {
  platform::ProfileWriteInt("Options", "SuppFichierImport", 0);
  const std::string path = Write("releve.vxi", kStatement);
  port_.Answer(TButton::Yes);
  ASSERT_TRUE(Import(path));
  ASSERT_TRUE(platform::FileExists(path));
  // Clearing the port makes Shown count only the second import's messages.
  port_.Clear();
  ASSERT_TRUE(Import(path));
  EXPECT_EQ(report_.Count(TImportReportLine::TKind::Added), 0);
  // The three operations are reported as duplicates, and the account is matched by its
  // identification.
  EXPECT_EQ(report_.Count(TImportReportLine::TKind::Duplicate), 3);
  EXPECT_EQ(report_.Count(TImportReportLine::TKind::AccountMatched), 1);
  EXPECT_EQ(Account("Compte chèques")->Operations().Size(), 3u);
  // No question: rule 1 and the bank reference are certain.
  EXPECT_EQ(Shown().size(), 1u);
}

TEST_F(StatementImportTest, ARefusedAccountIsAskedOnceAndAllItsLinesSkipped) {
  // The account listed twice: the header alone, then with its operations.
  std::string twice = kStatement;
  // Before the full block, a block of the same account with only its header is inserted, closed by
  // "]".
  twice.insert(twice.find("[CCourant"),
               "[CCourant\nB30004\nA1234\nC12345678901\nRCompte chèques\n$EUR\n]\n");
  // A single No is queued; no answer is scripted for a second question.
  port_.Answer(TButton::No);
  ASSERT_TRUE(Import(Write("releve.vxi", twice)));
  const auto log = Shown();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log[0].caption, "Demande de confirmation");
  // No later message is a confirmation, so the refusal also covers the second block of the same
  // identification.
  for (std::size_t i = 1; i < log.size(); ++i) EXPECT_NE(log[i].caption, "Demande de confirmation");
  EXPECT_EQ(db_->Accounts().Size(), 0u);
  EXPECT_EQ(report_.Count(TImportReportLine::TKind::Added), 0);
  // Two Skipped lines are reported and nothing is added.
  EXPECT_EQ(report_.Count(TImportReportLine::TKind::Skipped), 2);
}

TEST_F(StatementImportTest, AEuroAccountOfTheSameBankIdentityConvertsTheFrancOne) {
  auto franc = std::make_unique<TAccountRecord>();
  franc->name = "Compte chèques francs";
  franc->currency = "FRF";
  franc->bank_code = "30004";
  franc->branch_code = "01234";
  franc->account_number = "12345678901";
  franc->initial_balance = 6559.57;
  TAccountRecord& old = db_->AddAccount(std::move(franc));
  auto op = std::make_unique<TOperationRecord>();
  // The date of the franc account's last operation is expected back as the euro account's
  // conversion date.
  op->date = KDate(28, 12, 2001);
  op->amount = -655.96;
  op->label = "DERNIER CHEQUE";
  db_->AddOperation(old, std::move(op));
  db_->ComputeBalance(old);
  port_.Answer(TButton::Yes);  // create the euro account
  port_.Answer(TButton::Yes);  // it converts the franc one
  port_.Answer(TButton::Yes);  // its initial balance as the franc balance in euros
  ASSERT_TRUE(Import(Write("releve.vxi", kStatement)));
  const auto log = Shown();
  // Four messages are expected: creation, conversion, initial balance and the conversion notice.
  ASSERT_GE(log.size(), 4u);
  // Only the part before the first blank line is compared.
  EXPECT_EQ(log[1].text.substr(0, log[1].text.find("\n\n")),
            "** CONVERSION EURO **\nUn compte en FRF de même R.I.B. que le compte EUR 30004 01234 "
            "12345678901 a été trouvé.");
  EXPECT_NE(log[2].text.find("il devrait être égal à 900,00 EUR."), std::string::npos)
      << log[2].text;
  EXPECT_EQ(log[3].caption, "Conversion de compte en euros");
  // The franc account is hidden, renamed with its currency, and brought to zero by a closing
  // operation.
  EXPECT_EQ(old.state, kAccountHidden);
  EXPECT_EQ(old.name, "Compte chèques f FRF");
  EXPECT_EQ(old.Operations().Tail()->As<TOperationRecord>().label, "Mise à zéro du solde");
  EXPECT_NEAR(old.balance, 0, 0.001);
  TAccountRecord* euros = Account("Compte chèques");
  ASSERT_NE(euros, nullptr);
  // The euro account refers to the franc one by id.
  EXPECT_EQ(euros->euro_twin, old.id);
  EXPECT_EQ(euros->conversion_date, KDate(28, 12, 2001));
  EXPECT_DOUBLE_EQ(euros->initial_balance, 900);
}

TEST_F(StatementImportTest, ANewEqifAccountIsNamedByItsTypeAndTheFirstFreeNumber) {
  auto existing = std::make_unique<TAccountRecord>();
  existing->name = "CCourant 1";
  // "CCourant 1" is taken, so the account from the XCCourant marker gets the next number, 2.
  db_->AddAccount(std::move(existing));
  port_.Answer(TButton::Yes);
  // The "!Type:" first line selects this format. "T1,234.56" has a thousands comma and a decimal
  // point, which gives 1234.56.
  ASSERT_TRUE(Import(Write("releve.qif",
                           "!Type:Orvane\n!SType:Bank\n$EUR\nA00123\nB30004\nC00012345678\n"
                           "T1,234.56\nXCCourant\n^\nD03/05/2003\nT-45.20\nPPRLV EDF\n^\n^^\n")));
  TAccountRecord* added = Account("CCourant 2");
  ASSERT_NE(added, nullptr);
  EXPECT_DOUBLE_EQ(added->initial_balance, 1234.56);
  ASSERT_EQ(added->Operations().Size(), 1u);
  const TOperationRecord& op = added->Operations().Head()->As<TOperationRecord>();
  // Read month first, "03/05/2003" is 5 March 2003 (KDate takes day, month, year).
  EXPECT_EQ(op.date, KDate(5, 3, 2003));  // month first
  // Operations from this format are marked as downloaded.
  EXPECT_EQ(op.pointing, kDownloaded);
  EXPECT_EQ(Shown().back().caption, "Importation");
  // This format has its own closing message, different from the statement's one.
  EXPECT_NE(Shown().back().text.find("Le téléchargement est terminé !"), std::string::npos);
}

TEST_F(StatementImportTest, TheIgnoredLinesOfAnEqifFileAreInTheReport) {
  port_.Answer(TButton::Yes);
  ASSERT_TRUE(Import(Write("releve.qif",
                           "!Type:Orvane\n!SType:Bank\n$EUR\nB30004\nQINCONNU\nXCCourant\n^\n"
                           "D03/05/2003\nT-45.20\nN1234\nPPRLV EDF\n^\n^^\n")));
  const std::string text = report_.Text();
  EXPECT_NE(text.find("ligne 5\tignorée"), std::string::npos) << text;
  EXPECT_NE(text.find(": QINCONNU"), std::string::npos);
  EXPECT_NE(text.find("ligne 10\tignorée"), std::string::npos);
  EXPECT_NE(text.find(": N1234"), std::string::npos);
}

// --- The financial situation ------------------------------------------------------------

const char* const kSituation =
    "Orvanet->VXI\n"
    "002\n"
    "PRC\n"
    "[CCourant\n"
    "REUR30004012340001234567\n"
    "CAgence Centre\n"
    "LCompte chèques\n"
    "$EUR\n"
    "M1 234,56\n"
    "D31/01/2024\n"
    "]\n"
    "[Depot\n"
    "RUSD30004012340009999999\n"
    "LLivret dollars\n"
    "$USD\n"
    "M100\n"
    "E1,10\n"
    "D31/01/2024\n"
    "]\n"
    "###\n";

class SituationImportTest : public StatementImportTest {
 protected:
  // These helpers list the situation values and find a situation account by exact name, returning
  // null when there is none.
  std::vector<TSituationValueRecord*> Values() {
    std::vector<TSituationValueRecord*> out;
    for (TSituationValueRecord& v : db_->LoadSituationValues().Records<TSituationValueRecord>()) {
      out.push_back(&v);
    }
    return out;
  }
  TSituationAccountRecord* SituationAccount(const std::string& name) {
    for (TSituationAccountRecord& a :
         db_->LoadSituationAccounts().Records<TSituationAccountRecord>()) {
      if (a.name == name) return &a;
    }
    return nullptr;
  }
};

TEST_F(SituationImportTest, ValuesAreAddedThenKeptOrReplaced) {
  platform::ProfileWriteInt("Options", "SuppFichierImport", 0);
  // This situation file has "PRC" as its header code instead of "MOL".
  const std::string path = Write("situation.vxi", kSituation);
  ASSERT_TRUE(Import(path));
  EXPECT_EQ(port_.LastMessage(), "L'intégration de la situation financière est terminée !");
  // Situation accounts are named by their "R" field: the currency code followed by the bank
  // identification.
  TSituationAccountRecord* euros = SituationAccount("EUR30004012340001234567");
  TSituationAccountRecord* dollars = SituationAccount("USD30004012340009999999");
  ASSERT_TRUE(euros && dollars);
  EXPECT_EQ(euros->agency, "Agence Centre");
  // The "[Depot" marker gives the deposit type.
  EXPECT_EQ(dollars->type, kSituationDeposit);
  ASSERT_EQ(Values().size(), 2u);
  for (TSituationValueRecord* v : Values()) {
    if (v->situation_account == dollars->id) {
      // "E1,10" becomes a rate of 1.10; "M1 234,56", with a space as thousands separator, becomes
      // 1234.56.
      EXPECT_DOUBLE_EQ(v->rate, 1.10);
    } else {
      EXPECT_DOUBLE_EQ(v->amount, 1234.56);
    }
  }
  // The same file again: identical values, no question.
  port_.Clear();
  ASSERT_TRUE(Import(path));
  // Only the closing message is shown and there are still two values, so identical values are not
  // stored twice.
  EXPECT_EQ(Shown().size(), 1u);
  EXPECT_EQ(Values().size(), 2u);
  // Another amount at the same date: "&Remplacer" takes it.
  std::string changed = kSituation;
  // Only the dollar amount changes, from 100 to 150, at the same date.
  changed.replace(changed.find("M100"), 4, "M150");
  port_.Clear();
  port_.Answer(TButton::Yes);  // "&Remplacer", the first button
  ASSERT_TRUE(Import(Write("situation.vxi", changed)));
  bool replaced = false;
  // replaced becomes true when any stored value now holds 150.
  for (TSituationValueRecord* v : Values()) replaced = replaced || v->amount == 150;
  EXPECT_TRUE(replaced);
  // Both items are reported as Situation lines, and one of them mentions the replacement.
  EXPECT_EQ(report_.Count(TImportReportLine::TKind::Situation), 2);
  EXPECT_NE(report_.Text().find("remplace la valeur enregistrée"), std::string::npos);
}

TEST_F(SituationImportTest, AEuroAccountMayBeTheConversionOfAFrancOne) {
  auto franc = std::make_unique<TSituationAccountRecord>();
  franc->type = kSituationCurrent;
  franc->name = "FRF30004012340001234567";
  franc->currency = "FRF";
  franc->label = "Compte en francs";
  const std::uint32_t id = db_->AddSituationAccount(std::move(franc)).id;
  auto value = std::make_unique<TSituationValueRecord>();
  value->situation_account = id;
  value->date = KDate(31, 12, 2001);
  // 655.957 francs at 31/12/2001 is expected after the conversion as 100 euros, within half a
  // cent.
  value->amount = 655.957;
  db_->AddSituationValue(std::move(value));
  port_.Answer(TButton::Yes);  // the euro account results from the conversion
  ASSERT_TRUE(Import(Write("situation.vxi", kSituation)));
  EXPECT_EQ(Shown()[0].text,
            "Le compte euro 'EUR30004012340001234567' n'existe pas.\nUn compte de même R.I.B. "
            "mais de devise FRF a été trouvé.\n\nLe compte euro résulte-t-il de la conversion de "
            "ce compte ?");
  // The franc account is gone. Its label and its currency, as old_currency, are kept on the euro
  // account, and its value is moved to that account.
  EXPECT_EQ(SituationAccount("FRF30004012340001234567"), nullptr);
  TSituationAccountRecord* euros = SituationAccount("EUR30004012340001234567");
  ASSERT_NE(euros, nullptr);
  EXPECT_EQ(euros->old_currency, "FRF");
  EXPECT_EQ(euros->label, "Compte en francs");
  bool moved = false;
  for (TSituationValueRecord* v : Values()) {
    if (v->situation_account == euros->id && v->date == KDate(31, 12, 2001)) {
      moved = std::fabs(v->amount - 100.0) < 0.005;
    }
  }
  EXPECT_TRUE(moved);
}

TEST_F(SituationImportTest, TheOldestSituationGoesOnlyWithTheUsersAgreement) {
  ASSERT_TRUE(Import(Write("situation.vxi", kSituation)));
  // One situation date is already stored; with the limit set to one, a second date means removing
  // the oldest.
  db_->Settings().max_situations = 1;
  std::string later = kSituation;
  // Every occurrence of the date is rewritten, so both items move to 29/02/2024.
  for (std::size_t at; (at = later.find("31/01/2024")) != std::string::npos;) {
    later.replace(at, 10, "29/02/2024");
  }
  port_.Clear();
  port_.Answer(TButton::No);  // keep the oldest: nothing is read
  // The result is ignored, since a refusal is expected to stop the import.
  Import(Write("situation.vxi", later));
  EXPECT_NE(Shown()[0].text.find("nombre maximal de situations financières"), std::string::npos);
  // Only values of the first date remain.
  for (TSituationValueRecord* v : Values()) EXPECT_EQ(v->date, KDate(31, 1, 2024));
  // Without the confirmation the oldest date goes silently.
  db_->Settings().confirm_remove_oldest_situation = 0;
  port_.Clear();
  ASSERT_TRUE(Import(Write("situation.vxi", later)));
  // Two values, both at the new date: the values of the old date have been removed.
  ASSERT_EQ(Values().size(), 2u);
  for (TSituationValueRecord* v : Values()) EXPECT_EQ(v->date, KDate(29, 2, 2024));
}

// One error case. name becomes the instance's suffix, file is written as it stands, message is the
// expected last message with "%s" in place of the file's path, and deleted says whether the file
// should be gone.
struct TErrorCase {
  const char* name;
  const char* file;
  const char* message;
  bool deleted;
};

class StatementErrors : public StatementImportTest,
                        public ::testing::WithParamInterface<TErrorCase> {};

TEST_P(StatementErrors, SayTheirMessage) {
  // The ".txt" name leaves the format to be decided by the content alone.
  const std::string path = Write("releve.txt", GetParam().file);
  Import(path);
  std::string expected = GetParam().message;
  const std::size_t at = expected.find("%s");
  // Only the first "%s" is replaced.
  if (at != std::string::npos) expected.replace(at, 2, path);
  EXPECT_EQ(port_.LastMessage(), expected);
  // Per the cases, a file recognised by its first line is deleted even on error, while an
  // unrecognised one is left in place.
  EXPECT_EQ(platform::FileExists(path), !GetParam().deleted);
  EXPECT_EQ(db_->Accounts().Size(), 0u);
}

// "ServiceError" and "ErrorLineWithItsEnd" differ only in the newline after ERREUR. With the
// newline, the line is reported as an unrecognised type whose quoted text keeps that newline.
INSTANTIATE_TEST_SUITE_P(
    Files, StatementErrors,
    ::testing::Values(
        TErrorCase{"Version", "x->VXI\n003\nMOL\n",
                   "Le format de ce fichier VXI n'est pas reconnu.", true},
        TErrorCase{"ServiceError", "x->VXI\n001\nERREUR",
                   "Une erreur s'est produite lors de la génération du fichier VXI.\nFaites un "
                   "nouveau téléchargement sur Orvanet.",
                   true},
        TErrorCase{"ErrorLineWithItsEnd", "x->VXI\n001\nERREUR\n",
                   "Le type ERREUR\n n'est pas reconnu dans un fichier au format VXI.", true},
        TErrorCase{"Unknown", "bonjour\n", "Le format du fichier %s n'est pas reconnu par Ledgora.",
                   false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ledgora
