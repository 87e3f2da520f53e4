#pragma once

#include <cctype>
#include <string>

namespace vrok {

// A table row's label as a test name: letters and digits kept, everything else an underscore.
inline std::string caseName(const char* label)
{
    std::string name;
    for (const char* p = label; *p != '\0'; ++p) {
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    }
    return name;
}

} // namespace vrok
