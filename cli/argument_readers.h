// The readers of the values typed on ledgora-cli's command line that several
// commands share: dates and operation identifiers. A value they refuse is a
// TUsageError (exit code 2) naming the option.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/kdate.h"

namespace ledgora::cli {

// "YYYY-MM-DD" or "DD/MM/YYYY" (a four-digit year from 1900), and "today"
// ("aujourd'hui") when today_allowed. The message names "--option" when
// option is not empty: "--end : date invalide « x » (AAAA-MM-JJ ou JJ/MM/AAAA)".
KDate ReadDateArgument(const std::string& text, std::string_view option, bool today_allowed = true);

// One operation identifier: digits (a leading "#" is taken too), from 1 to
// 4294967295; none otherwise.
std::optional<std::uint32_t> ParseOperationId(std::string_view text);

// "12,13,20": the identifiers in their order. TUsageError "--option attend
// des identifiants d'opérations séparés par des virgules (12,13)" for an
// empty item or one ParseOperationId refuses.
std::vector<std::uint32_t> ReadOperationIds(const std::string& text, std::string_view option);

}  // namespace ledgora::cli
