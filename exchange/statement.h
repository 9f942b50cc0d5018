// The neutral values that the statement readers (VXI, EQIF, QIF operation
// lines) yield: what a file says, cut to the storage widths, with the line
// each record came from. They know no book: matching accounts, looking up
// or creating categories, duplicates and questions belong to the merge that
// applies them.
//
// Texts are UTF-8; every width is a number of characters.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/kdate.h"

namespace ledgora {

// Storage widths of the staged fields, in characters.
struct TStatementWidths {
  static constexpr std::size_t kBankCode = 5;
  static constexpr std::size_t kBranchCode = 5;
  static constexpr std::size_t kAccountNumber = 11;
  static constexpr std::size_t kCardNumber = 16;
  static constexpr std::size_t kAccountName = 20;
  static constexpr std::size_t kRemark = 50;
  static constexpr std::size_t kCurrency = 3;
  static constexpr std::size_t kLabel = 50;
  static constexpr std::size_t kComplementaryLabel = 50;
  static constexpr std::size_t kForeignAmount = 22;
  static constexpr std::size_t kSourceAmount = 25;
  static constexpr std::size_t kBankReference = 10;  // longer: emptied, not cut
  static constexpr std::size_t kCategoryPart = 30;   // category and sub-category each
  static constexpr std::size_t kOtherAccountName = 30;
  static constexpr std::size_t kSplitMemo = 50;
  static constexpr std::size_t kQifLabelSource = 150;
  static constexpr std::size_t kSituationName = 26;
  static constexpr std::size_t kSituationAgency = 40;
  static constexpr std::size_t kSituationLabel = 40;
};

// How a record ended in the file: "|" (an operation follows), "]", or "^"
// (EQIF).
enum class TRecordEnd : char { None = 0, Pipe = '|', Bracket = ']', Caret = '^' };

// The euro twin named by a VXI header's "X" line, as read: the merge looks
// for the book account with these values (compared without regard to case).
struct TEuroTwinKey {
  std::string currency;        // characters 1-3 of the value
  std::string bank_code;       // 4-8
  std::string branch_code;     // 9-13
  std::string account_number;  // 14-24
  int line = 0;                // the "X" line
};

// An account header being filled (VXI "[CCourant"... up to "|" or "]";
// EQIF up to "^"). Fields not given in the file stay empty (currency
// included: the merge applies the account record's default).
struct TStatementAccount {
  std::uint16_t type = 0;  // 0 current account, 1 card, 2 deposit
  std::string bank_code;
  std::string branch_code;
  std::string account_number;
  std::string card_number;
  std::string name;
  int name_line = 0;  // the "R" line that gave the name (0: none); the
                      // later of it and euro_twin->line decides the name
  std::string remark;
  double initial_balance = 0;
  std::string currency;
  std::optional<TEuroTwinKey> euro_twin;
  TRecordEnd end = TRecordEnd::None;
  int first_line = 0;  // the "[" line that set the type, else the first line read
  int end_line = 0;    // the line that ended the header
};

// One line of a split operation.
struct TStatementSplit {
  // Category text "Cat" or "Cat:SubCat", each part cut to 30 characters;
  // empty when the file gave none.
  std::string category;
  // A missing category is created as a debit category when the line's
  // amount read before the category line was negative, else as a credit one.
  bool category_debit = false;
  double amount = 0;
  std::string memo;  // QIF "E" only
  int line = 0;      // the line that ended the split line
};

// The periodic part of an operation: the four numbers written V, P, * and J,
// in that order, and the optional next date.
struct TStatementPeriodic {
  std::array<std::uint16_t, 4> numbers = {0, 0, 0, 0};
  KDate next_date;  // invalid when absent
  int line = 0;
};

struct TStatementOperation {
  KDate date;  // invalid when absent or dropped (the merge then takes today)
  std::string label;
  std::string complementary_label;
  double amount = 0;
  std::uint32_t kind = 0;      // Normal 0 .. EuroConversion 5
  std::uint16_t pointing = 0;  // NotPointed 0, Downloaded 1, Pointed 3, Ticked 4
  std::string source_amount;
  std::string foreign_amount;    // VXI "N", as text
  std::string foreign_currency;  // VXI "$"
  std::string bank_reference;
  // The last category line: for a transfer (kind 3 or 4 when the line was
  // read) the other account's name goes to other_account, otherwise the
  // category text goes to category ("Cat" or "Cat:SubCat", parts cut to 30).
  std::string category;
  bool category_debit = false;  // the amount read before that line was negative
  std::string other_account;
  std::vector<TStatementSplit> splits;
  std::optional<TStatementPeriodic> periodic;
  TRecordEnd end = TRecordEnd::None;
  int first_line = 0;
  int end_line = 0;
};

// One record of a financial situation block (VXI "PRC" or EQIF
// "!SType:PRC"), as read. The rate is left for the merge to settle with the
// currency library; a record without name is for the merge to discard.
struct TSituationItem {
  std::optional<std::uint16_t> type;  // 0, 1, 2, 9 when a known type was read
  std::string name;
  std::string agency_label;
  std::string label;
  std::string currency;
  double amount = 0;
  double counter_value = 0;
  KDate date;  // invalid when absent or unreadable
  // The rate line: none (rate 1.0), "E" (units per euro) or "%" (against the
  // French franc). rate_number is the number it holds (VXI: first comma read
  // as a point), 0 when it holds none.
  enum class TRateCode { None, Euro, Franc };
  TRateCode rate_code = TRateCode::None;
  double rate_number = 0;
  std::string rate_text;
  int first_line = 0;
  int end_line = 0;
};

// What a reader tells the merge went wrong. The merge shows the message
// (StatementErrorText) with the argument.
enum class TStatementErrorCode {
  FormatNotRecognised,  // the first line is not of this format
  VxiVersion,           // line 2 is not "001"/"002"
  VxiServiceError,      // first block line "ERREUR" without line end
  VxiUnknownType,       // first block line is no marker; argument: the line
  VxiErrorLine,         // an "ERREUR" line after a block
  EqifUnknownType,      // line 2 is no known content; argument: the line
  ReadFailed,           // the file could not be read to its end
};

struct TStatementError {
  TStatementErrorCode code = TStatementErrorCode::FormatNotRecognised;
  // For the "type" messages: the line as read, its line feed included when
  // it had one.
  std::string argument;
  int line = 0;
};

// The message text of an error, with its "%s" places:
//   FormatNotRecognised: path, product name; VxiServiceError: the online
//   service's name; VxiUnknownType, EqifUnknownType: the argument.
// ReadFailed has "%s" for the path.
std::string_view StatementErrorText(TStatementErrorCode code);

// A line of a file whose code said nothing to the reader (unknown, or not of
// the section open): the report names it.
struct TIgnoredLine {
  int line = 0;
  std::string text;
};

enum class TBlockKind { Movements, Situation };

struct TStatementEvent {
  enum class TKind {
    BlockStart,  // block, marker
    Account,     // account: a header just ended
    Operation,   // operation: an operation just ended, splits and periodic attached
    Situation,   // situation: a situation record just ended
    BlockEnd,    // block; block_closed: ended by "###" (else by the file's end)
    Error,       // error; End follows
    End,         // nothing more; every further call gives End again
  };
  TKind kind = TKind::End;
  int line = 0;  // the line that caused the event
  TBlockKind block = TBlockKind::Movements;
  std::string marker;  // the block's marker line
  bool block_closed = false;
  TStatementAccount account;
  TStatementOperation operation;
  TSituationItem situation;
  TStatementError error;
};

// The events every reader makes alike.
TStatementEvent ErrorEvent(TStatementErrorCode code, std::string argument, int line);
TStatementEvent BlockEndEvent(TBlockKind block, bool closed, int line);
TStatementEvent SituationEvent(TSituationItem item, int line);
TStatementEvent EndEvent(int line);

// Helpers shared by the readers.
namespace statement_text {
// pattern with its first "%s" replaced by value (the messages' placeholders).
std::string Fill(std::string_view pattern, std::string_view value);
// The first max characters.
std::string Cut(std::string_view text, std::size_t max);
// Whether text begins with prefix (compared byte for byte).
inline bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}
// "Cat" or "Cat:SubCat" with each part cut to 30 characters (split at the
// first ":").
std::string CategoryText(std::string_view value);
// The decimal number at the start of the text as the C library's reader
// sees it (leading blanks, sign, digits, point, exponent), 0 when there is
// none or it is not finite.
double ReadDecimal(std::string_view text);
// A 16-bit number read as the C library's atoi would, kept modulo 2^16.
std::uint16_t ReadNumber16(std::string_view text);
}  // namespace statement_text

}  // namespace ledgora
