#pragma once

#include <string>
#include <string_view>

namespace vrok {

// The Unicode simple uppercase mapping of a character of the Basic Multilingual Plane; any other comes back as it is.
char32_t SimpleUpperCase(char32_t c);

// Whether two file names are the same name for a Windows program under Wine: compared character by character by
// their simple uppercase mapping ("Čeština" and "ČEŠTINA" are). Both are UTF-8; bytes that are not UTF-8 compare
// as they are.
bool SameNameIgnoringCase(std::string_view a, std::string_view b);

// The name with each character replaced by its simple uppercase mapping: a key under which two names are equal
// exactly when SameNameIgnoringCase says they are the same name.
std::string FoldedName(std::string_view name);

} // namespace vrok
