/*
 * Turns the asked-for language values and the system's locale tag into the windows' language, with
 * a complaint for each bad value, and splits the window's command line into the game's path and
 * `--language`.
 */
#include "app/Language.h"

#include "text/Ascii.h"

namespace vrok {

namespace {

// Exact, case-sensitive match: "CS" or "en-US" is unknown.
std::optional<Language> languageNamed(std::string_view value)
{
    if (value == "cs")
        return Language::Czech;
    if (value == "en")
        return Language::English;
    return std::nullopt;
}

// The language part of a tag: "sk" of "sk-SK", "sk_SK.UTF-8" or "sk@euro", in lower case.
std::string primaryLanguage(std::string_view tag)
{
    // With no separator, find_first_of gives npos and substr takes the whole tag; "sk_SK.UTF-8"
    // gives end 2, so "sk".
    const std::size_t end = tag.find_first_of("-_.@");
    return LowerAscii(tag.substr(0, end));
}

} // namespace

LanguageChoice ChooseLanguage(const LanguageRequest& request, std::string_view systemLanguage)
{
    LanguageChoice choice;
    const std::pair<const std::optional<std::string>*, const char*> asked[] = {{&request.option, "--language"},
                                                                               {&request.variable, "VROK_LANGUAGE"}};
    // A good value returns at once and keeps the complaints about earlier sources: option "de"
    // with variable "en" gives English and one complaint.
    for (const auto& [value, source] : asked) {
        if (!value->has_value())
            continue;
        if (const std::optional<Language> language = languageNamed(**value)) {
            choice.language = *language;
            return choice;
        }
        choice.complaints.push_back("Unknown language \"" + **value + "\" in " + source + ": use cs or en");
    }
    const std::string primary = primaryLanguage(systemLanguage);
    const bool czech = primary.empty() || primary == "cs" || primary == "sk";
    choice.language = czech ? Language::Czech : Language::English;
    return choice;
}

bool LocaleNamesNoLanguage(std::string_view locale)
{
    // "C.UTF-8" gives "C", but "en_US@euro" gives "en_US", which names a language.
    const std::string_view name = locale.substr(0, locale.find_first_of(".@"));
    return name.empty() || name == "C" || name == "POSIX";
}

WindowArguments ParseWindowArguments(const std::vector<std::string>& arguments)
{
    constexpr std::string_view kOption = "--language";
    WindowArguments parsed;
    bool pathSeen = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == kOption) {
            // A trailing `--language` becomes the empty value, which ChooseLanguage rejects; a
            // repeated option keeps the last value.
            parsed.language = i + 1 < arguments.size() ? arguments[++i] : std::string();
        } else if (argument.starts_with(kOption) && argument[kOption.size()] == '=') {
            parsed.language = argument.substr(kOption.size() + 1);
        } else if (!pathSeen) {
            parsed.path = argument;
            pathSeen = true;
        }
    }
    return parsed;
}

} // namespace vrok
