/*
 * Keeps the always-on-top setting in convertix.ini, beside the configured win.ini; every call
 * rebuilds the path and opens a new TIniFile, so nothing is cached between calls.
 */
#include "convertix/convertix_profile.h"

#include "platform/configuration.h"
#include "platform/files.h"
#include "platform/ini_file.h"

namespace ledgora::convertix {

std::string ProfilePath() {
  return platform::JoinPath(platform::DirName(platform::Configuration().win_ini_path),
                            "convertix.ini");
}

bool ReadAlwaysOnTop() {
  // Any non-zero value counts as on top, not only the 8 that WriteAlwaysOnTop writes.
  return platform::TIniFile(ProfilePath()).ReadInt(kProfileSection, kAlwaysOnTopKey, 0) != 0;
}

bool WriteAlwaysOnTop(bool on_top) {
  const std::string path = ProfilePath();
  platform::MakeDirectories(platform::DirName(path));
  return platform::TIniFile(path).WriteInt(kProfileSection, kAlwaysOnTopKey,
                                           on_top ? kAlwaysOnTopValue : 0);
}

}  // namespace ledgora::convertix
