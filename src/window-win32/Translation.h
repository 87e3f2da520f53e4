#pragma once

#include <optional>
#include <string>

#include "app/Language.h"

namespace vrok {

// The Windows window's texts in the language chosen at start-up. The forms' own texts are their descriptions'
// Czech; another language's come from the Qt window's translation of it (vrok_<language>.ts), read at build time.

// The user's interface language as the system gives it, a tag such as "cs-CZ".
std::string SystemInterfaceLanguage();

// The window's language at start-up by the rule of ChooseLanguage, from `option` (`--language`), VROK_LANGUAGE and
// the system's; each value it cannot use is said in a box.
Language ChooseWindowLanguage(const std::optional<std::string>& option);

// The windows made from now on speak `language`.
void UseWindowLanguage(Language language);

// `source`, a text of the form whose class is `context` ("TMainForm"), in the window's language: its translation,
// or `source` itself where the language is Czech or the translation has none.
const wchar_t* Translated(const char* context, const wchar_t* source);

// The program's start: its command line read, the language chosen and put to use; returns the arguments with the
// language option taken out.
WindowArguments StartInLanguage();

} // namespace vrok
