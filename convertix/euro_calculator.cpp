#include "convertix/euro_calculator.h"

#include <charconv>

#include "eurolib/orveuro32.h"
#include "foundation/amount.h"

namespace ledgora::convertix {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Amount texts of the displays start with a digit or "-"; "Erreur" and
// "Dépassement" do not.
bool IsAmountText(std::string_view text) {
  return !text.empty() && (IsDigit(text[0]) || text[0] == '-');
}

std::string WithoutSpaces(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c != ' ') out.push_back(c);
  }
  return out;
}

// A display text read for the library: spaces out, a trailing comma dropped,
// the comma made a point. decimals: the characters after it.
struct TReadAmount {
  double value = 0.0;
  int decimals = 0;
};

TReadAmount ReadAmount(std::string_view display) {
  std::string text = WithoutSpaces(display);
  if (!text.empty() && text.back() == ',') text.pop_back();
  TReadAmount amount;
  if (const std::size_t comma = text.find(','); comma != std::string::npos) {
    text[comma] = '.';
    amount.decimals = static_cast<int>(text.size() - comma - 1);
  }
  // The leading number of the text, 0 when there is none; independent of
  // the process locale.
  std::from_chars(text.data(), text.data() + text.size(), amount.value, std::chars_format::fixed);
  return amount;
}

// Pasted text: ASCII white space and the no-break spaces that other programs
// use as thousands separators are dropped.
std::string WithoutBlanks(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
    if (text.substr(i, 2) == "\xC2\xA0") {  // U+00A0
      ++i;
      continue;
    }
    if (text.substr(i, 3) == "\xE2\x80\xAF" ||
        text.substr(i, 3) == "\xE2\x80\x89") {  // U+202F, U+2009
      i += 2;
      continue;
    }
    out.push_back(c);
  }
  return out;
}

// A pasted amount in display form ("-1234,5"), or empty when the text is not
// one: an optional sign, digits, at most one "," or "." and digits.
std::string PastedAmount(std::string_view text) {
  std::string sign;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    if (text[0] == '-') sign = "-";
    text.remove_prefix(1);
  }
  std::string digits;
  bool separator = false;
  bool any_digit = false;
  for (char c : text) {
    if (IsDigit(c)) {
      digits.push_back(c);
      any_digit = true;
    } else if ((c == ',' || c == '.') && !separator) {
      digits.push_back(',');
      separator = true;
    } else {
      return {};
    }
  }
  if (!any_digit) return {};
  // Leading zeros go, one stays before the comma.
  std::size_t first = 0;
  while (first + 1 < digits.size() && digits[first] == '0' && digits[first + 1] != ',') ++first;
  digits.erase(0, first);
  if (digits[0] == ',') digits.insert(0, "0");
  if (digits.find_first_not_of("0,") == std::string::npos) sign.clear();  // no "-0"
  return sign + digits;
}

}  // namespace

std::size_t CharCount(std::string_view text) {
  std::size_t count = 0;
  for (unsigned char c : text) {
    if ((c & 0xC0) != 0x80) ++count;
  }
  return count;
}

std::string GroupAmount(std::string_view grouped) {
  if (!IsAmountText(grouped)) return std::string(grouped);
  // A text grouped before is grouped anew.
  const std::string plain = WithoutSpaces(grouped);
  std::string_view text = plain;
  const bool negative = text[0] == '-';
  if (negative) text.remove_prefix(1);
  // The last "," or "." separates the decimals.
  const std::size_t separator = text.find_last_of(",.");
  const std::string_view integer =
      separator == std::string_view::npos ? text : text.substr(0, separator);
  std::string out = negative ? "-" : "";
  for (std::size_t i = 0; i < integer.size(); ++i) {
    out.push_back(integer[i]);
    const std::size_t left = integer.size() - i - 1;
    if (left > 0 && left % 3 == 0) out.push_back(' ');
  }
  if (separator != std::string_view::npos) {
    out.push_back(',');
    out.append(text.substr(separator + 1));
  }
  return out;
}

int CurrencyButtonOf(std::string_view code) {
  for (int i = 0; i < kCurrencyButtonCount; ++i) {
    const std::string_view c = kCurrencyButtons[i].code;
    if (c.size() != code.size()) continue;
    bool same = true;
    for (std::size_t k = 0; k < c.size(); ++k) {
      char a = code[k];
      if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 'a' + 'A');
      same = same && a == c[k];
    }
    if (same) return i;
  }
  return -1;
}

int CurrencyDecimals(std::string_view code) {
  int decimals = 2;
  euro_CurrencyNbDecimales(std::string(code).c_str(), decimals);
  return decimals;
}

TEuroCalculator::TEuroCalculator() {
  SetInput(kButtonEUR);
  ClearAll();
}

void TEuroCalculator::SetInput(int index) {
  input_ = index;
  comma_enabled_ = CurrencyDecimals(InputCode()) > 0;
}

// --- Showing an amount ---------------------------------------------------

void TEuroCalculator::Show(std::string text) {
  // Step 1: grouping; the code label follows the input currency.
  main_ = GroupAmount(text);
  // Step 2: the input flag.
  input_flag_ = kCurrencyButtons[input_].flag;
  // Steps 3 and 4: the counter-value.
  ComputeCounterValue();
}

void TEuroCalculator::ComputeCounterValue() {
  if (!IsAmountText(main_)) {
    // "Erreur" or "Dépassement" has no counter-value; the second display
    // says the same rather than showing a value of 0.
    second_ = main_;
    return;
  }
  const TReadAmount amount = ReadAmount(main_);
  const int decimals = CurrencyDecimals(SecondCode());
  double result = 0.0;
  const int code =
      euro_Conversion(amount.value, amount.decimals, InputCode(), result, SecondCode(), decimals);
  second_ = code != 0 ? std::string(kErrorText) : ResultText(result, decimals);
}

std::string TEuroCalculator::ResultText(double value, int decimals) {
  std::string text = GroupAmount(FormatAmountDec(value, decimals, 0, ','));
  if (CharCount(text) > kDisplayChars) return kOverflowText;
  return text;
}

double TEuroCalculator::DisplayedValue() const {
  return ReadAmount(main_).value;
}

bool TEuroCalculator::ShowsError() const {
  return !IsAmountText(main_);
}

// --- Keys ----------------------------------------------------------------

void TEuroCalculator::Digit(int digit) {
  if (digit < 0 || digit > 9) return;
  std::string text;
  if (new_number_) {
    new_number_ = false;
    comma_ = false;
  } else {
    text = WithoutSpaces(main_);
  }
  const std::size_t comma = text.find(',');
  const int decimals = CurrencyDecimals(InputCode());
  if (comma == std::string::npos || static_cast<int>(text.size() - comma - 1) < decimals) {
    text.push_back(static_cast<char>('0' + digit));
  }
  if (text.size() >= 2 && text[0] == '0' && !comma_) text.erase(0, 1);
  // The display is full: a digit that would make the grouped text longer
  // than the display is refused (it would also pass the exact range of a
  // double).
  if (CharCount(GroupAmount(text)) > kDisplayChars) return;
  Show(text);
}

void TEuroCalculator::Comma() {
  if (CurrencyDecimals(InputCode()) <= 0) return;
  if (new_number_) {
    Show("0");
    comma_ = false;
    new_number_ = false;
  }
  if (comma_ || CharCount(main_) >= kDisplayChars) return;
  comma_ = true;
  Show(WithoutSpaces(main_) + ",");
}

void TEuroCalculator::DeleteLast() {
  if (main_.empty() || new_number_ || ShowsError()) return;
  std::string text = WithoutSpaces(main_);
  if (text.back() == ',') comma_ = false;
  text.pop_back();
  // A sign alone is nothing left either.
  if (text.empty() || text == "-") text = "0";
  Show(text);
}

void TEuroCalculator::ClearEntry() {
  comma_ = false;
  new_number_ = false;
  Show("0");
}

void TEuroCalculator::ClearAll() {
  pending_ = false;
  ClearEntry();
}

void TEuroCalculator::ChangeSign() {
  if (ShowsError() || DisplayedValue() == 0.0) return;
  std::string text = WithoutSpaces(main_);
  if (text[0] == '-') {
    text.erase(0, 1);
  } else {
    text.insert(0, "-");
  }
  Show(text);
}

void TEuroCalculator::Operator(TOperation operation) {
  if (pending_) {
    Equals();
  } else if (!ShowsError()) {
    accumulator_ = DisplayedValue();
    accumulator_currency_ = input_;
  }
  pending_ = true;
  operation_ = operation;
  new_number_ = true;
}

void TEuroCalculator::Plus() {
  Operator(TOperation::Add);
}

void TEuroCalculator::Minus() {
  Operator(TOperation::Subtract);
}

void TEuroCalculator::Equals() {
  if (!pending_ || ShowsError()) return;
  const double value = DisplayedValue();
  switch (operation_) {
    case TOperation::Add:
      accumulator_ += value;
      break;
    case TOperation::Subtract:
      accumulator_ -= value;
      break;
    case TOperation::Multiply:
      accumulator_ *= value;
      break;
    case TOperation::Divide:
      if (value == 0.0) {
        Show(kErrorText);
        pending_ = false;
        new_number_ = true;
        return;
      }
      accumulator_ /= value;
      break;
  }
  Show(ResultText(accumulator_, CurrencyDecimals(InputCode())));
  pending_ = false;
  new_number_ = true;
}

void TEuroCalculator::Percent() {
  if (!pending_) {
    Show("0");
    comma_ = false;
    new_number_ = true;
    return;
  }
  Show(ResultText(accumulator_ * (DisplayedValue() * 0.01), CurrencyDecimals(InputCode())));
  new_number_ = true;
}

void TEuroCalculator::ChooseCurrency(int index) {
  if (index < 0 || index >= kCurrencyButtonCount) return;
  const int old_input = input_;
  SetInput(index);
  if (ShowsError()) {
    // The word stays; the labels and flag follow the new currency.
    Show(main_);
    return;
  }
  const char* target = InputCode();
  const int decimals = CurrencyDecimals(target);
  if (pending_) {
    double converted = 0.0;
    if (euro_Conversion(accumulator_, 2, kCurrencyButtons[accumulator_currency_].code, converted,
                        target, decimals) == 0) {
      accumulator_ = converted;
      accumulator_currency_ = index;
    }
  }
  const TReadAmount amount = ReadAmount(main_);
  double converted = 0.0;
  const int code = euro_Conversion(amount.value, amount.decimals, kCurrencyButtons[old_input].code,
                                   converted, target, decimals);
  Show(code != 0 ? std::string(kErrorText) : ResultText(converted, decimals));
  new_number_ = true;
}

void TEuroCalculator::Swap() {
  const int old_second = second_currency_;
  second_currency_ = input_;
  second_flag_ = input_flag_;
  ChooseCurrency(old_second);
}

void TEuroCalculator::Paste(std::string_view text) {
  const std::string amount = PastedAmount(WithoutBlanks(text));
  if (amount.empty()) {
    Show(kErrorText);
    comma_ = false;
    new_number_ = true;
    return;
  }
  comma_ = amount.find(',') != std::string::npos;
  new_number_ = false;
  if (CharCount(GroupAmount(amount)) > kDisplayChars) {
    Show(kOverflowText);
    new_number_ = true;
    return;
  }
  Show(amount);
}

}  // namespace ledgora::convertix
