#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vrok {

// The languages of the windows: the form descriptions' own Czech, and English from their translation.
enum class Language { Czech, English };

// What the user asked for outright: `--language VALUE` and VROK_LANGUAGE, each absent when not given.
struct LanguageRequest {
    std::optional<std::string> option;
    std::optional<std::string> variable;
};

// The language chosen, and a text for each asked-for value that was neither "cs" nor "en".
struct LanguageChoice {
    Language language = Language::Czech;
    std::vector<std::string> complaints;
};

// The windows' one rule: `--language` first, then VROK_LANGUAGE, then the system's interface language
// `systemLanguage`, a tag such as "sk-SK" or "en_US" (empty when the locale names none, as C and POSIX do).
// Czech for Czech, Slovak and none, so the window starts as it always has where nothing is said; English for every
// other. A bad value is passed over for the next source.
LanguageChoice ChooseLanguage(const LanguageRequest& request, std::string_view systemLanguage);

// True when a locale name (LC_ALL, LC_MESSAGES or LANG, the first that is set) names no language: unset, empty, C
// or POSIX, with or without a code set ("C.UTF-8").
bool LocaleNamesNoLanguage(std::string_view locale);

// The window's command line: `--language VALUE` (or `--language=VALUE`) taken out; the first other argument is the
// game's path. `--language` without a value asks for the empty one, which is bad.
struct WindowArguments {
    std::string path;
    std::optional<std::string> language;
};
WindowArguments ParseWindowArguments(const std::vector<std::string>& arguments);

} // namespace vrok
