// The operation lines of a QIF file, shared by the plain QIF import and the
// bank's EQIF download: one operation per "^" line, up to a line beginning
// "^^" (the end of an EQIF account) or the end of the file.
//
// Codes (first character; the rest of the line is the value):
//   "D" date, month first when the options say so (no format flag), else
//       day first; an unreadable date leaves the operation without date;
//   "T" amount (ParseAmountAuto); "C" pointing: "X" Pointed, anything else
//       the default state;
//   "P", "M" label: at most 150 characters, trimmed, runs of spaces made
//       one, cut to 50; the later line wins;
//   "L" category ("Cat:SubCat", parts cut to 30; "[Account]" stays as
//       written); "S" category of the pending split line; "E" its memo (50,
//       trailing spaces removed); "$" its amount, which ends the split line;
//   "^" end of the operation.
// Every other code ("N", "A", "U", the "!" header lines...) is ignored. An
// operation not ended by "^" when the run stops is dropped, as is a split
// line not ended by "$".
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "exchange/line_reader.h"
#include "exchange/statement.h"

namespace ledgora {

struct TQifOptions {
  bool date_is_us = true;              // month/day/year
  std::uint16_t default_pointing = 0;  // NotPointed; Downloaded (1) for EQIF
  // A plain QIF file of another program: its "!" header lines open
  // sections, and only the operations of the transaction sections
  // ("!Type:Bank", "Cash", "CCard", "Invst", "Oth A", "Oth L", or no header
  // at all) are read; lists (categories, classes, memorized operations...)
  // and "!Account" records are passed over, "!Option:" and "!Clear:" lines
  // ignored, a record ended by "^" without any field dropped, and an
  // operation left open by a header dropped.
  bool plain = false;
};

// Tells, line by line, whether a line of a plain QIF file belongs to the
// operations (headers and lines of other sections do not).
class TQifSections {
 public:
  bool IsOperationLine(std::string_view text);

 private:
  enum class TSection { Operations, List, Account };
  TSection section_ = TSection::Operations;
};

class TQifOperationReader {
 public:
  TQifOperationReader(TLineReader& lines, TQifOptions options);

  // The next operation, or none when the run stops: at a "^^" line (then
  // consumed, and AtAccountEnd() is true), at the end of the file or on a
  // read failure (the line reader tells which).
  std::optional<TStatementOperation> Next();
  bool AtAccountEnd() const { return account_end_; }
  // The lines whose code was ignored, in order.
  const std::vector<TIgnoredLine>& IgnoredLines() const { return ignored_; }

 private:
  void Fresh();

  TLineReader& lines_;
  TQifOptions options_;
  TStatementOperation operation_;
  TStatementSplit split_;
  bool account_end_ = false;
  std::vector<TIgnoredLine> ignored_;
  TQifSections sections_;
  bool any_field_ = false;
};

// Whether every date of the operations of a plain QIF file reads as
// month/day/year (also when there is none); the reader is left at its end.
bool QifDatesLookAmerican(TLineReader& lines);

// The QIF label rule: at most 150 characters, leading and trailing spaces
// removed, runs of spaces made one, then cut to 50 characters.
std::string QifLabel(std::string_view value);

}  // namespace ledgora
