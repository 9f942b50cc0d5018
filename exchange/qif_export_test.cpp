// The QIF export: the exact lines of each dialect, the dialects' settings
// from the profile, the file that cannot be created, and the round trip
// through the QIF import for every dialect.
#include "exchange/qif_export.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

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

class QifExportTest : public testing::TExchangeTest {
 protected:
  void SetUp() override {
    TExchangeTest::SetUp();
    platform::ProfileWriteInt("Options", "SuppFichierImport", 0);
    account_ = &Account("Courant");
    // After SetUp the current account is "Épargne", since Account() makes each new account
    // current, but Op() always adds to account_ ("Courant"); the five operations are, in order, a
    // pointed one with a subcategory, one with a top-level category, a split, a transfer and one
    // with neither label nor category, and the round trip test relies on the transfer being
    // fourth.
    other_ = &Account("Épargne");
    TCategoryRecord& food = Category("Alimentation", nullptr);
    TCategoryRecord& shop = Category("Courses", &food);
    TCategoryRecord& house = Category("Maison", nullptr);
    Op("31/12/1999", -1234.5, "Réveillon", shop.id, kPointed);
    Op("03/01/2000", 2000, "Salaire", house.id);
    TOperationRecord& split = Op("15/02/2024", -100, "Bricolage", 0);
    // The kind is set after the operation is added, so ModifyOperation is what stores it; the
    // transfer below does the same.
    split.kind = kOpSplit;
    db_->ModifyOperation(split);
    Line(split, house.id, -60, "Peinture");
    Line(split, shop.id, -40, "");
    TOperationRecord& transfer = Op("16/02/2024", -50, "Virement", 0);
    transfer.kind = kOpTransferOut;
    transfer.linked_account = other_->id;
    db_->ModifyOperation(transfer);
    Op("17/02/2024", -20, "", 0);
  }
  TAccountRecord& Account(const std::string& name) {
    auto a = std::make_unique<TAccountRecord>();
    a->name = name;
    TAccountRecord& added = db_->AddAccount(std::move(a));
    db_->SetCurrentAccount(&added);
    return added;
  }
  TCategoryRecord& Category(const std::string& name, TCategoryRecord* parent) {
    auto c = std::make_unique<TCategoryRecord>();
    c->name = name;
    // Every category of this book is a debit category.
    c->debit = 1;
    return db_->AddCategory(std::move(c), parent);
  }
  TOperationRecord& Op(const char* date, double amount, const std::string& label,
                       std::uint32_t category, std::uint16_t pointing = kNotPointed) {
    auto op = std::make_unique<TOperationRecord>();
    op->date = KDate::FromText(date, KD_DAYFIRST);
    op->amount = amount;
    op->label = label;
    op->category = category;
    op->pointing = pointing;
    return db_->AddOperation(*account_, std::move(op));
  }
  void Line(TOperationRecord& op, std::uint32_t category, double amount, const std::string& memo) {
    auto l = std::make_unique<TSplitLineRecord>();
    l->category = category;
    l->amount = amount;
    l->label = memo;
    db_->AddSplitLine(op, std::move(l));
  }
  // Writes home_/out.qif and reads it back in binary mode, so the CRLF line ends reach the
  // comparison unchanged.
  std::string Export(const TQifExportSettings& s) {
    const std::string path = platform::JoinPath(home_, "out.qif");
    EXPECT_TRUE(ExportQif(*db_, *account_, path, nullptr, s));
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  TAccountRecord* account_ = nullptr;
  TAccountRecord* other_ = nullptr;
};

// In the expected texts each '|' stands for one CRLF line end; the dialects differ in the header
// ("!Type:Bank" or "!"), the date form ("31/12/99", "12/31/99", "31/12'99") and the label code (M
// or P), while amounts, splits and the "[Épargne]" transfer category are written alike.
TEST_F(QifExportTest, EachDialectWritesItsLines) {
  struct Case {
    TQifDialect dialect;
    const char* expected;
  };
  const Case cases[] = {
      {TQifDialect::Money,
       "!Type:Bank|D31/12/99|CX|T-1,234.50|LAlimentation:Courses|MRéveillon|^|"
       "D03/01/00|T2,000.00|LMaison:|MSalaire|^|"
       "D15/02/24|T-100.00|SMaison|EPeinture|$-60.00|SAlimentation:Courses|$-40.00|MBricolage|^|"
       "D16/02/24|T-50.00|L[Épargne]|MVirement|^|D17/02/24|T-20.00|^|"},
      {TQifDialect::Quicken1,
       "!|D12/31/99|CX|T-1,234.50|LAlimentation:Courses|PRéveillon|^|"
       "D01/03/00|T2,000.00|LMaison:|PSalaire|^|"
       "D02/15/24|T-100.00|SMaison|EPeinture|$-60.00|SAlimentation:Courses|$-40.00|PBricolage|^|"
       "D02/16/24|T-50.00|L[Épargne]|PVirement|^|D02/17/24|T-20.00|^|"},
      {TQifDialect::Tcf,
       "!|D31/12'99|CX|T-1,234.50|LAlimentation:Courses|MRéveillon|^|"
       "D03/01/00|T2,000.00|LMaison:|MSalaire|^|"
       "D15/02/24|T-100.00|SMaison|EPeinture|$-60.00|SAlimentation:Courses|$-40.00|MBricolage|^|"
       "D16/02/24|T-50.00|L[Épargne]|MVirement|^|D17/02/24|T-20.00|^|"},
  };
  for (const Case& c : cases) {
    std::string expected = c.expected;
    std::string crlf;
    for (const char ch : expected) crlf += ch == '|' ? std::string("\r\n") : std::string(1, ch);
    // The export is CP1252, so it is converted to UTF-8 before it is compared with the literals;
    // the dialect name labels a failure.
    EXPECT_EQ(Cp1252ToUtf8(Export(QifDialectSettings(c.dialect))), crlf)
        << QifDialectName(c.dialect);
  }
  // Quicken 6 to 2000: American forms, the label as payee.
  const std::string q2 = Cp1252ToUtf8(Export(QifDialectSettings(TQifDialect::Quicken2)));
  // Only the header and the first operation's first four lines are compared: 3 + 11 + 4 + 12 + 23
  // bytes make 53.
  EXPECT_EQ(q2.substr(0, 53), "!\r\nD12/31/99\r\nCX\r\nT-1,234.50\r\nLAlimentation:Courses\r\n");
  // Apostrophe after 2000, four-digit years, French dates.
  TQifExportSettings s;
  s.us_dates = false;
  s.year4 = true;
  // With apostrophe 2 and four-digit years, 1999 is written with a slash and 2000 with an
  // apostrophe, as the two checks show.
  s.apostrophe = 2;
  EXPECT_EQ(QifDateText(KDate(31, 12, 1999), s), "31/12/1999");
  EXPECT_EQ(QifDateText(KDate(3, 1, 2000), s), "03/01'2000");
}

// A one-character code falls back to the default settings (day first), while the five-character
// code "00211" turns on every flag checked here and gives apostrophe 2.
TEST_F(QifExportTest, SettingsComeFromTheProfile) {
  // A code of another length is the default; a custom dialect reads Setup.
  platform::ProfileWriteText("Formats", "Money", "1");
  EXPECT_FALSE(QifDialectSettings(TQifDialect::Money).us_dates);
  platform::ProfileWriteText("Formats", "Money", "00211");
  const TQifExportSettings money = QifDialectSettings(TQifDialect::Money);
  EXPECT_TRUE(money.us_dates && money.us_amounts && money.year4 && money.payee &&
              money.money_header);
  EXPECT_EQ(money.apostrophe, 2);
  TQifExportSettings custom;
  custom.us_dates = false;
  custom.apostrophe = 1;
  // Storing a custom choice also makes Custom the last dialect, and reading Custom back returns
  // the stored values, with money_header off.
  StoreQifExportChoice(TQifDialect::Custom, custom);
  EXPECT_EQ(LastQifDialect(), TQifDialect::Custom);
  const TQifExportSettings read = QifDialectSettings(TQifDialect::Custom);
  EXPECT_FALSE(read.us_dates);
  EXPECT_EQ(read.apostrophe, 1);
  EXPECT_FALSE(read.money_header);
}

TEST_F(QifExportTest, AFileThatCannotBeCreatedWritesNothing) {
  // The "missing" directory is never created, so the file cannot be opened; the export must fail,
  // report the path and leave no file behind.
  const std::string path = platform::JoinPath(home_, "missing/out.qif");
  EXPECT_FALSE(ExportQif(*db_, *account_, path, nullptr, TQifExportSettings()));
  EXPECT_EQ(port_.Messages().back(), "Impossible de créer le fichier QIF " + path + ".");
  EXPECT_FALSE(platform::FileExists(path));
}

// Exported then imported into an empty account: the same operations.
TEST_F(QifExportTest, EveryDialectRoundTrips) {
  // Reduces each operation to one comparable line: date, amount, label, kind (a transfer out
  // counted as 0), pointing, category path and, for a split, each line's category, amount and
  // memo.
  auto describe = [this](TAccountRecord& a) {
    std::vector<std::string> out;
    for (TOperationRecord& op : a.Operations().Records<TOperationRecord>()) {
      std::string d = op.date.Format() + " " + FormatAmount(op.amount) + " " + op.label + " k" +
                       std::to_string(op.kind == kOpTransferOut ? 0 : op.kind) + " p" +
                       std::to_string(op.pointing);
      // Looks through the top-level categories and one level of subcategories; a subcategory comes
      // back as "Parent:Child", and an unknown id, such as 0, as an empty string.
      auto name = [this](std::uint32_t id) {
        for (TCategoryRecord& c : db_->Categories().Records<TCategoryRecord>()) {
          if (c.id == id) return c.name;
          if (c.SubCategoriesIfAny()) {
            for (TCategoryRecord& s : c.SubCategoriesIfAny()->Records<TCategoryRecord>()) {
              if (s.id == id) return c.name + ":" + s.name;
            }
          }
        }
        return std::string();
      };
      // A transfer's category is left out here, because after import the transfer comes back as an
      // ordinary operation whose category is named after the other account.
      if (op.kind != kOpTransferOut) d += " " + name(op.category);
      if (op.kind == kOpSplit) {
        for (TSplitLineRecord& l : db_->LoadSplitLines(op).Records<TSplitLineRecord>()) {
          d += " [" + name(l.category) + " " + FormatAmount(l.amount) + " " + l.label + "]";
        }
      }
      out.push_back(d);
    }
    return out;
  };
  const std::vector<std::string> original = describe(*account_);
  // The values 0 to 4 cover every dialect; Custom is given French dates and amounts, four-digit
  // years and apostrophe 1, so it differs from the fixed dialects.
  for (int d = 0; d <= 4; ++d) {
    const auto dialect = static_cast<TQifDialect>(d);
    SCOPED_TRACE(QifDialectName(dialect));
    TQifExportSettings s = QifDialectSettings(dialect);
    if (dialect == TQifDialect::Custom) {
      s.us_dates = false;
      s.us_amounts = false;
      s.year4 = true;
      s.apostrophe = 1;
    }
    const std::string path = platform::JoinPath(home_, "round.qif");
    ASSERT_TRUE(ExportQif(*db_, *account_, path, nullptr, s));
    // Each dialect imports into a new, empty account, so the operations of earlier rounds never
    // mix in.
    TAccountRecord& target = Account("Cible " + std::to_string(d));
    // Answers the import dialog as a user would: the date order that was exported and the new
    // account as destination.
    port_.qif = [&](TQifImportChoice& c) {
      c.date_is_us = s.us_dates;
      c.account = target.id;
      return true;
    };
    TImportViews views;
    TImportReport report;
    ASSERT_TRUE(ImportStatementFile(*db_, path, views, report));
    std::vector<std::string> back = describe(target);
    // A transfer comes back as the category named by the other account.
    ASSERT_EQ(back.size(), original.size());
    EXPECT_NE(back[3].find("Virement k0 p0 [Épargne]"), std::string::npos) << back[3];
    // Once the transfer's category name has been checked, the original line is put in its place,
    // so the rest must match exactly.
    back[3] = original[3];
    EXPECT_EQ(back, original);
  }
}

}  // namespace
}  // namespace ledgora
