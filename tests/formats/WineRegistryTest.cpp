/*
 * Tests ReadWineRegistryValue, which looks up a value by key path and value name in the text of a
 * registry file. It returns the value's text and reports values of other types through its Failure
 * out-parameter. Most cases go through registryWith, which puts the value lines inside the wanted
 * key between two other keys that each hold a Path value, so a reader that strays across section
 * bounds gets a wrong result. Parameterized suites cover value forms, refused types, string
 * escapes and section matching. The last tests cut the file at every length, fill it with seeded
 * random bytes, and append garbage after a good value.
 */
#include "formats/WineRegistry.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "base/Failure.h"

namespace vrok {
namespace {

// The key as callers pass it, with single backslashes. In section headers every backslash is
// doubled, as kSection shows.
const std::string kKey = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\fallout2.exe";
// A header, a comment line and an #arch line that come before any key and must yield nothing.
const std::string kHeader = "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n#arch=win64\n\n";
// The wanted key's header line: the bracketed name, a trailing number and a #time line, none of
// which may be read as a value.
const std::string kSection = "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\App Paths\\\\fallout2.exe] "
                             "1797370283\n#time=1dd8cdba21d11c4\n";

// A value read where none of it is of another type than text.
std::optional<std::string> textOf(std::string_view text, std::string_view key, std::string_view name)
{
    Failure failure;
    // A nullopt here means the key was not found, while a found key without the value gives the
    // empty text, as the NoPathValue case shows.
    std::optional<std::string> value = ReadWineRegistryValue(text, key, name, failure);
    // Any failure fails the calling test, so callers only need to check the returned text.
    EXPECT_FALSE(failure) << failure.subject;
    return value;
}

// The .txt key before the wanted key has its own Path and @ values, and System\\Select after it
// has a dword Path. A match outside the wanted key would either return "elsewhere" or raise a type
// failure.
std::string registryWith(const std::string& valueLines)
{
    return kHeader + "[Software\\\\Classes\\\\.txt] 1797370283\n@=\"txtfile\"\n\"Path\"=\"elsewhere\"\n\n" + kSection +
           valueLines + "\n[System\\\\Select] 1797370283\n\"Path\"=dword:00000001\n";
}

// The value lines to place inside the wanted key, and the text expected for Path.
struct ValueCase {
    const char* name;
    std::string lines;
    std::string expected;
};

// Test names and listings show a case by its name, not its bytes.
void PrintTo(const ValueCase& c, std::ostream* os)
{
    *os << c.name;
}

class WineValue : public testing::TestWithParam<ValueCase> {};

TEST_P(WineValue, GivesTheTextOfThePathValue)
{
    const std::optional<std::string> value = textOf(registryWith(GetParam().lines), kKey, "Path");
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(*value, GetParam().expected);
}

// The rows cover the following. Data written as comma-separated hex, including across a backslash
// line continuation, gives text, and an odd last byte is dropped. An empty hex: is the empty text,
// and a key without Path gives the empty text. The name matches ignoring case, blanks may surround
// =, and a later line of the name replaces an earlier one. A malformed or unknown form, such as
// dword: with no digits, is skipped. The lambda uses each row's name as the generated test name.
INSTANTIATE_TEST_SUITE_P(
    Types, WineValue,
    testing::Values(
        ValueCase{"RegSz", "@=\"C:\\\\Games\\\\Fallout 2\\\\fallout2.exe\"\n\"Path\"=\"C:\\\\Games\\\\Fallout2\"",
                  "C:\\Games\\Fallout2"},
        ValueCase{"ExpandSzUnexpanded", "\"Path\"=str(2):\"%ProgramFiles%\\\\Fallout\"", "%ProgramFiles%\\Fallout"},
        ValueCase{"SzWrittenAsHex", "\"Path\"=hex(1):43,00,3a,00,5c,00,47,00,\\\n  61,00", "C:\\Ga"},
        ValueCase{"ExpandSzWrittenAsHexOddLength", "\"Path\"=hex(2):25,00,41,00,25", "%A"},
        ValueCase{"EmptyString", "\"Path\"=\"\"", ""}, ValueCase{"EmptyBinaryIsEmptyNotAnError", "\"Path\"=hex:", ""},
        ValueCase{"NoPathValue", "@=\"C:\\\\x\"\n\"Path32\"=\"C:\\\\y\"\n\"PathX\"=dword:00000001", ""},
        ValueCase{"NameIgnoresCase", "\"pATH\"=\"D:\\\\F2\"", "D:\\F2"},
        ValueCase{"BlanksAroundEquals", "\"Path\" = \"D:\\\\F2\"", "D:\\F2"},
        ValueCase{"LaterLineWins", "\"Path\"=dword:00000001\n\"Path\"=\"D:\\\\F2\"", "D:\\F2"},
        ValueCase{"MalformedLaterLineIsSkipped", "\"Path\"=\"D:\\\\F2\"\n\"Path\"=\"unterminated", "D:\\F2"},
        ValueCase{"UnknownFormIsSkipped", "\"Path\"=qword:1\n\"Path\"=dword:\n\"Path\"=str(2)\"x\"", ""}),
    [](const auto& info) { return std::string(info.param.name); });

class WineValueType : public testing::TestWithParam<ValueCase> {};

TEST_P(WineValueType, OtherTypesAreAnError)
{
    Failure failure;
    // A refused type gives nullopt, not the empty text that a missing value gives.
    EXPECT_EQ(ReadWineRegistryValue(registryWith(GetParam().lines), kKey, "Path", failure), std::nullopt);
    // The failure names the value that was asked for.
    EXPECT_EQ(failure, Failure(Failure::Kind::RegistryValueNotText, "Path"));
}

// Dword, binary, multi-string and qword values are refused whether written as hex or as str(7),
// and so is an empty multi-string. LaterDwordWins shows that the last line of the name decides the
// type even after a text line, with names compared ignoring case.
INSTANTIATE_TEST_SUITE_P(Types, WineValueType,
                         testing::Values(ValueCase{"Dword", "\"Path\"=dword:0000002a", ""},
                                         ValueCase{"Binary", "\"Path\"=hex:43,00", ""},
                                         ValueCase{"MultiSzAsHex", "\"Path\"=hex(7):43,00,00,00,00,00", ""},
                                         ValueCase{"MultiSzAsString", "\"Path\"=str(7):\"C:\\\\A\"", ""},
                                         ValueCase{"EmptyMultiSzHoldsItsNul", "\"Path\"=str(7):\"\"", ""},
                                         ValueCase{"Qword", "\"Path\"=hex(b):2a,00,00,00,00,00,00,00", ""},
                                         ValueCase{"LaterDwordWins", "\"Path\"=\"C:\\\\A\"\n\"PATH\"=dword:1", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

struct EscapeCase {
    const char* name;
    std::string quoted;   // as the file holds it between the double quotes
    std::string expected; // UTF-8
};

void PrintTo(const EscapeCase& c, std::ostream* os)
{
    *os << c.name;
}

class WineEscape : public testing::TestWithParam<EscapeCase> {};

TEST_P(WineEscape, IsUndone)
{
    // The quoted text is placed alone between the quotes of one Path line, so each row tests only
    // the decoding of that literal.
    const auto value = textOf(registryWith("\"Path\"=\"" + GetParam().quoted + "\""), kKey, "Path");
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(*value, GetParam().expected);
}

// Octal takes at most three digits, so \\1014 gives A followed by a literal 4. Hex takes at most
// four digits and stops early at a non-digit. A \\x with no digits yields a NUL, and any NUL ends
// the text. Hex code units become UTF-8, a surrogate pair joins into one character, and a lone
// surrogate is replaced. Unknown escapes keep their character, valid UTF-8 is kept as it is, and a
// byte that is not valid UTF-8 is taken as Latin-1.
INSTANTIATE_TEST_SUITE_P(Escapes, WineEscape,
                         testing::Values(EscapeCase{"Backslash", "a\\\\b", "a\\b"},
                                         EscapeCase{"Quote", "say \\\"hi\\\"", "say \"hi\""},
                                         EscapeCase{"Newline", "a\\nb", "a\nb"},
                                         EscapeCase{"ControlLetters", "\\a\\b\\t\\v\\f\\r\\e", "\a\b\t\v\f\r\x1b"},
                                         EscapeCase{"NulCutsTheText", "C:\\\\Ga\\0mes", "C:\\Ga"},
                                         EscapeCase{"OctalUpToThreeDigits", "\\1014", "A4"},
                                         EscapeCase{"HexUpToFourDigits", "\\x0041B", "AB"},
                                         EscapeCase{"HexShortBeforeNonDigit", "\\x41z", "Az"},
                                         EscapeCase{"HexGivesUtf8", "C:\\\\Hry\\\\Fallout 2 \\x11b\\x161\\x10d",
                                                    "C:\\Hry\\Fallout 2 \xc4\x9b\xc5\xa1\xc4\x8d"},
                                         EscapeCase{"HexWithoutDigitsIsNul", "ab\\xyz", "ab"},
                                         EscapeCase{"SurrogatePair", "\\xd83d\\xde00", "\xf0\x9f\x98\x80"},
                                         EscapeCase{"LoneSurrogate", "a\\xd83db",
                                                    "a\xef\xbf\xbd"
                                                    "b"},
                                         EscapeCase{"OtherCharacterKept", "\\[x\\]", "[x]"},
                                         EscapeCase{"RawUtf8Kept", "Hry \xc5\xa1", "Hry \xc5\xa1"},
                                         EscapeCase{"RawByteTakenAsLatin1", "caf\xe9", "caf\xc3\xa9"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The expected value is nullopt where the key must not be found, and the empty text where the key
// is found without a Path value.
struct SectionCase {
    const char* name;
    std::string text;
    std::optional<std::string> expected;
};

void PrintTo(const SectionCase& c, std::ostream* os)
{
    *os << c.name;
}

class WineSection : public testing::TestWithParam<SectionCase> {};

TEST_P(WineSection, NamesTheKey)
{
    EXPECT_EQ(textOf(GetParam().text, kKey, "Path"), GetParam().expected);
}

// A section name matches ignoring case but must match whole, so a subkey or a longer last part is
// another key. A section ends at the next header, and an unclosed header names no key. Repeated
// sections of one key merge their values. Indentation, CRLF and a last line without a line end are
// all accepted.
INSTANTIATE_TEST_SUITE_P(
    Sections, WineSection,
    testing::Values(
        SectionCase{"IgnoresCase",
                    "[SOFTWARE\\\\microsoft\\\\WINDOWS\\\\currentversion\\\\app paths\\\\FALLOUT2.EXE]\n\"Path\"=\"X\"",
                    "X"},
        SectionCase{"Missing", kHeader + "[Software\\\\Other]\n\"Path\"=\"X\"\n", std::nullopt},
        SectionCase{"SubkeyIsAnotherKey", kHeader + kSection.substr(0, kSection.find(']')) + "\\\\sub]\n\"Path\"=\"X\"",
                    std::nullopt},
        SectionCase{
            "LongerNameIsAnotherKey",
            "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\App Paths\\\\fallout2.exe2]\n\"Path\"=\"X\"",
            std::nullopt},
        SectionCase{"ValuesOfTheNextSectionAreNotItsOwn", kSection + "\n[Software\\\\Next]\n\"Path\"=\"X\"\n", ""},
        SectionCase{"IndentedAndCrLf", "  " + kSection + "\r\n  \"Path\"=\"X\"\r\n", "X"},
        SectionCase{"UnclosedHeaderNamesNothing",
                    "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\App Paths\\\\fallout2.exe\n\"Path\"=\"X\"",
                    std::nullopt},
        SectionCase{"RepeatedSectionsMerge", kSection + "\"Path\"=\"X\"\n[Software\\\\Next]\n" + kSection + "@=\"y\"",
                    "X"},
        SectionCase{"LastLineWithoutLineEnd", kSection + "\"Path\"=\"X\"", "X"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WineRegistryText, FindsTheWow6432NodeKeyAndDefaultValue)
{
    const std::string text = "[Software\\\\Wow6432Node\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\App Paths\\\\"
                             "fallout2.exe]\n@=\"C:\\\\F2\\\\fallout2.exe\"\n\"Path\"=\"C:\\\\F2\"\n";
    const std::string wowKey = "Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\App Paths\\fallout2.exe";
    EXPECT_EQ(textOf(text, wowKey, "Path"), "C:\\F2");
    // An empty name asks for the default value written as @.
    EXPECT_EQ(textOf(text, wowKey, ""), "C:\\F2\\fallout2.exe");
    // The Wow6432Node path is a key of its own, so the key without that part is not found.
    EXPECT_EQ(textOf(text, kKey, "Path"), std::nullopt);
}

// Every cut of a file: before the header's end the key is unknown, until the closing quote the value is
// malformed and skipped, after it the whole value stands.
TEST(WineRegistryText, TruncatedFileGivesNothingOrTheWholeValue)
{
    const std::string line = "\"Path\"=\"C:\\\\Hry\\\\Fallout 2 \\x11b\\x161\"";
    const std::string text = registryWith(line);
    // One past the ']' of the wanted key's header: where kSection starts in the full text, plus
    // the position of ']' within kSection.
    const std::size_t headerEnd = text.find(kSection) + kSection.find(']') + 1;
    // One past the closing quote. Cuts from headerEnd up to this point leave the key with only an
    // unterminated Path line, which is skipped and gives the empty text.
    const std::size_t valueEnd = text.find(line) + line.size();
    // The cut runs up to and including text.size(), so the uncut file is checked as well.
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
        SCOPED_TRACE(cut);
        const auto value = textOf(std::string_view(text).substr(0, cut), kKey, "Path");
        if (cut < headerEnd) {
            EXPECT_EQ(value, std::nullopt);
        } else if (cut < valueEnd) {
            EXPECT_EQ(value, "");
        } else {
            EXPECT_EQ(value, "C:\\Hry\\Fallout 2 \xc4\x9b\xc5\xa1");
        }
    }
}

TEST(WineRegistryText, TruncatedHexDataIsSkipped)
{
    // The hex line ends in a continuation backslash followed by nothing, so its data is incomplete
    // and the earlier text line stands.
    const std::string text = kSection + "\"Path\"=\"C:\\\\Old\"\n\"Path\"=hex(2):43,00,\\\n";
    EXPECT_EQ(textOf(text, kKey, "Path"), "C:\\Old");
}

TEST(WineRegistryText, BinaryGarbageIsMetCalmly)
{
    // A fixed seed makes every round's bytes the same on each run, so the round number in
    // SCOPED_TRACE is enough to reproduce a failure.
    std::mt19937 random(1234);
    // The characters the file syntax gives meaning to, plus an explicit NUL. The sizeof - 1 drops
    // only the literal's own terminator, so the explicit NUL is kept.
    static const char kAlphabet[] = "[]\"\\@=:,()x0123456789abcdefhstrdwo\n\r\t \0";
    const std::string alphabet(kAlphabet, sizeof kAlphabet - 1);
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        std::string garbage(2000, '\0');
        for (char& c : garbage) {
            // Even rounds draw from the alphabet, so headers, quotes and escapes form often. Odd
            // rounds use any byte value.
            c = round % 2 ? static_cast<char>(random()) : alphabet[random() % alphabet.size()];
        }
        // The key's name needs letters the alphabet lacks, such as m, so garbage alone is not
        // expected to name the key.
        EXPECT_EQ(textOf(garbage, kKey, "Path"), std::nullopt);
        // The same garbage inside the key: whatever is read, it is text without a NUL, or a type error.
        Failure failure;
        const auto value = ReadWineRegistryValue(kSection + garbage, kKey, "Path", failure);
        if (failure) {
            EXPECT_EQ(failure, Failure(Failure::Kind::RegistryValueNotText, "Path"));
            EXPECT_EQ(value, std::nullopt);
        } else {
            ASSERT_TRUE(value.has_value());
            EXPECT_EQ(value->find('\0'), std::string::npos);
        }
    }
}

TEST(WineRegistryText, GarbageAfterTheValueLeavesIt)
{
    // The garbage holds a NUL, a stray bracket and quote, a hex line with bad digits and an
    // unterminated escaped text for Path. All of these are skipped, so the earlier good value
    // stands.
    static const char kGarbage[] = "\xff\xfe\0[\"\\\n\"Path\"=hex(2):zz\n\"Path\"=\"open\\";
    const std::string garbage(kGarbage, sizeof kGarbage - 1);
    EXPECT_EQ(textOf(kSection + "\"Path\"=\"C:\\\\F2\"\n" + garbage, kKey, "Path"), "C:\\F2");
}

} // namespace
} // namespace vrok
