// Our texts (UTF-8 in std::string, string literals, string_view) as the Qt
// strings of the windows.
#pragma once

#include <QString>
#include <string_view>

namespace ledgora {

inline QString Q(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace ledgora
