// The OFX reader: the same statements out of every layout a bank writes
// (one tag per line, closing tags anywhere, several tags on a line, the
// whole file on one line, XML with entities and CDATA), the Part's line
// rules on a file laid out for a line reader, and the bounds of a
// statement.
#include "exchange/ofx_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "exchange/statement_test_util.h"

namespace ledgora {
namespace {

using testing::Num;

std::string Render(const TOfxFile& file) {
  std::string s;
  for (const TOfxStatement& st : file.statements) {
    s += st.card ? "cc" : "bank";
    s += " t" + std::to_string(st.account.type) + " cur=" + st.account.currency + " " +
         st.account.bank_code + "/" + st.account.branch_code + "/" + st.account.account_number +
         "/" + st.account.card_number + (st.Usable() ? "" : " unusable");
    if (st.ledger_balance) {
      s += " bal=" + Num(*st.ledger_balance) + "@" +
           (st.ledger_date.IsValid() ? st.ledger_date.Format() : "?");
    }
    s += "\n";
    for (const TStatementOperation& o : st.operations) {
      s += "  " + (o.date.IsValid() ? o.date.Format() : std::string("nodate")) + " " +
           Num(o.amount) + " [" + o.label + "] [" + o.complementary_label + "] ref=" +
           o.bank_reference + "\n";
    }
  }
  return s;
}

const char* const kSgml =
    "OFXHEADER:100\n"
    "DATA:OFXSGML\n"
    "VERSION:102\n"
    "\n"
    "<OFX>\n"
    "<BANKMSGSRSV1>\n"
    "<STMTTRNRS>\n"
    "<STMTRS>\n"
    "<CURDEF>EUR\n"
    "<BANKACCTFROM>\n"
    "<BANKID>30004\n"
    "<BRANCHID>01234\n"
    "<ACCTID>00012345678\n"
    "<ACCTTYPE>CHECKING\n"
    "</BANKACCTFROM>\n"
    "<BANKTRANLIST>\n"
    "<DTSTART>20240101\n"
    "<STMTTRN>\n"
    "<TRNTYPE>DEBIT\n"
    "<DTPOSTED>20240105120000\n"
    "<TRNAMT>-12.50\n"
    "<FITID>REF1\n"
    "<NAME>BOULANGERIE\n"
    "<MEMO>CB 04/01\n"
    "</STMTTRN>\n"
    "<STMTTRN>\n"
    "<DTPOSTED>20240107\n"
    "<TRNAMT>+1500.00\n"
    "<FITID>12345678901\n"
    "<MEMO>VIREMENT SALAIRE\n"
    "</STMTTRN>\n"
    "</BANKTRANLIST>\n"
    "<LEDGERBAL>\n"
    "<BALAMT>2487.50\n"
    "<DTASOF>20240131\n"
    "</LEDGERBAL>\n"
    "</STMTRS>\n"
    "</STMTTRNRS>\n"
    "</BANKMSGSRSV1>\n"
    "</OFX>\n";

const char* const kExpected =
    "bank t0 cur=EUR 30004/01234/00012345678/ bal=2487.5@31/01/2024\n"
    "  05/01/2024 -12.5 [BOULANGERIE] [CB 04/01] ref=REF1\n"
    "  07/01/2024 1500 [VIREMENT SALAIRE] [] ref=\n";

TEST(OfxReader, EveryLayoutGivesTheSameStatement) {
  std::string one_line;  // the whole file on one line, no line end
  std::string xml =      // every element closed, entities
      "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
      "<?OFX OFXHEADER=\"200\" VERSION=\"200\"?>\r\n"
      "<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS><CURDEF>EUR</CURDEF>\r\n"
      "<BANKACCTFROM><BANKID>30004</BANKID><BRANCHID>01234</BRANCHID>"
      "<ACCTID>00012345678</ACCTID><ACCTTYPE>CHECKING</ACCTTYPE></BANKACCTFROM>\r\n"
      "<BANKTRANLIST><STMTTRN><TRNTYPE>DEBIT</TRNTYPE><DTPOSTED>20240105120000</DTPOSTED>"
      "<TRNAMT>-12.50</TRNAMT><FITID>REF1</FITID>\r\n"
      "  <NAME><![CDATA[BOULANGERIE]]></NAME>\r\n"
      "  <MEMO>CB 04&#47;01</MEMO>\r\n"
      "</STMTTRN><STMTTRN><DTPOSTED>20240107</DTPOSTED><TRNAMT>+1500.00</TRNAMT>"
      "<FITID>12345678901</FITID><MEMO>VIREMENT SALAIRE</MEMO></STMTTRN>"
      "</BANKTRANLIST><LEDGERBAL><BALAMT>2487.50</BALAMT><DTASOF>20240131</DTASOF>"
      "</LEDGERBAL><AVAILBAL><BALAMT>1.00</BALAMT></AVAILBAL></STMTRS></STMTTRNRS>"
      "</BANKMSGSRSV1></OFX>";
  for (const char* p = kSgml; *p; ++p) {
    if (*p != '\n') one_line.push_back(*p);
  }
  std::string cr_header = kSgml;  // header lines separated by bare CR, comments
  for (std::size_t i = 0; i < cr_header.find("<OFX>"); ++i) {
    if (cr_header[i] == '\n') cr_header[i] = '\r';
  }
  cr_header.replace(cr_header.find("<BANKTRANLIST>"), 14, "<BANKTRANLIST> <!-- list -->");
  std::string lower = kSgml;  // tags in lower case, indented with tabs
  for (std::size_t i = lower.find("<OFX>"); i < lower.size(); ++i) {
    if (lower[i] == '<') {
      std::size_t j = i + 1;
      while (j < lower.size() && lower[j] != '>') lower[j] = static_cast<char>(std::tolower(lower[j])), ++j;
    }
  }
  for (std::size_t at = 0; (at = lower.find("\n<", at)) != std::string::npos; at += 3) {
    lower.insert(at + 1, "\t");
  }
  for (const std::string& text : {std::string(kSgml), one_line, xml, cr_header, lower}) {
    SCOPED_TRACE(text.substr(0, 120));
    EXPECT_EQ(Render(ReadOfx(text)), kExpected);
  }
}

TEST(OfxReader, TransactionFields) {
  struct Case {
    const char* transaction;
    const char* expected;
  };
  const Case cases[] = {
      // The check number wins over a name, before or after it.
      {"<NAME>N\n<CHECKNUM>123\n", "nodate 0 [123] [] ref="},
      {"<CHECKNUM>123\n<NAME>N\n<MEMO>M\n", "nodate 0 [123] [M] ref="},
      // REFNUM and NAME only when no label yet; the memo is the label alone.
      {"<REFNUM>R\n<NAME>N\n", "nodate 0 [R] [] ref="},
      {"<MEMO>M\n", "nodate 0 [M] [] ref="},
      // Bank reference: ten characters at most, else none.
      {"<FITID>1234567890\n", "nodate 0 [] [] ref=1234567890"},
      {"<FITID>12345678901\n", "nodate 0 [] [] ref="},
      // Dates: YYYYMMDD, invalid ones dropped.
      {"<DTPOSTED>20240229\n", "29/02/2024 0 [] [] ref="},
      {"<DTPOSTED>20230229\n", "nodate 0 [] [] ref="},
      {"<DTPOSTED>201120000000\n", "nodate 0 [] [] ref="},
      // Amounts: a point, a lone comma, junk.
      {"<TRNAMT>-1,5\n", "nodate -1.5 [] [] ref="},
      {"<TRNAMT>$120\n", "nodate 0 [] [] ref="},
      // Labels cut to 50 characters.
      {"<NAME>123456789012345678901234567890123456789012345678901234567890\n",
       "nodate 0 [12345678901234567890123456789012345678901234567890] [] ref="},
  };
  for (const Case& c : cases) {
    const std::string text = std::string(
                                 "<OFX><STMTRS><BANKACCTFROM><BANKID>1\n<BRANCHID>2\n<ACCTID>3\n"
                                 "</BANKACCTFROM><BANKTRANLIST><STMTTRN>\n") +
                             c.transaction + "</STMTTRN></BANKTRANLIST></STMTRS></OFX>";
    const TOfxFile file = ReadOfx(text);
    ASSERT_EQ(file.statements.size(), 1u) << c.transaction;
    ASSERT_EQ(file.statements[0].operations.size(), 1u) << c.transaction;
    const std::string rendered = Render(file);
    EXPECT_EQ(rendered.substr(rendered.find('\n') + 3), std::string(c.expected) + "\n")
        << c.transaction;
  }
}

TEST(OfxReader, AccountsAndStatementBounds) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      // CURDEF only as the statement's first tag.
      {"<STMTRS><TRNUID>1<CURDEF>EUR<BANKACCTFROM><BANKID>1<BRANCHID>2<ACCTID>3"
       "</BANKACCTFROM></STMTRS>",
       "bank t0 cur= 1/2/3/\n"},
      // Savings; a card by its number; an empty account id; no branch.
      {"<STMTRS><CURDEF>EUR<BANKACCTFROM><BANKID>1<BRANCHID>2<ACCTID>3<ACCTTYPE>SAVINGS"
       "</BANKACCTFROM></STMTRS>",
       "bank t2 cur=EUR 1/2/3/\n"},
      {"<CCSTMTRS><CURDEF>GBP<CCACCTFROM><ACCTID>4970123412341234999</ACCTID></CCACCTFROM>"
       "</CCSTMTRS>",
       "cc t1 cur=GBP ///4970123412341234\n"},
      {"<STMTRS><BANKACCTFROM><BANKID>1<BRANCHID>2<ACCTID></ACCTID></BANKACCTFROM></STMTRS>",
       "bank t0 cur= 1/2// unusable\n"},
      {"<STMTRS><BANKACCTFROM><BANKID>1<ACCTID>3</BANKACCTFROM></STMTRS>",
       "bank t0 cur= 1//3/ unusable\n"},
      // No account block: the next statement's account is not taken, nor
      // its transactions.
      {"<STMTRS><BANKTRANLIST><STMTTRN><TRNAMT>1</STMTTRN></BANKTRANLIST></STMTRS>"
       "<STMTRS><BANKACCTFROM><BANKID>1<BRANCHID>2<ACCTID>3</BANKACCTFROM></STMTRS>",
       "bank t0 cur= /// unusable\n  nodate 1 [] [] ref=\nbank t0 cur= 1/2/3/\n"},
      // A transaction without its closing tag ends at the next one; one cut
      // by the end of the file is dropped.
      {"<STMTRS><BANKACCTFROM><BANKID>1<BRANCHID>2<ACCTID>3</BANKACCTFROM><BANKTRANLIST>"
       "<STMTTRN><TRNAMT>1<STMTTRN><TRNAMT>2</STMTTRN><STMTTRN><TRNAMT>3",
       "bank t0 cur= 1/2/3/\n  nodate 1 [] [] ref=\n  nodate 2 [] [] ref=\n"},
      // Garbage.
      {"<<<>>><STMTRS<\x01\xFF", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Render(ReadOfx(c.text)), c.expected) << c.text;
}

TEST(OfxReader, TextsInTheBooksRepertoire) {
  // Windows-1252 bytes; UTF-8 with a character beyond Windows-1252; entities.
  const std::string latin1 =
      "<STMTRS><BANKACCTFROM><BANKID>1<BRANCHID>2<ACCTID>3</BANKACCTFROM><BANKTRANLIST>"
      "<STMTTRN><NAME>Caf\xE9 \xE0 Lyon</STMTTRN></BANKTRANLIST></STMTRS>";
  const std::string utf8 =
      "<STMTRS><BANKACCTFROM><BANKID>1<BRANCHID>2<ACCTID>3</BANKACCTFROM><BANKTRANLIST>"
      "<STMTTRN><NAME>N\xC2\xB0 12 \xE2\x82\xAC \xE2\x9C\x93 l&apos;&#233;t&amp;&bogus;"
      "</STMTTRN></BANKTRANLIST></STMTRS>";
  EXPECT_EQ(ReadOfx(latin1).statements.at(0).operations.at(0).label, "Café à Lyon");
  const TOfxFile file = ReadOfx(utf8);
  EXPECT_TRUE(file.utf8);
  EXPECT_EQ(file.statements.at(0).operations.at(0).label, "N° 12 € ? l'ét&&bogus;");
}

TEST(OfxReader, RecognisesTheFilesStart) {
  EXPECT_TRUE(LooksLikeOfx("OFXHEADER:100\nDATA:OFXSGML"));
  EXPECT_TRUE(LooksLikeOfx("<OFX>\n"));
  EXPECT_TRUE(LooksLikeOfx("\xEF\xBB\xBF\r\n\r\n  OFXHEADER:100"));
  EXPECT_TRUE(LooksLikeOfx("\xEF\x9C\xADOFXHEADER:100\n"));
  EXPECT_TRUE(LooksLikeOfx("<?xml version=\"1.0\"?>\n<?OFX OFXHEADER=\"200\"?>\n<OFX>"));
  EXPECT_FALSE(LooksLikeOfx("<?xml version=\"1.0\"?>\n<html>"));
  EXPECT_FALSE(LooksLikeOfx("!Type:Bank\n"));
  EXPECT_FALSE(LooksLikeOfx(""));
}

}  // namespace
}  // namespace ledgora
