/*
 * Reads and writes the situation table's settings through the platform profile calls. Each getter
 * applies its default or fallback when the stored value is missing or out of range.
 */
#include "analysis/situation_settings.h"

#include "platform/configuration.h"

namespace ledgora {
namespace {

constexpr const char* kSetup = "Setup";
constexpr const char* kWidths = "PrcDroite";
constexpr const char* kGraph = "PrcGraphe";
constexpr int kDefaultWidth = 80;

}  // namespace

TSituationGrouping ReadSituationGrouping() {
  return platform::ProfileReadInt(kSetup, "PRCFilter", 0) != 0 ? TSituationGrouping::ByType
                                                               : TSituationGrouping::ByAgency;
}

void WriteSituationGrouping(TSituationGrouping grouping) {
  platform::ProfileWriteInt(kSetup, "PRCFilter", grouping == TSituationGrouping::ByType ? 1 : 0);
}

long ReadSituationCurrencyIndex() {
  const long index = platform::ProfileReadInt(kSetup, "PrcControlDisplay", 1);
  // An index outside the display currency list is replaced by 1, whether it is negative or one
  // past its end.
  if (index < 0 || static_cast<std::size_t>(index) >= SituationDisplayCurrencies().size()) {
    return 1;
  }
  return index;
}

void WriteSituationCurrencyIndex(long index) {
  platform::ProfileWriteInt(kSetup, "PrcControlDisplay", index);
}

bool ReadSituationPrefill() {
  return platform::ProfileReadInt(kSetup, "PreremplirColPRC", 1) != 0;
}

void WriteSituationPrefill(bool prefill) {
  platform::ProfileWriteInt(kSetup, "PreremplirColPRC", prefill ? 1 : 0);
}

int SituationColumnWidth(int column) {
  const std::string key = std::to_string(column);
  const long stored = platform::ProfileReadInt(kWidths, key, -1);
  if (stored > 0) return static_cast<int>(stored);
  // A missing or non-positive width for this column takes the width stored under "0". That result
  // is written under the column's own key, so the next read finds it there.
  long width = platform::ProfileReadInt(kWidths, "0", kDefaultWidth);
  if (width <= 0 || width > 10000) width = kDefaultWidth;
  platform::ProfileWriteInt(kWidths, key, width);
  return static_cast<int>(width);
}

void WriteSituationColumnWidth(int column, int width) {
  // A zero or negative width is not stored, so later reads keep the stored or fallback width.
  if (width <= 0) return;
  platform::ProfileWriteInt(kWidths, std::to_string(column), width);
}

bool SituationInGraph(const std::string& account_name) {
  return !account_name.empty() && platform::ProfileReadInt(kGraph, account_name, 0) != 0;
}

void SetSituationInGraph(const std::string& account_name, bool shown) {
  if (account_name.empty()) return;
  if (shown) {
    platform::ProfileWriteInt(kGraph, account_name, 1);
  } else {
    // Hiding deletes the key instead of writing 0, and a missing key reads as not shown.
    platform::ProfileDeleteKey(kGraph, account_name);
  }
}

}  // namespace ledgora
