/*
 * Turns text typed on the command line into dates and operation identifiers, and throws
 * TUsageError for anything refused; ReadOperationIds splits its text on commas and hands each item
 * to ParseOperationId.
 */
#include "cli/argument_readers.h"

#include <cstdio>

#include "cli/cli_arguments.h"

namespace ledgora::cli {

KDate ReadDateArgument(const std::string& text, std::string_view option, bool today_allowed) {
  if (today_allowed && (text == "today" || text == "aujourd'hui")) return KDate::Today();
  unsigned y = 0, m = 0, d = 0;
  char tail = 0;
  // The trailing %c catches extra text: a match counts only when exactly three fields were read,
  // so "2025-01-05x" gives four and is refused. The slash form must also have y >= 1000, so
  // "05/01/25" fails. Both forms then need a year from 1900 and a real calendar day.
  if ((std::sscanf(text.c_str(), "%4u-%2u-%2u%c", &y, &m, &d, &tail) == 3 ||
       (std::sscanf(text.c_str(), "%2u/%2u/%4u%c", &d, &m, &y, &tail) == 3 && y >= 1000)) &&
      y >= 1900 && KDate::IsValidDate(m, d, y)) {
    return KDate(d, m, y);
  }
  const std::string named = option.empty() ? "" : "--" + std::string(option) + " : ";
  throw TUsageError(named + "date invalide « " + text + " » (AAAA-MM-JJ ou JJ/MM/AAAA)");
}

std::optional<std::uint32_t> ParseOperationId(std::string_view text) {
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  // Eleven digits or more cannot fit 32 bits. Up to ten digits, even 9999999999, fit the 64-bit
  // accumulator, so the range test below sees the real value before narrowing.
  if (text.empty() || text.size() > 10) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (value == 0 || value > 0xFFFFFFFFull) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

std::vector<std::uint32_t> ReadOperationIds(const std::string& text, std::string_view option) {
  std::vector<std::uint32_t> ids;
  std::size_t start = 0;
  // The loop runs while start <= size, so an empty text or a trailing comma still yields one empty
  // item, which is refused: for "12,", the item after the comma is empty.
  while (start <= text.size()) {
    const std::size_t comma = std::min(text.find(',', start), text.size());
    const std::optional<std::uint32_t> id =
        ParseOperationId(std::string_view(text).substr(start, comma - start));
    if (!id) {
      throw TUsageError("--" + std::string(option) +
                        " attend des identifiants d'opérations séparés par des virgules (12,13)");
    }
    ids.push_back(*id);
    start = comma + 1;
  }
  return ids;
}

}  // namespace ledgora::cli
