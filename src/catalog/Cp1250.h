#pragma once

#include <string>
#include <string_view>

namespace vrok {

// Decodes code page 1250 bytes to UTF-8. The five bytes the code page leaves undefined (81 83 88 90 98)
// map to the control characters of the same number.
std::string Cp1250ToUtf8(std::string_view bytes);

} // namespace vrok
