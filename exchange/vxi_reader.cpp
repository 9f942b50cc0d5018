/*
 * Reads a VXI bank statement as a pull parser: each call to Next() advances a phase machine (first
 * line, movement block, situation block, after block, done) and returns one event. Start checks
 * the format line, the version line and the first block marker. OpenBlock then picks either the
 * movement state or a fresh TSituationLines, according to the marker. A "###" line or the end of
 * input closes the block. After that, only "MOL" or "PRC" can open another block. In movement
 * blocks, MovementLine fills the header, operation, split or periodic record by its one-character
 * code, and EndRecord turns a finished header or operation into an event at "|" or "]".
 * SkipAccount, called by the consumer right after an Account event, consumes that account's
 * operations. It uses reuse_line_ to hand a "###" line back to Next.
 */
#include "exchange/vxi_reader.h"

#include <string>
#include <utility>

#include "foundation/amount.h"
#include "foundation/cp1252.h"
#include "foundation/nocase.h"

namespace ledgora {

namespace {

using W = TStatementWidths;
using statement_text::Cut;
using statement_text::StartsWith;

// The first n characters, left-padded with "0" to n.
std::string ZeroPadded(std::string_view value, std::size_t n) {
  // Cutting first keeps the length at most n, so n - length cannot underflow. For example, "123"
  // with n = 5 gives "00123", and "1234567" with n = 5 gives "12345".
  std::string cut = Cut(value, n);
  // The padding counts characters, not bytes, so a value with accented letters still comes out n
  // characters long.
  const std::size_t length = Utf8Length(cut);
  return std::string(n - length, '0') + cut;
}

// Characters [first, first + count) of a UTF-8 text, 0-based.
std::string CharRange(std::string_view text, std::size_t first, std::size_t count) {
  // Utf8PrefixBytes turns the character index into a byte offset, so multi-byte letters before
  // first do not shift the range.
  const std::size_t from = Utf8PrefixBytes(text, first);
  return Cut(text.substr(from), count);
}

// "XTRA" is only a prefix, so "XTRAI" also opens a block. Only "MOL" and "PRC" are accepted again
// after the first block, which is why later "XTRA..." or "ETEBAC" lines end the file.
bool IsFirstBlockMarker(std::string_view line) {
  return StartsWith(line, "MOL") || StartsWith(line, "XTRA") || StartsWith(line, "ETEBAC") ||
         StartsWith(line, "PRC");
}

bool IsLaterBlockMarker(std::string_view line) {
  return StartsWith(line, "MOL") || StartsWith(line, "PRC");
}

}  // namespace

TVxiReader::TVxiReader(TLineReader& lines) : lines_(lines) {}

bool TVxiReader::IsVxiFirstLine(std::string_view line) {
  // Only the first "->" counts. In "a->b->VXI" the text after it is "b->VXI", so the line is
  // refused.
  const std::size_t arrow = line.find("->");
  if (arrow == std::string_view::npos) return false;
  const std::string_view after = line.substr(arrow + 2);
  return StartsWith(after, "Ledgora") || StartsWith(after, "VXI");
}

bool TVxiReader::ReadLine() {
  // SkipAccount sets this flag when it stops on a "###" line. ReadLine then reports a line without
  // advancing, so lines_.Text() still holds that line for Next to close the block.
  if (reuse_line_) {
    reuse_line_ = false;
    return true;
  }
  return lines_.Next();
}

TStatementEvent TVxiReader::Fail(TStatementErrorCode code, std::string argument) {
  // Setting Done makes the following call to Next return End, so an Error is always followed by
  // exactly one End.
  phase_ = TPhase::Done;
  return ErrorEvent(code, std::move(argument), lines_.LineNumber());
}

TStatementEvent TVxiReader::Next() {
  // This flag is cleared on every call, so SkipAccount acts only between the Account event and the
  // next call to Next.
  account_just_ended_ = false;
  switch (phase_) {
    case TPhase::FirstLine:
      return Start();
    case TPhase::Movements:
    case TPhase::Situation:
      while (ReadLine()) {
        const std::string& text = lines_.Text();
        // A "###" line closes the block with closed set to true. Leaving the loop at end of input
        // closes it with false. In both cases the record in progress is never passed to EndRecord,
        // so it is dropped.
        if (StartsWith(text, "###")) return CloseBlock(true);
        TStatementEvent event;
        if (phase_ == TPhase::Movements) {
          if (MovementLine(event)) return event;
        } else if (auto item = situation_.Apply(text, lines_.LineNumber())) {
          return SituationEvent(std::move(*item), lines_.LineNumber());
        }
      }
      // A read error is reported as a failure, and not as a silently cut block.
      if (lines_.Failed()) return Fail(TStatementErrorCode::ReadFailed);
      return CloseBlock(false);
    case TPhase::AfterBlock:
      // At end of input after a block, control breaks out to the End event below. A read failure
      // is reported instead.
      if (!ReadLine()) {
        if (lines_.Failed()) return Fail(TStatementErrorCode::ReadFailed);
        break;
      }
      if (IsLaterBlockMarker(lines_.Text())) return OpenBlock();
      if (StartsWith(lines_.Text(), "ERREUR")) return Fail(TStatementErrorCode::VxiErrorLine);
      break;  // any other line ends the file
    case TPhase::Done:
      break;
  }
  // This is reached from AfterBlock when a line is neither a marker nor "ERREUR", at end of input,
  // and from Done. Repeated calls after the end therefore keep returning End.
  phase_ = TPhase::Done;
  return EndEvent(lines_.LineNumber());
}

TStatementEvent TVxiReader::Start() {
  // Line 1: the format; line 2: the version; line 3: the first block.
  if (!ReadLine() || !IsVxiFirstLine(lines_.Text())) {
    if (lines_.Failed()) return Fail(TStatementErrorCode::ReadFailed);
    return Fail(TStatementErrorCode::FormatNotRecognised);
  }
  if (!ReadLine() || !(StartsWith(lines_.Text(), "001") || StartsWith(lines_.Text(), "002"))) {
    if (lines_.Failed()) return Fail(TStatementErrorCode::ReadFailed);
    return Fail(TStatementErrorCode::VxiVersion);
  }
  // A file with the two header lines but no third line reports VxiUnknownType with an empty
  // argument.
  if (!ReadLine()) {
    if (lines_.Failed()) return Fail(TStatementErrorCode::ReadFailed);
    // No block at all: as a line that is no marker, and an empty one.
    return Fail(TStatementErrorCode::VxiUnknownType);
  }
  if (!IsFirstBlockMarker(lines_.Text())) {
    // "ERREUR" as the file's last line, without line end, is the online
    // service's own failure; with a line end it is just an unknown type,
    // quoted as read.
    if (lines_.Text() == "ERREUR" && !lines_.HadLineEnd()) {
      return Fail(TStatementErrorCode::VxiServiceError);
    }
    return Fail(TStatementErrorCode::VxiUnknownType, lines_.RawText());
  }
  return OpenBlock();
}

void TVxiReader::ResetMovementState() {
  // Every movement block starts in the header section, so header codes right after the marker are
  // read even without a "[CCourant" line.
  section_ = TSection::Header;
  header_ = TStatementAccount();
  operation_ = TStatementOperation();
  split_ = TStatementSplit();
  periodic_ = TStatementPeriodic();
  splits_.clear();
}

TStatementEvent TVxiReader::OpenBlock() {
  TStatementEvent event;
  event.kind = TStatementEvent::TKind::BlockStart;
  event.line = lines_.LineNumber();
  event.marker = lines_.Text();
  // "PRC" opens a situation block. Every other marker accepted here ("MOL", "XTRA...", "ETEBAC")
  // opens a movement block.
  if (StartsWith(event.marker, "PRC")) {
    event.block = TBlockKind::Situation;
    phase_ = TPhase::Situation;
    situation_ = TSituationLines(TSituationLines::TFlavour::Vxi);
  } else {
    event.block = TBlockKind::Movements;
    phase_ = TPhase::Movements;
    ResetMovementState();
  }
  return event;
}

TStatementEvent TVxiReader::CloseBlock(bool closed) {
  const TBlockKind block =
      phase_ == TPhase::Situation ? TBlockKind::Situation : TBlockKind::Movements;
  phase_ = TPhase::AfterBlock;
  return BlockEndEvent(block, closed, lines_.LineNumber());
}

// Returns true only when event has been filled, that is, when a header or an operation ends. Split
// lines and periodic parts are stored until their operation ends, and a record in the none section
// is discarded.
bool TVxiReader::EndRecord(TRecordEnd end, TStatementEvent& event) {
  const int line = lines_.LineNumber();
  switch (section_) {
    case TSection::Header:
      header_.end = end;
      header_.end_line = line;
      // When no recognised field line set first_line (for example, "|" right after the marker),
      // the record starts and ends on its closing line.
      if (header_.first_line == 0) header_.first_line = line;
      event.kind = TStatementEvent::TKind::Account;
      event.line = line;
      event.account = std::move(header_);
      header_ = TStatementAccount();
      account_just_ended_ = true;
      // The way the header ended is kept for SkipAccount, which skips only after a "|".
      account_end_ = end;
      return true;
    case TSection::Split:
      split_.line = line;
      splits_.push_back(std::move(split_));
      split_ = TStatementSplit();
      return false;
    case TSection::Periodic:
      periodic_.line = line;
      // The periodic part is copied into the pending operation. A second "[F" in the same
      // operation replaces it.
      operation_.periodic = periodic_;
      periodic_ = TStatementPeriodic();
      return false;
    case TSection::Operation:
      operation_.end = end;
      operation_.end_line = line;
      if (operation_.first_line == 0) operation_.first_line = line;
      // The split lines collected since the last operation ended are attached to this operation,
      // in file order.
      operation_.splits = std::move(splits_);
      splits_.clear();
      event.kind = TStatementEvent::TKind::Operation;
      event.line = line;
      event.operation = std::move(operation_);
      operation_ = TStatementOperation();
      return true;
    case TSection::None:
      return false;
  }
  return false;
}

// Returns true when event now holds an Account or an Operation. Every other line only updates
// state or is recorded as ignored.
bool TVxiReader::MovementLine(TStatementEvent& event) {
  const std::string& text = lines_.Text();
  if (text.empty()) return false;
  const int line = lines_.LineNumber();
  const char code = text[0];
  const std::string_view value = std::string_view(text).substr(1);

  // Changing section does not end the pending record. For example, "[S" inside an operation leaves
  // operation_ waiting for its closing "|" or "]".
  if (code == '[') {
    if (EqualsNoCase(value, "CCourant") || EqualsNoCase(value, "Encours") ||
        EqualsNoCase(value, "Depot")) {
      section_ = TSection::Header;
      header_.type = EqualsNoCase(value, "CCourant") ? 0 : EqualsNoCase(value, "Encours") ? 1 : 2;
      if (header_.first_line == 0) header_.first_line = line;
    } else if (EqualsNoCase(value, "S")) {
      section_ = TSection::Split;
    } else if (EqualsNoCase(value, "F")) {
      section_ = TSection::Periodic;
    } else {
      section_ = TSection::None;  // every code is ignored until the next "[" or "|"
      Ignore(line, text);
    }
    return false;
  }
  // After a split line or a periodic part, EndRecord yields nothing here, so the pending operation
  // carries on and later fields overwrite its earlier ones. Only first_line moves to this "|"
  // line.
  if (code == '|') {
    const bool yielded = EndRecord(TRecordEnd::Pipe, event);
    section_ = TSection::Operation;
    operation_.first_line = line;
    return yielded;
  }
  if (code == ']') {
    const bool yielded = EndRecord(TRecordEnd::Bracket, event);
    // After a header or an operation, "]" leaves the section unchanged. A header's "]" is
    // therefore followed by more header fields, which fill a fresh header, as in "[CCourant",
    // "A1", "]", "A2", "]".
    if (section_ == TSection::Split || section_ == TSection::Periodic) {
      section_ = TSection::Operation;
    }
    return yielded;
  }

  switch (section_) {
    case TSection::Header: {
      TStatementAccount& h = header_;
      switch (code) {
        case 'A':
          // Codes A, B and C are padded even when empty, so a bare "A" gives "00000".
          h.branch_code = ZeroPadded(value, W::kBranchCode);
          break;
        case 'B':
          h.bank_code = ZeroPadded(value, W::kBankCode);
          break;
        case 'C':
          h.account_number = ZeroPadded(value, W::kAccountNumber);
          break;
        case 'E':
          h.card_number = Cut(value, W::kCardNumber);
          break;
        case 'R':
          h.name = Cut(value, W::kAccountName);
          h.name_line = line;
          break;
        case 'L':
          h.remark = Cut(value, W::kRemark);
          break;
        case 'I':
          h.initial_balance = ParseAmount(value);
          break;
        case '$':
          h.currency = Cut(value, W::kCurrency);
          break;
        // The twin key is read as fixed fields of 3, 5, 5 and 11 characters. For example,
        // "FRF300040000100000123456" splits into FRF, 30004, 00001 and 00000123456.
        case 'X': {
          TEuroTwinKey twin;
          twin.currency = CharRange(value, 0, 3);
          twin.bank_code = CharRange(value, 3, 5);
          twin.branch_code = CharRange(value, 8, 5);
          twin.account_number = CharRange(value, 13, 11);
          twin.line = line;
          h.euro_twin = std::move(twin);
          break;
        }
        // An ignored field does not set first_line; only a recognised one does, below.
        default:
          Ignore(line, text);
          return false;
      }
      if (h.first_line == 0) h.first_line = line;
      return false;
    }
    case TSection::Operation: {
      TStatementOperation& op = operation_;
      switch (code) {
        case 'D':
          // Only the full JJ/MM/AAAA form: "1/2/2003" is dropped.
          op.date =
              Utf8Length(value) == 10 ? KDate::FromText(value, KD_DAYFIRST | KD_YEAR4) : KDate();
          break;
        case 'L':
          op.label = Cut(value, W::kLabel);
          break;
        case 'C':
          op.complementary_label = Cut(value, W::kComplementaryLabel);
          break;
        case 'M':
          op.amount = ParseAmount(value);
          break;
        case 'N':
          op.foreign_amount = Cut(value, W::kForeignAmount);
          break;
        case '$':
          op.foreign_currency = Cut(value, W::kCurrency);
          break;
        case 'O':
          op.source_amount = Cut(value, W::kSourceAmount);
          break;
        case 'F':
          op.bank_reference =
              Utf8Length(value) <= W::kBankReference ? std::string(value) : std::string();
          break;
        case 'T':
          if (!value.empty()) {
            // Only the first character of the value counts. An unknown letter leaves any kind
            // already set, so "TV" followed by "Tx" keeps kind 3.
            switch (value[0]) {
              case 'S':
                op.kind = 1;
                break;
              case 'R':
                op.kind = 2;
                break;
              case 'V':
                op.kind = 3;
                break;
              case 'D':
                op.kind = 4;
                break;
              default:
                break;
            }
          }
          break;
        case 'X':
          if (!value.empty()) {
            switch (value[0]) {
              case 'T':
                op.pointing = 1;
                break;
              case 'P':
                op.pointing = 3;
                break;
              case 'A':
                op.pointing = 4;
                break;
              default:
                break;
            }
          }
          break;
        case 'G':
          // The choice depends on the kind read so far, so a "G" before its "T" line is taken as a
          // category. The debit flag likewise takes the sign of the amount read so far: "G" before
          // "M-1" is marked as a credit.
          if (op.kind == 3 || op.kind == 4) {
            op.other_account = Cut(value, W::kOtherAccountName);
          } else {
            op.category = statement_text::CategoryText(value);
            op.category_debit = op.amount < 0;
          }
          break;
        default:
          Ignore(line, text);
          break;
      }
      return false;
    }
    case TSection::Split:
      if (code == 'M') {
        split_.amount = ParseAmount(value);
      } else if (code == 'G') {
        split_.category = statement_text::CategoryText(value);
        // As for operations, the sign comes from whichever "M" line came before this "G".
        split_.category_debit = split_.amount < 0;
      } else {
        Ignore(line, text);
      }
      return false;
    case TSection::Periodic:
      switch (code) {
        case 'V':
          periodic_.numbers[0] = statement_text::ReadNumber16(value);
          break;
        case 'P':
          periodic_.numbers[1] = statement_text::ReadNumber16(value);
          break;
        case '*':
          periodic_.numbers[2] = statement_text::ReadNumber16(value);
          break;
        case 'J':
          periodic_.numbers[3] = statement_text::ReadNumber16(value);
          break;
        case '#':
          // Unlike the operation date, the next date is parsed without a length check.
          periodic_.next_date = KDate::FromText(value, KD_DAYFIRST | KD_YEAR4);
          break;
        default:
          Ignore(line, text);
          break;
      }
      return false;
    case TSection::None:
      Ignore(line, text);
      return false;
  }
  return false;
}

void TVxiReader::SkipAccount() {
  // Acting only right after an Account event ended by "|" keeps a call at any other moment, or a
  // second call, from consuming lines.
  if (!account_just_ended_) return;
  account_just_ended_ = false;
  if (account_end_ != TRecordEnd::Pipe) return;
  int depth = 1;
  // For example, "La", "[S", "M1", "]", "[F", "V1", "]", "|", "Lb", "]" moves the depth 1, 2, 1,
  // 2, 1, 0. The "]" that ends the account's last operation is consumed, and skipping stops there.
  while (depth > 0 && ReadLine()) {
    const std::string& text = lines_.Text();
    if (StartsWith(text, "###")) {
      // Without this flag, Next would read past the "###" line and the block would not close with
      // closed set to true.
      reuse_line_ = true;  // still closes the block
      break;
    }
    if (StartsWith(text, "]")) --depth;
    if (StartsWith(text, "[")) ++depth;
  }
  // As after the "|" that ended the header: in an operation, fresh records.
  section_ = TSection::Operation;
  operation_ = TStatementOperation();
  split_ = TStatementSplit();
  periodic_ = TStatementPeriodic();
  splits_.clear();
}

}  // namespace ledgora
