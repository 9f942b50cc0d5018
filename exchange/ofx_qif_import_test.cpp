// OFX and QIF files through to the book: the accounts of an OFX file found
// or created, the one duplicate question of the file, the bank's balance
// beside the book's; the QIF dialog (date order guessed, destination),
// categories and split lines, download mode, the sections of other
// programs' files; every real file of other projects without a crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "exchange/statement_import.h"
#include "exchange/test_exchange_env.h"
#include "foundation/amount.h"
#include "foundation/cp1252.h"
#include "platform/configuration.h"
#include "platform/files.h"
#include "storage/account_record.h"
#include "storage/category_record.h"
#include "storage/database.h"
#include "storage/operation_record.h"
#include "storage/split_line_record.h"

namespace ledgora {
namespace {

// A fixture over the exchange test environment: it writes files into the home folder, imports them
// through ImportStatementFile, and reads accounts and operations back as strings.
class OfxQifImportTest : public testing::TExchangeTest {
 protected:
  void SetUp() override {
    TExchangeTest::SetUp();
    // Before each test the SuppFichierImport option is written as 0. QifRefusals sets it to 1 and
    // then checks that the file still exists.
    platform::ProfileWriteInt("Options", "SuppFichierImport", 0);
  }
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = platform::JoinPath(home_, name);
    // Binary mode keeps the bytes exactly as given, CRLF line ends and CP1252 text included.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  // Every import in a test uses the same views_ and report_ members.
  bool Import(const std::string& path) { return ImportStatementFile(*db_, path, views_, report_); }
  // The account gets only a name, codes and a type, and becomes current, since a QIF import needs
  // a current account.
  TAccountRecord& AddAccount(const std::string& name, const std::string& bank,
                             const std::string& branch, const std::string& number,
                             std::uint16_t type = kCurrentAccount) {
    auto a = std::make_unique<TAccountRecord>();
    a->name = name;
    a->bank_code = bank;
    a->branch_code = branch;
    a->account_number = number;
    a->account_type = type;
    TAccountRecord& added = db_->AddAccount(std::move(a));
    db_->SetCurrentAccount(&added);
    return added;
  }
  // Returns the first account with exactly that name, or null when there is none.
  TAccountRecord* Account(const std::string& name) {
    for (TAccountRecord& a : db_->Accounts().Records<TAccountRecord>()) {
      if (a.name == name) return &a;
    }
    return nullptr;
  }
  // "date amount label|complement ref pointing" per operation, list order.
  std::vector<std::string> Ops(TAccountRecord& a) {
    std::vector<std::string> out;
    for (TOperationRecord& op : a.Operations().Records<TOperationRecord>()) {
      out.push_back(op.date.Format() + " " + FormatAmount(op.amount) + " " + op.label +
                    (op.complementary_label.empty() ? "" : "|" + op.complementary_label) +
                    (op.bank_reference.empty() ? "" : " #" + op.bank_reference) + " p" +
                    std::to_string(op.pointing));
    }
    return out;
  }
  std::vector<std::string> Messages() const { return port_.Messages(); }

  TImportViews views_;
  TImportReport report_;
};

// Two statements: a checking account with a bank reference on one transaction and a ledger
// balance, then a savings account without a balance.
const char* const kOfx =
    "OFXHEADER:100\r\nDATA:OFXSGML\r\n\r\n<OFX>\r\n<BANKMSGSRSV1><STMTTRNRS>\r\n<STMTRS>\r\n"
    "<CURDEF>EUR\r\n<BANKACCTFROM>\r\n<BANKID>30004\r\n<BRANCHID>01234\r\n"
    "<ACCTID>00012345678\r\n<ACCTTYPE>CHECKING\r\n</BANKACCTFROM>\r\n<BANKTRANLIST>\r\n"
    "<STMTTRN>\r\n<DTPOSTED>20240105\r\n<TRNAMT>-12.50\r\n<FITID>R1\r\n<NAME>BOULANGERIE\r\n"
    "<MEMO>CB 04/01\r\n</STMTTRN>\r\n"
    "<STMTTRN>\r\n<DTPOSTED>20240107\r\n<TRNAMT>1500.00\r\n<MEMO>SALAIRE\r\n</STMTTRN>\r\n"
    "</BANKTRANLIST>\r\n<LEDGERBAL><BALAMT>1600.00<DTASOF>20240131</LEDGERBAL>\r\n"
    "</STMTRS>\r\n"
    "<STMTRS>\r\n<CURDEF>EUR\r\n<BANKACCTFROM>\r\n<BANKID>30004\r\n<BRANCHID>01234\r\n"
    "<ACCTID>00099999999\r\n<ACCTTYPE>SAVINGS\r\n</BANKACCTFROM>\r\n<BANKTRANLIST>\r\n"
    "<STMTTRN>\r\n<DTPOSTED>20240110\r\n<TRNAMT>100\r\n<NAME>VERSEMENT\r\n</STMTTRN>\r\n"
    "</BANKTRANLIST>\r\n</STMTRS>\r\n"
    "</STMTTRNRS></BANKMSGSRSV1>\r\n</OFX>\r\n";

TEST_F(OfxQifImportTest, AnOfxFileFindsOrCreatesItsAccountsAndAsksAboutDuplicatesOnce) {
  // Only the checking account exists, so the savings one has to be created.
  TAccountRecord& checking = AddAccount("Chèques", "30004", "01234", "00012345678");
  const std::string path = Write("releve.ofx", kOfx);
  // Duplicates: yes; the savings account is created.
  port_.Answer(TButton::Yes).Answer(TButton::Yes);
  ASSERT_TRUE(Import(path));
  const std::vector<std::string> asked = Messages();
  ASSERT_GE(asked.size(), 3u);
  EXPECT_EQ(asked[0], "Faut-il détecter les doublons ?");
  EXPECT_NE(asked[1].find("Désirez-vous créer ce compte ?"), std::string::npos);
  EXPECT_NE(asked[2].find("Téléchargement OFX terminé !"), std::string::npos);
  // Both transactions go into the existing account, with the memo as complement and the FITID as
  // bank reference.
  EXPECT_EQ(Ops(checking), (std::vector<std::string>{"05/01/2024 -12,50 BOULANGERIE|CB 04/01 #R1 p1",
                                                     "07/01/2024 1 500,00 SALAIRE p1"}));
  // The created account is named by type prefix plus account number, and the same text is used as
  // its remark.
  TAccountRecord* savings = Account("Depot 00099999999");
  ASSERT_NE(savings, nullptr);
  EXPECT_EQ(savings->remark, "Depot 00099999999");
  EXPECT_EQ(savings->account_type, kDepositAccount);
  EXPECT_EQ(Ops(*savings), (std::vector<std::string>{"10/01/2024 100,00 VERSEMENT p1"}));
  // The bank's balance is not the book's (no initial balance): the report says so.
  bool balance_told = false;
  for (const TImportReportLine& l : report_.lines) {
    // Without an initial balance, -12,50 + 1 500,00 gives 1 487,50, against the bank's 1 600,00.
    balance_told = balance_told || (l.account == "Chèques" &&
                                    l.detail.find("1 600,00") != std::string::npos &&
                                    l.detail.find("le livre 1 487,50") != std::string::npos);
  }
  EXPECT_TRUE(balance_told) << report_.Text();

  // Again with detection: nothing new. Without: everything again.
  port_.Answer(TButton::Yes);
  ASSERT_TRUE(Import(path));
  EXPECT_EQ(Ops(checking).size(), 2u);
  // The count is 3: the two checking operations and the savings one.
  EXPECT_EQ(report_.Count(TImportReportLine::TKind::Duplicate), 3);
  // Answering no turns the search off, so the checking operations are stored a second time.
  port_.Answer(TButton::No);
  ASSERT_TRUE(Import(path));
  EXPECT_EQ(Ops(checking).size(), 4u);
}

TEST_F(OfxQifImportTest, AnOfxStatementWithoutCurrencyMatchesOnlyAnAccountWithout) {
  AddAccount("Chèques", "30004", "01234", "00012345678");
  std::string text = kOfx;
  // 13 is the length of "<CURDEF>EUR\r\n"; only the first statement's currency line is removed.
  text.erase(text.find("<CURDEF>EUR\r\n"), 13);
  // Cuts the file at the second statement and closes it, leaving only the checking statement.
  text = text.substr(0, text.find("<STMTRS>", text.find("</STMTRS>"))) + "</OFX>";
  const std::string path = Write("releve.ofx", text);
  // The statement without a currency does not match the existing Chèques account, so creating an
  // account is asked.
  port_.Answer(TButton::No).Answer(TButton::Yes);  // no detection; create
  ASSERT_TRUE(Import(path));
  TAccountRecord* created = Account("CCourant 00012345678");
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(created->currency, "");
  EXPECT_EQ(Ops(*created).size(), 2u);
  // The same file again finds that account; refusing an account reads nothing.
  port_.Answer(TButton::No);
  ASSERT_TRUE(Import(path));
  EXPECT_EQ(Ops(*created).size(), 4u);
}

// Three transactions come before the "^^" line and one after it; only the first three are expected
// in the book. Dates are month first.
const char* const kQif =
    "!Type:Bank\n"
    "D01/02/2024\nT-42.10\nPSUPERMARCHE\nLAlimentation:Courses\nCX\n^\n"
    "D01/15/2024\nT-100.00\nMRetrait   DAB    \nSMaison:Travaux\nEPeinture  \n$-60.00\n"
    "SMaison\n$-40.00\n^\n"
    "D01/20/2024\nT250\nPRemboursement\nL[Virement]\n^\n"
    "^^\n"
    "D01/21/2024\nT1\nPAprès la fin\n^\n";

TEST_F(OfxQifImportTest, AQifFileGoesToTheChosenAccountWithItsCategoriesAndSplits) {
  TAccountRecord& first = AddAccount("Courant", "1", "2", "3");
  TAccountRecord& other = AddAccount("Épargne", "1", "2", "4");
  db_->SetCurrentAccount(&first);
  // The dialog callback sends the operations to the second account, not the current one.
  port_.qif = [&](TQifImportChoice& c) {
    c.account = other.id;
    return true;
  };
  // The file is written in CP1252 before it is imported.
  ASSERT_TRUE(Import(Write("export.qif", Utf8ToCp1252(kQif))));
  ASSERT_EQ(port_.qif_dialogs.size(), 1u);
  const TQifImportChoice& shown = port_.qif_dialogs[0];
  // Days 15 and 20 in second place show the month/day order.
  EXPECT_TRUE(shown.date_is_us);
  EXPECT_FALSE(shown.guessed_french);
  EXPECT_NE(shown.guess_text.find("format américain (mm/jj/aa)"), std::string::npos);
  // The dialog is shown with the current account preselected.
  EXPECT_EQ(shown.account, first.id);
  ASSERT_EQ(shown.accounts.size(), 2u);
  // 60 characters (not bytes) before the identifier.
  EXPECT_EQ(shown.accounts[1].entry, std::string("Épargne") + std::string(53, ' ') +
                                         std::to_string(other.id));
  EXPECT_EQ(db_->CurrentAccount(), &other);
  EXPECT_TRUE(Ops(first).empty());
  // The X status gives pointing 3 and no status gives 0. Runs of spaces in the memo are collapsed
  // and trailing spaces dropped when it becomes the label.
  EXPECT_EQ(Ops(other), (std::vector<std::string>{"02/01/2024 -42,10 SUPERMARCHE p3",
                                                  "15/01/2024 -100,00 Retrait DAB p0",
                                                  "20/01/2024 250,00 Remboursement p0"}));
  TOperationRecord* split = nullptr;
  for (TOperationRecord& op : other.Operations().Records<TOperationRecord>()) {
    if (op.label == "Retrait DAB") split = &op;
  }
  ASSERT_NE(split, nullptr);
  EXPECT_EQ(split->kind, kOpSplit);
  std::vector<std::string> lines;
  ASSERT_NE(split->SplitLines(), nullptr);
  for (TSplitLineRecord& l : split->SplitLines()->Records<TSplitLineRecord>()) {
    lines.push_back(FormatAmount(l.amount) + " " + l.label);
  }
  // Split amounts keep their sign. The padded "Peinture  " is trimmed, and the second line has no
  // memo.
  EXPECT_EQ(lines, (std::vector<std::string>{"-60,00 Peinture", "-40,00 "}));
  // The categories were created: debit for a negative amount read before
  // the category line, else credit (a split line's category comes before
  // its amount); the transfer written in brackets as a category of that
  // name.
  int found = 0;
  for (TCategoryRecord& c : db_->Categories().Records<TCategoryRecord>()) {
    if (c.name == "Alimentation" && c.debit) ++found;
    if (c.name == "Maison" && !c.debit) ++found;
    if (c.name == "[Virement]" && !c.debit) ++found;
  }
  EXPECT_EQ(found, 3);
  // The dialog's detection choice was left off, and DoublonsQIF is stored as 0.
  EXPECT_EQ(platform::ProfileReadInt("Setup", "DoublonsQIF", 7), 0);
}

TEST_F(OfxQifImportTest, QifDatesGuessedAndDuplicatesInDownloadMode) {
  TAccountRecord& account = AddAccount("Courant", "1", "2", "3");
  // One date with 31 as month: the French order is proposed.
  const std::string path = Write(
      "fr.qif", "!type:bank\r\nD05/01/24\r\nT-1,00\r\nMA\r\n^\r\nD31/01/24\r\nT-2,00\r\nMB\r\n^\r\n");
  port_.qif = [](TQifImportChoice& c) {
    c.detect_duplicates = true;
    return true;
  };
  ASSERT_TRUE(Import(path));
  EXPECT_TRUE(port_.qif_dialogs.back().guessed_french);
  EXPECT_FALSE(port_.qif_dialogs.back().date_is_us);
  EXPECT_EQ(Ops(account), (std::vector<std::string>{"05/01/2024 -1,00 A p1", "31/01/2024 -2,00 B p1"}));
  // The detection choice is stored as DoublonsQIF 1.
  EXPECT_EQ(platform::ProfileReadInt("Setup", "DoublonsQIF", 0), 1);
  // Again, in download mode: both are duplicates of the first import.
  ASSERT_TRUE(Import(path));
  EXPECT_EQ(Ops(account).size(), 2u);
  EXPECT_EQ(report_.Count(TImportReportLine::TKind::Duplicate), 2);
}

TEST_F(OfxQifImportTest, QifRefusals) {
  // No current account.
  const std::string path = Write("a.qif", "!Type:Bank\nD01/02/2024\nT1\n^\n");
  // Without a current account the import fails before any dialog is shown.
  EXPECT_FALSE(Import(path));
  EXPECT_EQ(Messages().back(),
            "Il faut un compte actif pour importer des opérations au format QIF standard !");
  // Cancelled dialog: nothing, the file kept.
  TAccountRecord& account = AddAccount("Courant", "1", "2", "3");
  platform::ProfileWriteInt("Options", "SuppFichierImport", 1);
  port_.qif = [](TQifImportChoice&) { return false; };
  // A cancelled dialog fails the import and stores nothing, and the file stays even with the
  // option set to 1.
  EXPECT_FALSE(Import(path));
  EXPECT_TRUE(Ops(account).empty());
  EXPECT_TRUE(platform::FileExists(path));
}

TEST_F(OfxQifImportTest, OnlyTheOperationSectionsOfAQifFileAreRead) {
  TAccountRecord& account = AddAccount("Courant", "1", "2", "3");
  const std::string text =
      "# a comment\n!Option:AutoSwitch\n!Account\nNCash\nTCash\n^\n!Clear:AutoSwitch\n"
      "!Type:Cat\nNfood\nDexample\n^\n"
      "!Type:Cash\nD10/23/2013\nT-6.50\nLfood:lunch\n^\n^\n"
      "!Type:Memorized\nT-50.00\nPJoe\n^\n"
      "!Type:Class\nNmy class\nDexample class\n^\n";
  // Only the Cash section's operation is imported; the account, category, memorized and class
  // sections are passed over.
  ASSERT_TRUE(Import(Write("many.qif", text)));
  // 10/23 can only be month first.
  EXPECT_TRUE(port_.qif_dialogs.back().date_is_us);
  // No payee is given, so the label is empty, hence the two spaces.
  EXPECT_EQ(Ops(account), (std::vector<std::string>{"23/10/2013 -6,50  p0"}));
}

TEST_F(OfxQifImportTest, FormatsByTheStartOfTheFile) {
  struct Case {
    const char* start;
    TStatementFormat format;
  };
  // Formats are told by the start of the bytes. A BOM or blank lines before the OFX header still
  // give OFX, a QIF without a header is known by its D and T lines, and CSV and empty text are
  // unknown.
  const Case cases[] = {
      {"!Type:Bank\n", TStatementFormat::Qif},
      {"\r\n\r\nD06/05/08\r\nT-20.50\r\n^\r\n", TStatementFormat::Qif},
      {"!Type:Orvane\n", TStatementFormat::Eqif},
      {"\xEF\xBB\xBF<?xml version=\"1.0\"?><?OFX OFXHEADER=\"200\"?><OFX>", TStatementFormat::Ofx},
      {"\n\nOFXHEADER:100\n", TStatementFormat::Ofx},
      {"Date;Libellé;Montant\n01/02/2024;X;1\n", TStatementFormat::Unknown},
      {"", TStatementFormat::Unknown},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatOfFile(c.start), c.format) << c.start;
}

// The real files of other projects: each imported or refused with its
// message, never a crash, the book clean afterwards.
TEST_F(OfxQifImportTest, RealFilesOfOtherProjects) {
  const std::filesystem::path root = LEDGORA_SHARED_TESTDATA_DIR;
  // The test is skipped when the shared data folder is absent.
  if (!std::filesystem::exists(root)) GTEST_SKIP() << "no shared test data";
  AddAccount("Courant", "1", "2", "3");
  // Every import question is answered yes.
  port_.answer = [](const TImportQuestion&) { return true; };
  int files = 0;
  for (const char* folder : {"ofx", "qif"}) {
    for (const auto& entry : std::filesystem::directory_iterator(root / folder)) {
      SCOPED_TRACE(entry.path().string());
      const std::string copy = platform::JoinPath(home_, entry.path().filename().string());
      std::filesystem::copy_file(entry.path(), copy,
                                 std::filesystem::copy_options::overwrite_existing);
      // Eight yes answers are queued on the port's buttons for each file.
      for (int i = 0; i < 8; ++i) port_.Answer(TButton::Yes);
      // The result is not checked: a refused file is allowed, and only the book's state afterward
      // matters.
      Import(copy);
      ++files;
      // No half operation: split operations with their lines, no origin
      // flag left.
      for (TAccountRecord& a : db_->Accounts().Records<TAccountRecord>()) {
        for (TOperationRecord& op : a.Operations().Records<TOperationRecord>()) {
          EXPECT_FALSE(op.HasFlag(kOpOrigin));
          if (op.kind == kOpSplit) {
            ASSERT_NE(op.SplitLines(), nullptr);
            EXPECT_GE(op.SplitLines()->Size(), 2u);
          }
        }
      }
    }
  }
  // More than 20 files must have been run through.
  EXPECT_GT(files, 20);
}

}  // namespace
}  // namespace ledgora
