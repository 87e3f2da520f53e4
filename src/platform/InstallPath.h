#pragma once

#include <string>

namespace vrok {

// The separator of the joined save-game paths on this system.
#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

// The game's folder as the registry's "App Paths" entry for fallout2.exe names it (value "Path"),
// empty when there is none. On Windows from the registry; elsewhere from the Wine registry file of the
// prefix in WINEPREFIX (else ~/.wine), its drive mapped to a folder of this system.
// Throws RegistryException "Invalid data type for 'Path'" when the value is not text.
std::string ReadInstallPath();

} // namespace vrok
