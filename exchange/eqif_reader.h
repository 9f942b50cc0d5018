// Pull reader of the bank's EQIF files (a QIF dialect).
//
// Line 1 begins "!Type:Orvane"; line 2 selects the content: "!SType:Bank"
// (accounts and operations) or "!SType:PRC" (a financial situation, read up
// to a line beginning "###" or the end of the file). Anything else is an
// EqifUnknownType error quoting line 2 as read (line feed included when it
// had one).
//
// "!SType:Bank" content: an account header ("$" currency, "A" branch code,
// "B" bank code, "C" account number, "E" card number, "M" remark, "T"
// initial balance with ParseAmountUS, "X" type: "Depot" deposit, "Encours"
// card, anything else current account, without regard to case) ended by a
// line "^" (a line beginning "^^" is ignored in a header); then the
// account's operations in the QIF grammar (TQifOperationReader: month/day/
// year dates, default pointing Downloaded) up to a line beginning "^^";
// then the next header.
//
// Next() yields BlockStart (with line 2 as marker), Account at each "^" of
// a header, Operation per operation, Situation per situation record,
// BlockEnd, End; a failure is an Error event followed by End.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "exchange/line_reader.h"
#include "exchange/qif_operations.h"
#include "exchange/situation_lines.h"
#include "exchange/statement.h"

namespace ledgora {

class TEqifReader {
 public:
  explicit TEqifReader(TLineReader& lines);

  // Line 1 of an EQIF file: its first 12 characters are "!Type:Orvane".
  static bool IsEqifFirstLine(std::string_view line);

  TStatementEvent Next();

  // For a header the merge refused, called right after its Account event:
  // the account's lines are consumed up to and including the next line
  // beginning "^^" (or to the end of the file); the reader then reads the
  // next header. Called at any other moment it does nothing.
  void SkipAccount();

  int Percent() const { return lines_.Percent(); }
  // The lines whose code was ignored (headers and operations), in order.
  std::vector<TIgnoredLine> IgnoredLines() const;

 private:
  enum class TPhase { FirstLine, Header, Operations, Situation, Done };

  TStatementEvent Fail(TStatementErrorCode code, std::string argument = {});
  TStatementEvent Start();
  TStatementEvent CloseBlock(bool closed);
  TStatementEvent EndOfInput();

  TLineReader& lines_;
  TPhase phase_ = TPhase::FirstLine;
  TBlockKind block_ = TBlockKind::Movements;
  bool account_just_ended_ = false;
  TStatementAccount header_;
  TQifOperationReader operations_;
  std::vector<TIgnoredLine> ignored_;
  TSituationLines situation_{TSituationLines::TFlavour::Eqif};
};

}  // namespace ledgora
