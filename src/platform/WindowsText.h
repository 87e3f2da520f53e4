#pragma once

#include <string>

namespace vrok {

// Paths and registry texts travel through the program as UTF-8; Windows takes and gives UTF-16.
std::wstring WideFromUtf8(const std::string& text);
std::string Utf8FromWide(const wchar_t* text, std::size_t length);

} // namespace vrok
