#pragma once

#include <string>
#include <string_view>

namespace vrok {

// The 8-bit code pages the game's texts come in, by the language's Windows code page.
enum class CodePage { Cp1250 = 1250, Cp1251 = 1251, Cp1252 = 1252 };

// The code page the game's texts in `language` (fallout2.cfg's word, any case) were written in.
CodePage CodePageOfLanguage(std::string_view language);

bool IsValidUtf8(std::string_view bytes);

// Decodes 8-bit text of `codePage` to UTF-8.
std::string CodePageToUtf8(std::string_view bytes, CodePage codePage);

// Encodes UTF-8 in code page 1250. A character the code page has no byte for (and a broken sequence) becomes
// '?'; `lossless` says whether there was none.
std::string Utf8ToCp1250(std::string_view utf8, bool& lossless);

// A name read from a file as a message shows it: at most kShownNameLength characters (then "..."), control
// bytes, and every byte of text that is not UTF-8, as \xNN.
inline constexpr std::size_t kShownNameLength = 64;
std::string ShownName(std::string_view name);

} // namespace vrok
