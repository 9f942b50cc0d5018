// Pull reader of the bank's VXI files.
//
// The file: line 1 names the format ("...->VXI" or "...->Ledgora"), line 2
// its version ("001" or "002"), then blocks, each opened by a marker line
// and closed by a line beginning "###" (the last one may end at the end of
// the file): "MOL", "XTRA..." and "ETEBAC" open a movement block (the last
// two only as the first block), "PRC" a financial situation block.
//
// Next() yields, in file order: BlockStart; in a movement block Account at
// each line that ends a header ("|" or "]") and Operation at each line that
// ends an operation, its split lines and periodic part attached; in a
// situation block Situation per record; BlockEnd; then End. A failure is an
// Error event followed by End:
//   - line 1 not of this format: FormatNotRecognised;
//   - line 2 not "001"/"002": VxiVersion;
//   - first block line no marker: VxiServiceError when it is exactly
//     "ERREUR" without line end (the file's last line), else VxiUnknownType
//     with the line, its line feed included when it had one;
//   - a line beginning "ERREUR" after a block: VxiErrorLine (what came
//     before stays valid);
//   - a read failure part way: ReadFailed.
// Any other line after a block ends the file silently. A file cut in the
// middle of a block yields what was complete and a BlockEnd; the record in
// progress is dropped.
//
// Movement block, line by line: the first character is the code, the rest
// the value; a code that does not belong to the current section is ignored.
// Sections: account header (the start of every block), operation, split
// line, periodic part, or none. "[" opens one by the rest of the line
// (without regard to case): "CCourant", "Encours", "Depot" the header of
// type 0, 1, 2; "S" a split line; "F" the periodic part; any other text no
// section at all. "|" ends the current record and opens an operation; "]"
// ends the current record and, after a split line or a periodic part,
// returns to the operation; after an operation or a header it leaves the
// section as it is. Each ended record is followed by a fresh one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "exchange/line_reader.h"
#include "exchange/situation_lines.h"
#include "exchange/statement.h"

namespace ledgora {

class TVxiReader {
 public:
  // The reader reads from lines, which it does not own, from its first line.
  explicit TVxiReader(TLineReader& lines);

  // Line 1 of a VXI file: its first "->" is followed by "Ledgora" or "VXI".
  static bool IsVxiFirstLine(std::string_view line);

  TStatementEvent Next();

  // For a header the merge refused, called right after its Account event.
  // A header ended by "]" has nothing to skip. One ended by "|" had its
  // operations follow: lines are consumed with a depth that starts at 1,
  // drops by one at each line beginning "]" and grows by one at each line
  // beginning "[", until it is 0 (that line consumed). A "###" line stops
  // the skipping too, unconsumed, so that it still closes the block; so does
  // the end of the file. Afterwards the reader is as after any "|": in the
  // operation section, with a fresh header, operation and no split line, so
  // the next "[CCourant"... opens the next account. Called at any other
  // moment it does nothing.
  void SkipAccount();

  int Percent() const { return lines_.Percent(); }

  // The lines of movement blocks whose code was ignored (unknown, or not of
  // the section open, or in no section), in order: the report names them.
  const std::vector<TIgnoredLine>& IgnoredLines() const { return ignored_; }

 private:
  enum class TPhase { FirstLine, Movements, Situation, AfterBlock, Done };
  enum class TSection { None, Header, Operation, Split, Periodic };

  bool ReadLine();
  TStatementEvent Fail(TStatementErrorCode code, std::string argument = {});
  TStatementEvent Start();
  TStatementEvent OpenBlock();
  TStatementEvent CloseBlock(bool closed);
  bool MovementLine(TStatementEvent& event);
  bool EndRecord(TRecordEnd end, TStatementEvent& event);
  void ResetMovementState();

  TLineReader& lines_;
  TPhase phase_ = TPhase::FirstLine;
  bool reuse_line_ = false;  // the current line is read again by the next ReadLine
  bool account_just_ended_ = false;
  TRecordEnd account_end_ = TRecordEnd::None;

  TSection section_ = TSection::Header;
  TStatementAccount header_;
  TStatementOperation operation_;
  TStatementSplit split_;
  TStatementPeriodic periodic_;
  std::vector<TStatementSplit> splits_;
  TSituationLines situation_{TSituationLines::TFlavour::Vxi};
  std::vector<TIgnoredLine> ignored_;
  void Ignore(int line, const std::string& text) { ignored_.push_back({line, text}); }
};

}  // namespace ledgora
