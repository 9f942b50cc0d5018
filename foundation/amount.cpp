#include "foundation/amount.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "foundation/cp1252.h"
#include "foundation/fixed_text.h"

namespace ledgora {
namespace {

int ClampDecimals(int decimals) {
  if (decimals < 0) return 0;
  return decimals > kMaxAmountDecimals ? kMaxAmountDecimals : decimals;
}

// What the C library writes for the values that are not numbers.
const char* NonFiniteText(double v) {
  if (std::isnan(v)) return "nan";
  return v < 0 ? "-inf" : "inf";
}

void AppendSeparator(std::string& out, char separator) {
  const auto byte = static_cast<unsigned char>(separator);
  if (byte < 0x80) {
    out.push_back(separator);
  } else {
    AppendUtf8(out, Cp1252ToCodePoint(byte));
  }
}

// Integer digits grouped by three from their right end.
void AppendGrouped(std::string& out, std::string_view digits, char thousands) {
  for (std::size_t i = 0; i < digits.size(); ++i) {
    out.push_back(digits[i]);
    const std::size_t remaining = digits.size() - i - 1;
    if (thousands != 0 && remaining > 0 && remaining % 3 == 0) AppendSeparator(out, thousands);
  }
}

// The display form once the zero band is ruled out: fixed text of the
// absolute value, grouped integer digits, separator, decimals, sign first.
std::string DisplayForm(double amount, int decimals, char thousands, char decimal) {
  const std::string fixed = FixedAbsText(amount, decimals);
  const std::size_t point = fixed.find('.');
  const std::string_view digits = std::string_view(fixed).substr(0, point);
  std::string out;
  if (amount < 0) out.push_back('-');
  AppendGrouped(out, digits, thousands);
  // A decimal separator of 0 ended the C string before the decimals.
  if (point != std::string::npos && decimal != 0) {
    AppendSeparator(out, decimal);
    out.append(fixed, point + 1);
  }
  return out;
}

std::string ZeroForm(int decimals, char decimal) {
  std::string out = "0";
  if (decimals >= 1 && decimal != 0) {
    AppendSeparator(out, decimal);
    out.append(static_cast<std::size_t>(decimals), '0');
  }
  return out;
}

char* CopyOut(const std::string& text, char* out) {
  std::memcpy(out, text.c_str(), text.size() + 1);
  return out;
}

bool IsCSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The platform's text-to-double reading: leading white space, optional sign,
// digits, point, digits, optional exponent; stops at the first other
// character. Neither "inf" nor "nan" nor hexadecimal forms are numbers here,
// and a number outside the range of a double reads as 0: an amount is never
// infinite.
double ReadDecimal(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && IsCSpace(s[i])) ++i;
  std::string number;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    if (s[i] == '-') number.push_back('-');
    ++i;
  }
  bool any_digit = false;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
    number.push_back(s[i++]);
    any_digit = true;
  }
  if (i < s.size() && s[i] == '.') {
    number.push_back(s[i++]);
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
      number.push_back(s[i++]);
      any_digit = true;
    }
  }
  if (!any_digit) return 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    std::size_t j = i + 1;
    std::string exponent = "e";
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) exponent.push_back(s[j++]);
    const std::size_t first_digit = j;
    while (j < s.size() && s[j] >= '0' && s[j] <= '9') exponent.push_back(s[j++]);
    if (j > first_digit) number += exponent;
  }
  double value = 0;
  const auto r = std::from_chars(number.data(), number.data() + number.size(), value,
                                 std::chars_format::general);
  if (r.ec != std::errc()) return 0;
  return value;
}

TAmountAutoSeparators& AutoSeparators() {
  static TAmountAutoSeparators separators;
  return separators;
}

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsCSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsCSpace(s.back())) s.remove_suffix(1);
  return s;
}

std::string_view ViewOf(const char* text) {
  return text ? std::string_view(text) : std::string_view();
}

char* ReplaceFirst(char* text, char from, char to) {
  if (!text) return nullptr;
  char* p = std::strchr(text, from);
  if (p) *p = to;
  return p;
}

std::optional<std::size_t> ReplaceFirst(std::string& text, char from, char to) {
  const std::size_t pos = text.find(from);
  if (pos == std::string::npos) return std::nullopt;
  text[pos] = to;
  return pos;
}

}  // namespace

std::string FormatAmount(double amount, char thousands, char decimal) {
  if (!std::isfinite(amount)) return NonFiniteText(amount);
  // Phase 1: the zero band, written without sign.
  if (amount > -0.0005 && amount < 0.0005) return ZeroForm(2, decimal);
  // Phases 2 to 4: rounded absolute value, grouping, sign.
  return DisplayForm(amount, 2, thousands, decimal);
}

char* FormatAmount(double amount, char* out, char thousands, char decimal) {
  return CopyOut(FormatAmount(amount, thousands, decimal), out);
}

std::string FormatAmountDec(double amount, int decimals, char thousands, char decimal) {
  decimals = ClampDecimals(decimals);
  if (!std::isfinite(amount)) return NonFiniteText(amount);
  if (amount > -0.000005 && amount < 0.000005) return ZeroForm(decimals, decimal);
  return DisplayForm(amount, decimals, thousands, decimal);
}

char* FormatAmountDec(double amount, char* out, int decimals, char thousands, char decimal) {
  return CopyOut(FormatAmountDec(amount, decimals, thousands, decimal), out);
}

std::string FormatAmountUS(double amount) {
  if (!std::isfinite(amount)) return NonFiniteText(amount);
  return DisplayForm(amount, 2, ',', '.');
}

char* FormatAmountUS(double amount, char* out) {
  return CopyOut(FormatAmountUS(amount), out);
}

const char* AmountText(double amount) {
  static char buffer[kAmountBufferSize];
  std::string text;
  if (!std::isfinite(amount)) {
    text = NonFiniteText(amount);
  } else {
    if (std::signbit(amount)) text.push_back('-');
    text += FixedAbsText(amount, 2);
    ReplaceFirst(text, '.', ',');
  }
  return CopyOut(text, buffer);
}

const char* AmountTextDec(double amount, int decimals) {
  static char buffer[kAmountBufferSize];
  decimals = ClampDecimals(decimals);
  std::string text;
  if (!std::isfinite(amount)) {
    text = NonFiniteText(amount);
  } else {
    if (std::signbit(amount)) text.push_back('-');
    text += FixedAbsText(amount, decimals);
    ReplaceFirst(text, '.', ',');
  }
  return CopyOut(text, buffer);
}

double ParseAmount(std::string_view text) {
  std::string copy;
  copy.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ' ') continue;
    // A no-break space (U+00A0) is the thousands separator of some French
    // settings: it separates digits like a space.
    if (c == '\xC2' && i + 1 < text.size() && text[i + 1] == '\xA0') {
      ++i;
      continue;
    }
    copy.push_back(c == ',' ? '.' : c);
  }
  return ReadDecimal(copy);
}

void ParseAmount(double& amount, const char* text) {
  amount = ParseAmount(ViewOf(text));
}

double ParseAmountUS(std::string_view text) {
  std::string copy;
  copy.reserve(text.size());
  for (const char c : text) {
    if (c != ',') copy.push_back(c);
  }
  return ReadDecimal(copy);
}

void ParseAmountUS(double& amount, const char* text) {
  amount = ParseAmountUS(ViewOf(text));
}

double ParseAmountAuto(std::string_view text) {
  // Blanks around the text would count as separators and shift the decision
  // (a trailing space makes the decimal comma look like a thousands one).
  text = TrimBlanks(text);
  TAmountAutoSeparators& seps = AutoSeparators();
  // Phase 1: the separators the text shows. The last one is the decimal
  // separator when one or two digits follow it ("12.5", "1 234,56"); every
  // other one separates thousands ("1,234", "1.234,56"). The two roles never
  // hold the same character: the role a text gives to a character is taken
  // from the other role, which gets the first one's previous character.
  const auto assign = [](char& role, char& other, char c) {
    if (c == role) return;
    if (c == other) other = role;
    role = c;
  };
  const auto is_separator = [](char c) { return c == ' ' || c == ',' || c == '.'; };
  const auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
  std::size_t point = text.find_last_of(" ,.");
  if (point != std::string_view::npos) {
    const std::string_view fraction = text.substr(point + 1);
    if (fraction.empty() || fraction.size() > 2 ||
        !std::all_of(fraction.begin(), fraction.end(), is_digit)) {
      point = std::string_view::npos;
    }
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i != point && is_separator(text[i])) assign(seps.thousands, seps.decimal, text[i]);
  }
  if (point != std::string_view::npos) assign(seps.decimal, seps.thousands, text[point]);
  // Phase 2: the integer part without its thousands separators, then the
  // fraction with as many decimals as it has digits ("12,5" is 12.50).
  std::string number;
  for (std::size_t i = 0; i < text.size() && i != point; ++i) {
    if (!is_separator(text[i])) number.push_back(text[i]);
  }
  if (point != std::string_view::npos) {
    number.push_back('.');
    number.append(text.substr(point + 1));
  }
  // Phase 3: read as one decimal number, so the sign covers the fraction.
  return ReadDecimal(number);
}

void ParseAmountAuto(double& amount, const char* text) {
  amount = ParseAmountAuto(ViewOf(text));
}

TAmountAutoSeparators AmountAutoSeparators() {
  return AutoSeparators();
}

void ResetAmountAutoSeparators() {
  AutoSeparators() = TAmountAutoSeparators{};
}

char* CommaToDot(char* text) {
  return ReplaceFirst(text, ',', '.');
}
char* DotToComma(char* text) {
  return ReplaceFirst(text, '.', ',');
}
std::optional<std::size_t> CommaToDot(std::string& text) {
  return ReplaceFirst(text, ',', '.');
}
std::optional<std::size_t> DotToComma(std::string& text) {
  return ReplaceFirst(text, '.', ',');
}

}  // namespace ledgora
