/*
 * Reads the operation lines of a QIF file: TQifOperationReader pulls lines from a TLineReader and,
 * in plain mode, lets TQifSections decide from the headers seen so far whether each line belongs
 * to a transaction section. Each field line fills the pending operation, a "$" line closes the
 * pending split line and appends it, and "^" returns the operation, after which Fresh() starts a
 * new one with the default pointing. QifDatesLookAmerican makes its own pass through a reader to
 * choose the date order before the real read, and QifLabel normalises every "P" and "M" value.
 */
#include "exchange/qif_operations.h"

#include <string>
#include <utility>

#include "foundation/amount.h"
#include "foundation/nocase.h"

namespace ledgora {

using W = TStatementWidths;

// Leading spaces are skipped because the label is still empty, runs collapse because the last kept
// character is a space, and one trailing space is removed at the end: "  Loyer   mars  " gives
// "Loyer mars".
std::string QifLabel(std::string_view value) {
  const std::string source = statement_text::Cut(value, W::kQifLabelSource);
  std::string label;
  for (const char c : source) {
    if (c == ' ' && (label.empty() || label.back() == ' ')) continue;
    label.push_back(c);
  }
  if (!label.empty() && label.back() == ' ') label.pop_back();
  return statement_text::Cut(label, W::kLabel);
}

// Every header returns false but may change the section; "!Type:" values are compared without case
// after trailing blanks are trimmed, an unlisted type opens a list, and other "!" lines such as
// "!Option:" leave the section as it was. The section starts as Operations, so a file without any
// header is read in full.
bool TQifSections::IsOperationLine(std::string_view text) {
  if (!text.empty() && text[0] == '!') {
    if (StartsWithNoCase(text, "!Type:")) {
      std::string_view type = text.substr(6);
      while (!type.empty() && (type.back() == ' ' || type.back() == '\t' || type.back() == '\r'))
        type.remove_suffix(1);
      static constexpr std::string_view kOperationTypes[] = {"Bank",  "Cash",  "CCard",
                                                             "Invst", "Oth A", "Oth L"};
      bool operations = false;
      for (const std::string_view t : kOperationTypes) operations = operations || EqualsNoCase(type, t);
      section_ = operations ? TSection::Operations : TSection::List;
    } else if (StartsWithNoCase(text, "!Account")) {
      section_ = TSection::Account;
    }
    return false;
  }
  switch (section_) {
    case TSection::Operations:
      return true;
    // The "^" ending the account record is itself not an operation line.
    case TSection::Account:
      // One account record, then the operations that follow it.
      if (!text.empty() && text[0] == '^') section_ = TSection::Operations;
      return false;
    case TSection::List:
      return false;
  }
  return false;
}

bool QifDatesLookAmerican(TLineReader& lines) {
  TQifSections sections;
  while (lines.Next()) {
    const std::string& text = lines.Text();
    // IsOperationLine runs for every non-empty line, not only "D" lines, so the section follows
    // each header; only "D" lines of transaction sections are tested.
    if (text.empty() || !sections.IsOperationLine(text) || text[0] != 'D') continue;
    // Flag 0 reads the date month first, so "D31/12/99" is invalid and settles on day first at
    // once.
    if (!KDate::FromText(std::string_view(text).substr(1), 0).IsValid()) {
      // The rest is drained so the reader always ends at the end of the file, as it does on the
      // true path.
      while (lines.Next()) {
      }
      return false;
    }
  }
  return true;
}

TQifOperationReader::TQifOperationReader(TLineReader& lines, TQifOptions options)
    : lines_(lines), options_(options) {
  Fresh();
}

void TQifOperationReader::Fresh() {
  any_field_ = false;
  operation_ = TStatementOperation();
  operation_.pointing = options_.default_pointing;
  split_ = TStatementSplit();
}

std::optional<TStatementOperation> TQifOperationReader::Next() {
  account_end_ = false;
  while (lines_.Next()) {
    const std::string& text = lines_.Text();
    if (text.empty()) continue;
    const int line = lines_.LineNumber();
    // A header drops the operation read so far; a line of a list or account section is kept among
    // the ignored lines.
    if (options_.plain && !sections_.IsOperationLine(text)) {
      if (text[0] == '!') {
        Fresh();  // an operation left open by a header
      } else {
        ignored_.push_back({line, text});
      }
      continue;
    }
    const std::string_view value = std::string_view(text).substr(1);
    TStatementOperation& op = operation_;
    // first_line is the first operation line read after the last Fresh().
    if (op.first_line == 0) op.first_line = line;
    // Only known field codes count, so a record made only of "N", "A" or "U" lines is still empty
    // for the plain check below.
    if (text[0] != '^') any_field_ = any_field_ || std::string_view("DTCPMLSE$").find(text[0]) != std::string_view::npos;
    switch (text[0]) {
      case 'D':
        op.date = KDate::FromText(value, options_.date_is_us ? 0u : unsigned{KD_DAYFIRST});
        break;
      case 'T':
        op.amount = ParseAmountAuto(value);
        break;
      case 'C':
        // "X" gives 3; an empty value or any other letter gives the default pointing again.
        op.pointing = !value.empty() && value[0] == 'X' ? 3 : options_.default_pointing;
        break;
      case 'P':
      case 'M':
        op.label = QifLabel(value);
        break;
      case 'L':
        op.category = statement_text::CategoryText(value);
        // The debit side comes from the amount already read: if "L" comes before "T", the amount
        // is still 0 and the category is taken as credit.
        op.category_debit = op.amount < 0;
        break;
      case 'S':
        split_.category = statement_text::CategoryText(value);
        split_.category_debit = split_.amount < 0;
        break;
      case 'E': {
        std::string memo = statement_text::Cut(value, W::kSplitMemo);
        while (!memo.empty() && memo.back() == ' ') memo.pop_back();
        split_.memo = std::move(memo);
        break;
      }
      case '$':
        split_.amount = ParseAmountAuto(value);
        split_.line = line;
        // A "$" line completes the pending split line; memo and category lines seen after it
        // belong to the next split line.
        op.splits.push_back(std::move(split_));
        split_ = TStatementSplit();
        break;
      case '^': {
        // "^^" drops any operation in progress and is reported as the end of an account, not as an
        // operation.
        if (value.substr(0, 1) == "^") {
          account_end_ = true;
          Fresh();
          return std::nullopt;
        }
        // In plain mode a "^" with no field before it, for example right after an account record,
        // returns nothing and reading goes on.
        if (options_.plain && !any_field_) {
          Fresh();
          break;
        }
        op.end = TRecordEnd::Caret;
        op.end_line = line;
        TStatementOperation done = std::move(op);
        Fresh();
        return done;
      }
      default:
        ignored_.push_back({line, text});
        break;
    }
  }
  // An operation still open at the end of the file stays in operation_ and is never returned.
  return std::nullopt;
}

}  // namespace ledgora
