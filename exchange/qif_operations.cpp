#include "exchange/qif_operations.h"

#include <string>
#include <utility>

#include "foundation/amount.h"

namespace ledgora {

using W = TStatementWidths;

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

TQifOperationReader::TQifOperationReader(TLineReader& lines, TQifOptions options)
    : lines_(lines), options_(options) {
  Fresh();
}

void TQifOperationReader::Fresh() {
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
    const std::string_view value = std::string_view(text).substr(1);
    TStatementOperation& op = operation_;
    if (op.first_line == 0) op.first_line = line;
    switch (text[0]) {
      case 'D':
        op.date = KDate::FromText(value, options_.date_is_us ? 0u : unsigned{KD_DAYFIRST});
        break;
      case 'T':
        op.amount = ParseAmountAuto(value);
        break;
      case 'C':
        op.pointing = !value.empty() && value[0] == 'X' ? 3 : options_.default_pointing;
        break;
      case 'P':
      case 'M':
        op.label = QifLabel(value);
        break;
      case 'L':
        op.category = statement_text::CategoryText(value);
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
        op.splits.push_back(std::move(split_));
        split_ = TStatementSplit();
        break;
      case '^': {
        if (value.substr(0, 1) == "^") {
          account_end_ = true;
          Fresh();
          return std::nullopt;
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
  return std::nullopt;
}

}  // namespace ledgora
