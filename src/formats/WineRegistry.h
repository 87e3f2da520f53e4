#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/Failure.h"

namespace vrok {

// Looks a value up in the text of a Wine registry file (system.reg as Wine writes it).
// `key` is the key's path below the file's root with single backslashes, `valueName` the value's name ("" for
// the default value); both match without regard to ASCII case, as the registry does.
// Gives nothing when no section of the file names the key; an empty text when the key has no such value or its
// data is empty; otherwise the value's text, unescaped, cut at its first NUL and encoded as UTF-8.
// REG_SZ and REG_EXPAND_SZ (never expanded) are text; a value of any other type gives nothing and sets `failure`
// to RegistryValueNotText, the value's name its subject. Lines that do not parse are skipped, as Wine does.
std::optional<std::string> ReadWineRegistryValue(std::string_view text, std::string_view key,
                                                 std::string_view valueName, Failure& failure);

} // namespace vrok
