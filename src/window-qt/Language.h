#pragma once

#include <optional>
#include <string>

#include "app/Language.h"

namespace vrok {

// The system's interface language as Qt reads the locale (LANGUAGE, LC_ALL, LC_MESSAGES, LANG): the first of
// QLocale's interface languages; empty when the locale names no language (C, POSIX, unset).
std::string SystemInterfaceLanguage();

// The window's language at start-up by the rule of ChooseLanguage, from `option` (`--language`), VROK_LANGUAGE and
// the system's; each value it cannot use is said on stderr.
Language ChooseWindowLanguage(const std::optional<std::string>& option);

// The windows made from now on speak `language`: the window's translation built into the program, and Qt's own
// texts from Qt's base translation where the system has one. Czech, the forms' own language, needs no translation
// of the window's.
void UseWindowLanguage(Language language);

// The program's start after the application is made: its arguments (`argc`, `argv` after Qt took its own) read,
// the language chosen and put to use; returns the arguments with the language option taken out.
WindowArguments StartInLanguage(int argc, const char* const* argv);

} // namespace vrok
