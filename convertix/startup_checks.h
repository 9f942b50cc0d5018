// The start-up of the calculator as the currency library sees it: the
// library must be the version the calculator needs, installed in the system
// folder, and its parity table must be sound. Qt-free.
#pragma once

namespace ledgora::convertix {

// The caption of the library's message boxes.
inline constexpr const char* kLibraryCaption = "Calculette Euro";
// The oldest version accepted; versions compare as plain texts, byte by byte.
inline constexpr const char* kMinimumEuroVersion = "1.1.303";

// GetDllEuroVersion (folder check on): none gives the bad-installation
// message, a text below kMinimumEuroVersion the version message; then
// VerifieCoherenceDLL, which shows its own message. Each message goes
// through the library's message hook. True when every check passed.
bool CheckCurrencyLibrary(const char* caption = kLibraryCaption);

}  // namespace ledgora::convertix
