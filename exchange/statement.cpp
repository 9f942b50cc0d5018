/*
 * Gives the statement readers their shared pieces: the message text for each error code, builders
 * for the events every reader emits alike, and the helpers they parse fields with. Each builder
 * sets only its own kind's fields and leaves the rest of the event at its defaults. The number
 * readers never fail: they read a leading numeric prefix and give 0 (ReadDecimal) or a value
 * modulo 2^16 (ReadNumber16) where the C library would misbehave.
 */
#include "exchange/statement.h"

#include <cctype>
#include <charconv>
#include <cmath>

#include "foundation/cp1252.h"

namespace ledgora {

std::string_view StatementErrorText(TStatementErrorCode code) {
  switch (code) {
    case TStatementErrorCode::FormatNotRecognised:
      return "Le format du fichier %s n'est pas reconnu par %s.";
    case TStatementErrorCode::VxiVersion:
      return "Le format de ce fichier VXI n'est pas reconnu.";
    case TStatementErrorCode::VxiServiceError:
      return "Une erreur s'est produite lors de la génération du fichier VXI.\n"
             "Faites un nouveau téléchargement sur %s.";
    case TStatementErrorCode::VxiUnknownType:
      return "Le type %s n'est pas reconnu dans un fichier au format VXI.";
    case TStatementErrorCode::VxiErrorLine:
      return "Une erreur s'est produite lors de la génération du fichier VXI.\n"
             "Veuillez faire un nouveau téléchargement.";
    case TStatementErrorCode::EqifUnknownType:
      return "Le type %s n'est pas reconnu dans un fichier au format EQIF.";
    case TStatementErrorCode::ReadFailed:
      // A file that stops answering part way is reported as one that
      // cannot be opened: the user's remedy is the same.
      return "Impossible d'ouvrir le fichier %s.";
  }
  // Reached only for a value outside the enumerators; the caller then gets an empty text.
  return {};
}

// The line is kept on the event and inside the error, so ShowError can take it from the error
// alone.
TStatementEvent ErrorEvent(TStatementErrorCode code, std::string argument, int line) {
  TStatementEvent event;
  event.kind = TStatementEvent::TKind::Error;
  event.line = line;
  event.error.code = code;
  event.error.argument = std::move(argument);
  event.error.line = line;
  return event;
}

TStatementEvent BlockEndEvent(TBlockKind block, bool closed, int line) {
  TStatementEvent event;
  event.kind = TStatementEvent::TKind::BlockEnd;
  event.line = line;
  event.block = block;
  event.block_closed = closed;
  return event;
}

TStatementEvent SituationEvent(TSituationItem item, int line) {
  TStatementEvent event;
  event.kind = TStatementEvent::TKind::Situation;
  event.line = line;
  event.block = TBlockKind::Situation;
  event.situation = std::move(item);
  return event;
}

TStatementEvent EndEvent(int line) {
  TStatementEvent event;
  event.kind = TStatementEvent::TKind::End;
  event.line = line;
  return event;
}

namespace statement_text {

// Only the first "%s" is replaced, so a two-place message needs nested calls, the inner one
// filling the earlier place; a pattern without "%s" comes back unchanged.
std::string Fill(std::string_view pattern, std::string_view value) {
  std::string out(pattern);
  const std::size_t at = out.find("%s");
  if (at != std::string::npos) out.replace(at, 2, value);
  return out;
}

std::string Cut(std::string_view text, std::size_t max) {
  return std::string(Utf8Prefix(text, max));
}

// Splits at the first colon only: "Food:Lunch:Extra" gives "Food" and "Lunch:Extra", each cut on
// its own to kCategoryPart, then joined by ":".
std::string CategoryText(std::string_view value) {
  const std::size_t colon = value.find(':');
  if (colon == std::string_view::npos) return Cut(value, TStatementWidths::kCategoryPart);
  return Cut(value.substr(0, colon), TStatementWidths::kCategoryPart) + ":" +
         Cut(value.substr(colon + 1), TStatementWidths::kCategoryPart);
}

namespace {
bool IsBlank(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
}  // namespace

// Example: "  -12.5e2kg" keeps "-12.5e2" and gives -1250; the text after the number is ignored.
double ReadDecimal(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size() && IsBlank(text[pos])) ++pos;
  // Keep only the plain decimal form: sign, digits, point, digits, exponent.
  std::string number;
  // A leading "+" is dropped because std::from_chars accepts only "-".
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    if (text[pos] == '-') number.push_back('-');
    ++pos;
  }
  std::size_t digits = 0;
  while (pos < text.size() && IsDigit(text[pos])) number.push_back(text[pos++]), ++digits;
  if (pos < text.size() && text[pos] == '.') {
    number.push_back(text[pos++]);
    while (pos < text.size() && IsDigit(text[pos])) number.push_back(text[pos++]), ++digits;
  }
  // No digit on either side of the point, as in "-." or "abc", gives 0 before from_chars is tried.
  if (digits == 0) return 0;
  // The exponent is added only when a digit follows its optional sign, so "3e+" reads as 3.
  if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
    std::size_t p = pos + 1;
    std::string exponent = "e";
    if (p < text.size() && (text[p] == '+' || text[p] == '-')) exponent.push_back(text[p++]);
    if (p < text.size() && IsDigit(text[p])) {
      while (p < text.size() && IsDigit(text[p])) exponent.push_back(text[p++]);
      number += exponent;
    }
  }
  double value = 0;
  const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
  (void)end;
  // An out-of-range result such as "1e999" gives 0, not infinity.
  if (ec != std::errc() || !std::isfinite(value)) return 0;
  return value;
}

std::uint16_t ReadNumber16(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size() && IsBlank(text[pos])) ++pos;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
  std::uint32_t value = 0;
  while (pos < text.size() && IsDigit(text[pos])) {
    // Masking after each digit keeps value under 2^16, so the 32-bit sum never overflows and the
    // result is the number modulo 65536: "70000" gives 4464.
    value = (value * 10 + static_cast<std::uint32_t>(text[pos++] - '0')) & 0xFFFFu;
  }
  // A minus gives the two's complement: "-1" gives 65535, "-0" gives 0.
  if (negative) value = (0x10000u - value) & 0xFFFFu;
  return static_cast<std::uint16_t>(value);
}

}  // namespace statement_text
}  // namespace ledgora
