// The reader of OFX statement files (bank and card statements), in both
// of their shapes: OFX 1.x SGML (one tag per line, aggregates closed,
// values not) and OFX 2.x XML (every element closed, any layout).
//
// The file is read as a stream of tags and values, never as lines: a value
// is the text after a start tag up to the end of its line or the next tag,
// whichever comes first, its surrounding blanks removed, its entities
// ("&amp;", "&lt;", "&#233;"...) and CDATA sections decoded; a closing tag
// never belongs to a value. Header lines ("OFXHEADER:100", separated by
// line feeds, CR LF or bare CR), a byte-order mark, junk before the header,
// processing instructions ("<?xml ...?>", "<?OFX ...?>"), declarations and
// comments ("<!-- ... -->") are passed over.
//
// What is read, statement by statement (<STMTRS> bank, <CCSTMTRS> card):
//   - the currency, when <CURDEF> is the first tag of the statement;
//   - the account from <BANKACCTFROM> (BANKID 5, BRANCHID 5, ACCTID 11,
//     ACCTTYPE: "SAVINGS..." a deposit, else a current account) or
//     <CCACCTFROM> (ACCTID 16, the card number; a card account);
//   - the transactions of <BANKTRANLIST>: DTPOSTED (YYYYMMDD; an invalid
//     date is dropped), TRNAMT (25; "." the decimal point, or a lone ","),
//     CHECKNUM (the label, replacing any earlier), REFNUM and NAME (the
//     label when none was read yet), MEMO (50), FITID (the bank reference
//     when at most 10 characters long, else none);
//   - the ledger balance <LEDGERBAL> (BALAMT, DTASOF) when present.
// The search for an account or the transaction list never leaves its
// statement. A transaction cut by the end of the file is dropped; one whose
// closing tag is missing ends at the next transaction or the list's end.
//
// Texts come out in UTF-8, limited to what Windows-1252 holds (the book's
// repertoire): a file declared or found to be UTF-8 has the characters
// Windows-1252 lacks replaced by "?"; any other file is read as
// Windows-1252.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/statement.h"

namespace ledgora {

struct TOfxStatement {
  bool card = false;           // <CCSTMTRS>
  bool account_read = false;   // a tag of the account block was read
  TStatementAccount account;   // type, codes, number, card number, currency
  std::vector<TStatementOperation> operations;
  std::optional<double> ledger_balance;
  KDate ledger_date;           // invalid when absent
  int line = 0;                // the line of the statement's start tag

  // Whether the account can be matched: for a card a card number, for a
  // bank account its bank code, branch code and number.
  bool Usable() const;
};

struct TOfxFile {
  std::vector<TOfxStatement> statements;
  bool utf8 = false;
  bool truncated = false;  // the file ended inside a statement
};

// Reads the bytes of a file. Never throws; garbage gives no statement.
TOfxFile ReadOfx(std::string_view bytes);

// Whether the start of a file is an OFX file: after a byte-order mark and
// blank lines, a first line beginning with "<OFX>" or "OFX" (a header), or
// an XML declaration or processing instruction followed by an <OFX> tag.
bool LooksLikeOfx(std::string_view head);

}  // namespace ledgora
