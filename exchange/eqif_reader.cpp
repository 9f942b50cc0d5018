/*
 * Turns an EQIF file, read line by line through the shared TLineReader, into statement events
 * using a phase machine that each Next() call advances. Start checks the first two lines and
 * chooses between the movements path, where Header and Operations alternate per account, and the
 * situation path. Header lines collect in header_ until a lone caret emits an Account event. The
 * embedded TQifOperationReader then reads from the same line reader until it reports an account
 * end. Every failure or block end moves to Done, after which each call returns End.
 */
#include "exchange/eqif_reader.h"

#include <string>
#include <utility>

#include "foundation/amount.h"
#include "foundation/nocase.h"

namespace ledgora {

namespace {

using W = TStatementWidths;
using statement_text::Cut;
using statement_text::StartsWith;

// EQIF operations use month/day/year dates and default pointing 1, unlike the plain QIF options
// the test builds with day-first dates and 0.
constexpr TQifOptions kEqifOperations{/*date_is_us=*/true, /*default_pointing=*/1};

}  // namespace

// operations_ reads the same TLineReader, so it continues from the line where the header loop
// stopped.
TEqifReader::TEqifReader(TLineReader& lines) : lines_(lines), operations_(lines, kEqifOperations) {}

bool TEqifReader::IsEqifFirstLine(std::string_view line) {
  return StartsWith(line, "!Type:Orvane");
}

// Moving to Done makes the next call return End, so an Error event is always followed by End.
TStatementEvent TEqifReader::Fail(TStatementErrorCode code, std::string argument) {
  phase_ = TPhase::Done;
  return ErrorEvent(code, std::move(argument), lines_.LineNumber());
}

TStatementEvent TEqifReader::Start() {
  // A read failure is reported as ReadFailed rather than as an unrecognised format, which is why
  // Failed() is checked before the format error.
  if (!lines_.Next() || !IsEqifFirstLine(lines_.Text())) {
    if (lines_.Failed()) return Fail(TStatementErrorCode::ReadFailed);
    return Fail(TStatementErrorCode::FormatNotRecognised);
  }
  if (!lines_.Next()) {
    if (lines_.Failed()) return Fail(TStatementErrorCode::ReadFailed);
    return Fail(TStatementErrorCode::EqifUnknownType);
  }
  TStatementEvent event;
  event.kind = TStatementEvent::TKind::BlockStart;
  event.line = lines_.LineNumber();
  event.marker = lines_.Text();
  if (StartsWith(event.marker, "!SType:Bank")) {
    block_ = TBlockKind::Movements;
    phase_ = TPhase::Header;
    // Clears header_ so the first account starts from default fields.
    header_ = TStatementAccount();
  } else if (StartsWith(event.marker, "!SType:PRC")) {
    block_ = TBlockKind::Situation;
    phase_ = TPhase::Situation;
  } else {
    // The argument is RawText, line end included, while the BlockStart marker above uses Text.
    return Fail(TStatementErrorCode::EqifUnknownType, lines_.RawText());
  }
  event.block = block_;
  return event;
}

// closed is true only when the block met its "###" terminator; at end of input it is false.
TStatementEvent TEqifReader::CloseBlock(bool closed) {
  phase_ = TPhase::Done;
  return BlockEndEvent(block_, closed, lines_.LineNumber());
}

// A read failure takes precedence over a normal, unclosed block end.
TStatementEvent TEqifReader::EndOfInput() {
  if (lines_.Failed()) return Fail(TStatementErrorCode::ReadFailed);
  return CloseBlock(false);
}

TStatementEvent TEqifReader::Next() {
  // Because this flag is cleared on every call, SkipAccount acts only between an Account event and
  // the following Next.
  account_just_ended_ = false;
  switch (phase_) {
    case TPhase::FirstLine:
      return Start();
    case TPhase::Header:
      while (lines_.Next()) {
        const std::string& text = lines_.Text();
        // Blank lines neither become ignored lines nor set first_line.
        if (text.empty()) continue;
        const int line = lines_.LineNumber();
        // text is non-empty here, so substr(1) is valid; value is everything after the one-letter
        // code.
        const std::string_view value = std::string_view(text).substr(1);
        TStatementAccount& h = header_;
        switch (text[0]) {
          case '$':
            // Cut bounds each field to its statement width. In the test, "$USDX" is stored as
            // "USD" and "A123456" as branch "12345".
            h.currency = Cut(value, W::kCurrency);
            break;
          case 'A':
            h.branch_code = Cut(value, W::kBranchCode);
            break;
          case 'B':
            h.bank_code = Cut(value, W::kBankCode);
            break;
          case 'C':
            h.account_number = Cut(value, W::kAccountNumber);
            break;
          case 'E':
            h.card_number = Cut(value, W::kCardNumber);
            break;
          case 'M':
            h.remark = Cut(value, W::kRemark);
            break;
          case 'T':
            // In the US format, "-1,234.56" parses to -1234.56.
            h.initial_balance = ParseAmountUS(value);
            break;
          case 'X':
            // Matching ignores case: "XDEPOT" gives 2, "Xencours" gives 1, and "XCCourant" or any
            // other value gives 0.
            h.type = EqualsNoCase(value, "Depot") ? 2 : EqualsNoCase(value, "Encours") ? 1 : 0;
            break;
          case '^': {
            // continue skips this line entirely, including the first_line update below.
            if (StartsWith(value, "^")) continue;  // an account's end, not a header's
            h.end = TRecordEnd::Caret;
            h.end_line = line;
            if (h.first_line == 0) h.first_line = line;
            TStatementEvent event;
            event.kind = TStatementEvent::TKind::Account;
            event.line = line;
            // h is header_, which is moved out and then reset, so the next header starts empty.
            event.account = std::move(h);
            header_ = TStatementAccount();
            phase_ = TPhase::Operations;
            account_just_ended_ = true;
            return event;
          }
          default:
            // Lines with unknown codes are kept for IgnoredLines and do not set first_line.
            ignored_.push_back({line, text});
            continue;
        }
        if (h.first_line == 0) h.first_line = line;
      }
      return EndOfInput();
    case TPhase::Operations:
      // The event line is the line where the operation ended.
      if (auto op = operations_.Next()) {
        TStatementEvent event;
        event.kind = TStatementEvent::TKind::Operation;
        event.line = op->end_line;
        event.operation = std::move(*op);
        return event;
      }
      // With no operation returned, either the account's "^^" was reached and the reader recurses
      // into Header, or the input ran out.
      if (operations_.AtAccountEnd()) {
        phase_ = TPhase::Header;
        return Next();
      }
      return EndOfInput();
    case TPhase::Situation:
      while (lines_.Next()) {
        const std::string& text = lines_.Text();
        // Lines after "###" are never read: the test's "Rafter" record yields no event.
        if (StartsWith(text, "###")) return CloseBlock(true);
        // Apply returns an item only on some lines (in the test, at each "^"); all other lines
        // just continue the loop.
        if (auto item = situation_.Apply(text, lines_.LineNumber())) {
          return SituationEvent(std::move(*item), lines_.LineNumber());
        }
      }
      return EndOfInput();
    case TPhase::Done:
      break;
  }
  return EndEvent(lines_.LineNumber());
}

void TEqifReader::SkipAccount() {
  if (!account_just_ended_) return;
  account_just_ended_ = false;
  // These lines are consumed raw, so the skipped operations yield no events and no ignored lines.
  // Without a "^^" the whole file is consumed, and the next call ends the input from Header.
  while (lines_.Next()) {
    if (StartsWith(lines_.Text(), "^^")) break;
  }
  phase_ = TPhase::Header;
}

// Header lines come first and operation lines after them, each group in its own order; the two
// groups are not merged by line number.
std::vector<TIgnoredLine> TEqifReader::IgnoredLines() const {
  std::vector<TIgnoredLine> all = ignored_;
  const auto& more = operations_.IgnoredLines();
  all.insert(all.end(), more.begin(), more.end());
  return all;
}

}  // namespace ledgora
