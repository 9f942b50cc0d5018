/*
 * Runs the currency library's start-up checks in order, stopping at the first that fails; each
 * failing check shows its own message.
 */
#include "convertix/startup_checks.h"

#include <cstring>

#include "eurolib/orveuro32.h"

namespace ledgora::convertix {

bool CheckCurrencyLibrary(const char* caption) {
  const char* version = GetDllEuroVersion();
  if (version == nullptr) {
    GetDllEuroBadInstall(caption);
    return false;
  }
  if (std::strcmp(version, kMinimumEuroVersion) < 0) {
    GetDllEuroMessage(caption);
    return false;
  }
  return VerifieCoherenceDLL(caption) != 0;
}

}  // namespace ledgora::convertix
