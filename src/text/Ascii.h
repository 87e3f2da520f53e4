#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vrok {

// ASCII letters only: the names and keywords of files, stores and the registry are matched this way, whatever
// the bytes beyond ASCII mean.
constexpr char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr char UpperAscii(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

constexpr bool IsAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::string LowerAscii(std::string_view text);
std::string UpperAscii(std::string_view text);

bool SameIgnoringAsciiCase(std::string_view a, std::string_view b);

// Space, tab, the line ends, form feed and vertical tab.
constexpr bool IsAsciiBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

std::string_view TrimAscii(std::string_view text);

// The lines of `text`, each without its line end ("\n" or "\r\n"); the last needs none, and a text that ends with
// a line end has no empty line after it.
std::vector<std::string_view> SplitLines(std::string_view text);

} // namespace vrok
