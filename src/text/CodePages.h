#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vrok {

// The 8-bit code pages the game's texts come in, by the language's Windows code page.
enum class CodePage { Cp1250 = 1250, Cp1251 = 1251, Cp1252 = 1252 };

// The code page the game's texts in `language` (fallout2.cfg's word, any case) were written in.
CodePage CodePageOfLanguage(std::string_view language);

// Decodes 8-bit text of `codePage` to UTF-8. The bytes a code page leaves undefined (in 1250: 81 83 88 90 98)
// map to the control characters of the same number.
std::string CodePageToUtf8(std::string_view bytes, CodePage codePage);

// The item info file's code page.
std::string Cp1250ToUtf8(std::string_view bytes);

// Writes code page 1250 `bytes` as UTF-8 at `out` and returns the end: one byte for each byte below 80, at most
// three (kMaxUtf8OfHighByte) for each other.
inline constexpr std::size_t kMaxUtf8OfHighByte = 3;
char* Cp1250ToUtf8(std::string_view bytes, char* out);

// Encodes UTF-8 in code page 1250. A character the code page has no byte for (and a broken sequence) becomes
// '?'; `lossless` says whether there was none.
std::string Utf8ToCp1250(std::string_view utf8, bool& lossless);

} // namespace vrok
