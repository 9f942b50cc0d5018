// The calculator's own profile: "convertix.ini" (the program's name) in the
// folder that stands in for the Windows folder, beside win.ini. Qt-free.
//
//   [Convertix]
//   TjsVisible=8    non-zero: the window stays on top of other windows
#pragma once

#include <string>

namespace ledgora::convertix {

inline constexpr const char* kProfileSection = "Convertix";
inline constexpr const char* kAlwaysOnTopKey = "TjsVisible";
// The value written while the window stays on top.
inline constexpr long kAlwaysOnTopValue = 8;

std::string ProfilePath();
// A missing key or file, or a value that is not a number, reads as 0.
bool ReadAlwaysOnTop();
// 8 or 0; false when the file cannot be written.
bool WriteAlwaysOnTop(bool on_top);

}  // namespace ledgora::convertix
