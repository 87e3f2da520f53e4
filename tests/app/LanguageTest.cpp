/*
 * Checks the order in which the program picks Czech or English: the --language option, then the
 * VROK_LANGUAGE variable, then the system's interface language. A bad option or variable value
 * gets a complaint and is passed over to the next source. Also checks which locale names count as
 * naming no language, and how ParseWindowArguments takes the language option out of the window's
 * arguments and leaves the path.
 */
#include "app/Language.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vrok {
namespace {

constexpr Language cs = Language::Czech;
constexpr Language en = Language::English;
const std::optional<std::string> none;

struct RuleCase {
    const char* name;
    std::optional<std::string> option;
    std::optional<std::string> variable;
    const char* system; // the system's interface language
    Language expected;
    std::vector<std::string> complaints;
};

TEST(ChooseLanguage, OptionThenVariableThenTheSystem)
{
    // The complaints are compared as whole texts, so these must change with the messages' wording.
    const std::string badOption = "Unknown language \"de\" in --language: use cs or en";
    const std::string badVariable = "Unknown language \"EN\" in VROK_LANGUAGE: use cs or en";
    // From the rows: a system tag of Czech, Slovak or none gives Czech, and any other gives
    // English, in either letter case ("SK"). The option and the variable are taken only as
    // lower-case cs or en, so "EN" and an empty option are complaints. With both bad, the
    // complaints come in the order option, variable.
    const RuleCase cases[] = {
        {"Czech", none, none, "cs-CZ", cs, {}},
        {"Slovak", none, none, "sk_SK.UTF-8", cs, {}},
        {"no language", none, none, "", cs, {}},
        {"English", none, none, "en-US", en, {}},
        {"German", none, none, "de-DE", en, {}},
        {"Russian", none, none, "ru", en, {}},
        {"an upper-case tag", none, none, "SK", cs, {}},
        {"option en on a Czech system", "en", none, "cs-CZ", en, {}},
        {"option cs on an English system", "cs", none, "en-US", cs, {}},
        {"option before the variable", "cs", "en", "en-US", cs, {}},
        {"variable en", none, "en", "", en, {}},
        {"variable cs", none, "cs", "de-DE", cs, {}},
        {"bad option, the variable decides", "de", "cs", "en-US", cs, {badOption}},
        {"bad option, the system decides", "de", none, "ru", en, {badOption}},
        {"bad variable, the system decides", none, "EN", "sk", cs, {badVariable}},
        {"both bad", "de", "EN", "", cs, {badOption, badVariable}},
        {"empty option", "", none, "en", en, {"Unknown language \"\" in --language: use cs or en"}},
    };
    for (const RuleCase& c : cases) {
        // The option and the variable go in together as one braced value, the system tag apart.
        const LanguageChoice choice = ChooseLanguage({c.option, c.variable}, c.system);
        EXPECT_EQ(choice.language, c.expected) << c.name;
        EXPECT_EQ(choice.complaints, c.complaints) << c.name;
    }
}

TEST(LocaleNamesNoLanguage, CAndPosixWithOrWithoutACodeSet)
{
    for (const char* silent : {"", "C", "POSIX", "C.UTF-8", "C.utf8", "POSIX.UTF-8"})
        EXPECT_TRUE(LocaleNamesNoLanguage(silent)) << silent;
    for (const char* named : {"cs_CZ.UTF-8", "en_US", "de_DE@euro", "Czech", "CS"})
        EXPECT_FALSE(LocaleNamesNoLanguage(named)) << named;
}

TEST(ParseWindowArguments, TheLanguageOptionOutThePathLeft)
{
    struct Case {
        std::vector<std::string> arguments;
        std::string path;
        std::optional<std::string> language;
    };
    // A --language with no value after it gives an empty language, not none; the "empty option"
    // row above shows ChooseLanguage rejecting that.
    const Case cases[] = {
        {{}, "", none},
        {{"/games/Fallout 2"}, "/games/Fallout 2", none},
        {{"--language", "en"}, "", "en"},
        {{"--language", "en", "/games/f2"}, "/games/f2", "en"},
        {{"/games/f2", "--language=cs"}, "/games/f2", "cs"},
        {{"/games/f2", "--language"}, "/games/f2", ""},
        {{"--languages", "x"}, "--languages", none}, // not the option: the path, as any other argument
    };
    for (const Case& c : cases) {
        const WindowArguments parsed = ParseWindowArguments(c.arguments);
        EXPECT_EQ(parsed.path, c.path) << c.arguments.size();
        EXPECT_EQ(parsed.language, c.language) << c.path;
    }
}

} // namespace
} // namespace vrok
