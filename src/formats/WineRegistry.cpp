/*
 * Finds one value in the text of a Wine registry file without building the whole tree. Texts are
 * handled as UTF-16 code units. The file's bytes decode as UTF-8, with stray bytes kept as
 * Latin-1, and names are unquoted and compared with ASCII-only case folding. The found text is
 * encoded back to UTF-8. A Lines cursor hands the main walk one line at a time; parseData gets a
 * copy, so hex data can continue onto following lines. The main walk later meets those
 * continuation lines and skips them, since they start with neither '[', '"' nor '@'.
 */
#include "formats/WineRegistry.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <variant>

#include "text/Ascii.h"
#include "text/Utf8.h"

namespace vrok {

namespace {

// Wine keeps registry texts as UTF-16 code units.
using Units = std::u16string;

constexpr std::size_t kNoEnd = std::string_view::npos;

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Expects a character isHexDigit accepted; each caller checks that first.
int hexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return c - 'A' + 10;
}

// Only ASCII letters fold, so non-ASCII names must match unit for unit; units below 0x80 fit in a
// char unchanged.
char16_t foldCase(char16_t c)
{
    return c < 0x80 ? static_cast<char16_t>(LowerAscii(static_cast<char>(c))) : c;
}

bool sameIgnoringCase(const Units& a, const Units& b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (foldCase(a[i]) != foldCase(b[i])) {
            return false;
        }
    }
    return true;
}

// U+1F600 becomes 0xF600 after the subtraction, giving 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 =
// 0xDE00.
void appendCodePoint(Units& out, std::uint32_t cp)
{
    if (cp >= 0x10000) {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(cp));
    }
}

// One raw byte run of the file: a valid UTF-8 sequence gives its character, any other byte stands for
// itself (as Latin-1), so hand-edited files never stop the reader. Returns the bytes taken.
std::size_t takeRawCharacter(std::string_view text, std::size_t pos, Units& out)
{
    // A length of 0 means no valid sequence starts here; the one byte is then taken alone, so 0xE9
    // becomes U+00E9.
    const auto* p = reinterpret_cast<const unsigned char*>(text.data()) + pos;
    char32_t cp = 0;
    const std::size_t length = DecodeUtf8(p, reinterpret_cast<const unsigned char*>(text.data()) + text.size(), cp);
    if (length == 0) {
        out.push_back(static_cast<char16_t>(*p));
        return 1;
    }
    appendCodePoint(out, cp);
    return length;
}

Units decodeUtf8(std::string_view text)
{
    Units out;
    for (std::size_t pos = 0; pos < text.size();) {
        pos += takeRawCharacter(text, pos, out);
    }
    return out;
}

// A high surrogate followed by a low one joins back: 0xD83D 0xDE00 gives 0x10000 + (0x3D << 10) +
// 0x200 = 0x1F600. The reserve is only a lower bound.
std::string encodeUtf8(const Units& units)
{
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        std::uint32_t cp = units[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD; // a lone surrogate has no UTF-8 form
        }
        AppendUtf8(out, cp);
    }
    return out;
}

// Wine's quoting: C escapes, octal with up to three digits, \x with up to four hex digits, and a backslash
// before any other character keeps that character. Reads from `pos` up to the unescaped `endChar` of the line;
// returns the position after it, or kNoEnd when the line ends first.
std::size_t unquote(std::string_view line, std::size_t pos, char endChar, Units& out)
{
    while (pos < line.size()) {
        const char c = line[pos];
        if (c == endChar) {
            return pos + 1;
        }
        if (c != '\\') {
            pos += takeRawCharacter(line, pos, out);
            continue;
        }
        // A backslash as the line's last byte leaves the text unended.
        if (++pos == line.size()) {
            return kNoEnd;
        }
        const char e = line[pos++];
        switch (e) {
        case 'a': out.push_back(u'\a'); break;
        case 'b': out.push_back(u'\b'); break;
        case 'e': out.push_back(0x1B); break;
        case 'f': out.push_back(u'\f'); break;
        case 'n': out.push_back(u'\n'); break;
        case 'r': out.push_back(u'\r'); break;
        case 't': out.push_back(u'\t'); break;
        case 'v': out.push_back(u'\v'); break;
        case 'x': {
            unsigned value = 0;
            // From zero to four digits are read: \x41 gives 'A', and \xZ gives U+0000 and leaves Z
            // to be read as itself.
            for (int i = 0; i < 4 && pos < line.size() && isHexDigit(line[pos]); ++i, ++pos) {
                value = value * 16 + static_cast<unsigned>(hexValue(line[pos]));
            }
            out.push_back(static_cast<char16_t>(value));
            break;
        }
        case '0':
        case '1':
        case '2':
        case '3':
        case '4':
        case '5':
        case '6':
        case '7': {
            unsigned value = static_cast<unsigned>(e - '0');
            // Up to three digits in all, the first already read: \101 gives 65 ('A'), and \1019
            // gives 'A' then '9'.
            for (int i = 1; i < 3 && pos < line.size() && line[pos] >= '0' && line[pos] <= '7'; ++i, ++pos) {
                value = value * 8 + static_cast<unsigned>(line[pos] - '0');
            }
            out.push_back(static_cast<char16_t>(value));
            break;
        }
        default:
            // Steps back onto the escaped byte, so a multi-byte UTF-8 character after a backslash
            // is taken whole.
            --pos;
            pos += takeRawCharacter(line, pos, out);
            break;
        }
    }
    return kNoEnd;
}

bool startsWith(std::string_view s, std::size_t pos, std::string_view prefix)
{
    // Expects pos no greater than s.size(), or the subtraction would wrap.
    return s.size() - pos >= prefix.size() && s.compare(pos, prefix.size(), prefix) == 0;
}

// Reads the hex digits at `pos` (at most `maxDigits`); false when there are none.
bool readHex(std::string_view s, std::size_t& pos, unsigned long& value, int maxDigits)
{
    // Stops at maxDigits even when more digits follow: with 2, "abc" gives 0xab and leaves pos on
    // c.
    value = 0;
    int digits = 0;
    while (pos < s.size() && digits < maxDigits && isHexDigit(s[pos])) {
        value = value * 16 + static_cast<unsigned long>(hexValue(s[pos++]));
        ++digits;
    }
    return digits > 0;
}

void skipBlanks(std::string_view s, std::size_t& pos)
{
    while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t')) {
        ++pos;
    }
}

// Each take() gives one line without its '\n' or a trailing '\r'. A last line with no newline is
// still returned, and a text ending in '\n' has no empty line after it, since next then reaches
// the size.
struct Lines {
    std::string_view text;
    std::size_t next = 0;

    bool done() const { return next >= text.size(); }

    std::string_view take()
    {
        const char* start = text.data() + next;
        const void* nl = std::memchr(start, '\n', text.size() - next);
        const std::size_t end = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - text.data()) : text.size();
        std::string_view line = text.substr(next, end - next);
        next = end + 1;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        return line;
    }
};

// BadType is data that parsed but is not text; Malformed is a line to skip. Only Units carries a
// result.
struct BadType {};
struct Malformed {};
using Parsed = std::variant<Units, BadType, Malformed>;

// hex: data, comma-separated bytes, continued on the next line after a closing backslash.
bool readHexBytes(std::string_view line, std::size_t pos, Lines lines, std::string& bytes)
{
    for (;;) {
        skipBlanks(line, pos);
        if (pos == line.size()) {
            return true;
        }
        if (line[pos] == '\\') {
            ++pos;
            skipBlanks(line, pos);
            if (pos != line.size() || lines.done()) {
                return false;
            }
            line = lines.take();
            pos = 0;
            continue;
        }
        unsigned long value = 0;
        if (!readHex(line, pos, value, 2)) {
            return false;
        }
        bytes.push_back(static_cast<char>(value));
        skipBlanks(line, pos);
        if (pos < line.size() && line[pos] == ',') {
            ++pos;
        }
    }
}

constexpr unsigned long kRegSz = 1;
constexpr unsigned long kRegExpandSz = 2;
constexpr unsigned long kRegBinary = 3;

// The type is 1 for a plain quoted string and 3 for hex:, or it comes from a str(N): or hex(N):
// prefix. Quoted data is text for types 1 and 2, and dword: is never text.
Parsed parseData(std::string_view line, std::size_t pos, const Lines& rest)
{
    skipBlanks(line, pos);
    unsigned long type = kRegSz;
    if (startsWith(line, pos, "str(")) {
        pos += 4;
        // Up to eight hex digits, so str(2): gives type 2.
        if (!readHex(line, pos, type, 8) || !startsWith(line, pos, "):")) {
            return Malformed{};
        }
        pos += 2;
    }
    if (pos < line.size() && line[pos] == '"') {
        Units text;
        if (unquote(line, pos + 1, '"', text) == kNoEnd) {
            return Malformed{};
        }
        if (type == kRegSz || type == kRegExpandSz) {
            return text;
        }
        return BadType{}; // a quoted value always holds at least its closing NUL
    }
    // Only str(1): may be followed by dword: or hex data; any other str(N): prefix must be
    // followed by a quote.
    if (type != kRegSz) {
        return Malformed{};
    }
    if (startsWith(line, pos, "dword:")) {
        pos += 6;
        unsigned long value = 0;
        return readHex(line, pos, value, 8) ? Parsed{BadType{}} : Parsed{Malformed{}};
    }
    if (startsWith(line, pos, "hex:")) {
        type = kRegBinary;
        pos += 4;
    } else if (startsWith(line, pos, "hex(")) {
        pos += 4;
        if (!readHex(line, pos, type, 8) || !startsWith(line, pos, "):")) {
            return Malformed{};
        }
        pos += 2;
    } else {
        return Malformed{};
    }
    std::string bytes;
    if (!readHexBytes(line, pos, rest, bytes)) {
        return Malformed{};
    }
    if (type == kRegSz || type == kRegExpandSz) {
        // Text that Wine could not write as a string (not terminated, odd length): the type still says text.
        Units text;
        // Pairs bytes low first, and an odd last byte is dropped: 41 00 42 gives just "A".
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
            text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                                 (static_cast<unsigned char>(bytes[i + 1]) << 8)));
        }
        return text;
    }
    // Empty data reads as an empty text whatever its type.
    return bytes.empty() ? Parsed{Units{}} : Parsed{BadType{}};
}

} // namespace

// A '[' line opens a section, and inKey says whether its name is `key`. Inside it, a '"' or '@'
// line is a value; '@' leaves the name empty, so it matches only "". Each matching line that
// parses overwrites `value`. Afterwards an unseen key gives nothing, a missing value gives an
// empty text, a non-text value sets failure, and text is cut at its first NUL.
std::optional<std::string> ReadWineRegistryValue(std::string_view text, std::string_view key,
                                                 std::string_view valueName, Failure& failure)
{
    const Units wantedKey = decodeUtf8(key);
    const Units wantedName = decodeUtf8(valueName);

    bool keyFound = false;
    bool inKey = false;
    std::optional<Parsed> value;
    Lines lines{text};
    Units scratch;
    while (!lines.done()) {
        std::string_view line = lines.take();
        std::size_t pos = 0;
        skipBlanks(line, pos);
        if (pos == line.size()) {
            continue;
        }
        if (line[pos] == '[') {
            scratch.clear();
            // A header with no closing ']' closes the current key too; whatever follows the ']' is
            // not looked at.
            inKey = unquote(line, pos + 1, ']', scratch) != kNoEnd && sameIgnoringCase(scratch, wantedKey);
            // Stays set once any header matched, even after later sections close the key.
            keyFound = keyFound || inKey;
            continue;
        }
        if (!inKey || (line[pos] != '"' && line[pos] != '@')) {
            continue;
        }
        scratch.clear();
        if (line[pos] == '@') {
            ++pos;
        } else if ((pos = unquote(line, pos + 1, '"', scratch)) == kNoEnd) {
            continue;
        }
        skipBlanks(line, pos);
        if (pos == line.size() || line[pos] != '=' || !sameIgnoringCase(scratch, wantedName)) {
            continue;
        }
        Parsed parsed = parseData(line, pos + 1, lines);
        if (!std::holds_alternative<Malformed>(parsed)) {
            value = std::move(parsed); // a later line of the same value replaces an earlier one
        }
    }

    if (!keyFound) {
        return std::nullopt;
    }
    if (!value) {
        return std::string();
    }
    if (std::holds_alternative<BadType>(*value)) {
        failure = {Failure::Kind::RegistryValueNotText, std::string(valueName)};
        return std::nullopt;
    }
    Units units = std::get<Units>(*value);
    // Cuts at the first NUL: hex(2) bytes 41 00 00 00 42 00 give "A".
    if (const auto nul = units.find(u'\0'); nul != Units::npos) {
        units.resize(nul);
    }
    return encodeUtf8(units);
}

} // namespace vrok
