/*
 * Reads the small text files that game launchers leave behind: KeyValues text, a JSON install
 * list, the game section of a YAML game file, and INI files. KeyValues goes through a tokenizer
 * that yields braces and texts. forEachKeyValue pairs those texts into keys and values while it
 * keeps a stack of open section names. ReadKeyValues, SteamLibraryPaths and AppManifestInstallDir
 * differ only in the callback they hand it. The JSON reader uses nlohmann's non-throwing parse,
 * and the YAML and INI readers walk lines themselves. Every reader first drops a leading UTF-8
 * byte order mark and returns empty or partial results on malformed input rather than failing.
 */
#include "formats/StoreFiles.h"

#include "text/Ascii.h"

#include <nlohmann/json.hpp>

namespace vrok {

namespace {

// substr(0, 3) on a shorter text compares only the bytes there are, so a one- or two-byte text
// comes back unchanged.
std::string_view withoutBom(std::string_view text)
{
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);
    }
    return text;
}

// Tests form, not range: any non-empty run of ASCII digits passes, with no sign, blank or length
// limit.
bool isNumber(std::string_view s)
{
    if (s.empty()) {
        return false;
    }
    for (char c : s) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

// --- KeyValues -------------------------------------------------------------------------------------------------

class KeyValuesTokens {
public:
    // Keeps a view, not a copy, so the text must outlive the tokenizer; m_pos only ever moves
    // forward.
    explicit KeyValuesTokens(std::string_view text) : m_text(text) {}

    enum class Kind { End, Open, Close, Text };

    // `text` is cleared only when a text token starts, so after Open or Close it still holds the
    // previous token.
    Kind next(std::string& text)
    {
        for (;;) {
            while (m_pos < m_text.size() && IsAsciiBlank(m_text[m_pos])) {
                ++m_pos;
            }
            if (m_pos >= m_text.size()) {
                return Kind::End;
            }
            // A comment is skipped up to its newline and the loop looks again; a lone '/' is an
            // ordinary character of a bare text.
            if (m_text.compare(m_pos, 2, "//") == 0) {
                const std::size_t nl = m_text.find('\n', m_pos);
                m_pos = nl == std::string_view::npos ? m_text.size() : nl;
                continue;
            }
            break;
        }
        const char c = m_text[m_pos];
        if (c == '{') {
            ++m_pos;
            return Kind::Open;
        }
        if (c == '}') {
            ++m_pos;
            return Kind::Close;
        }
        text.clear();
        if (c == '"') {
            for (++m_pos; m_pos < m_text.size() && m_text[m_pos] != '"'; ++m_pos) {
                char d = m_text[m_pos];
                if (d == '\\' && m_pos + 1 < m_text.size()) {
                    d = m_text[++m_pos];
                    d = d == 'n' ? '\n' : d == 't' ? '\t' : d;
                }
                text.push_back(d);
            }
            if (m_pos >= m_text.size()) {
                return Kind::End; // an open quote to the end: nothing of it counts
            }
            ++m_pos;
            return Kind::Text;
        }
        // A bare text ends at a blank, a brace or a quote, so a{b gives the text a, then Open,
        // then b.
        while (m_pos < m_text.size() && !IsAsciiBlank(m_text[m_pos]) && m_text[m_pos] != '{' && m_text[m_pos] != '}' &&
               m_text[m_pos] != '"') {
            text.push_back(m_text[m_pos++]);
        }
        return Kind::Text;
    }

private:
    std::string_view m_text;
    std::size_t m_pos = 0;
};

// A lone "[]" counts as a condition; a single "[" does not.
bool isCondition(const std::string& token)
{
    return token.size() >= 2 && token.front() == '[' && token.back() == ']';
}

// A store's KeyValues file nests a few sections deep and holds some thousands of values (a library list with every
// app of a large collection); past these the file is no real one and its rest is passed over.
constexpr std::size_t kMaxKeyValuesDepth = 32;
constexpr std::size_t kMaxKeyValues = 100000;

// Calls `take(sections, key, value)` for every value, with the names of the sections around it, outermost first;
// `take` may move from key and value and returns false to stop.
template <typename Take>
void forEachKeyValue(std::string_view text, Take take)
{
    // `sections` is the stack of open section names. A text becomes the pending key, and the next
    // text becomes its value.
    std::vector<std::string> sections;
    KeyValuesTokens tokens(withoutBom(text));
    std::string token;
    std::string key;
    bool haveKey = false;
    std::size_t count = 0;
    for (;;) {
        const KeyValuesTokens::Kind kind = tokens.next(token);
        if (kind == KeyValuesTokens::Kind::End) {
            break;
        }
        if (kind == KeyValuesTokens::Kind::Open) {
            // A '{' needs a pending key for its name. A brace right after a value, or a 33rd
            // nested level, ends the walk with only what take already got.
            if (!haveKey || sections.size() >= kMaxKeyValuesDepth) {
                break; // a section without a name: the rest cannot be trusted
            }
            sections.push_back(key);
            haveKey = false;
        } else if (kind == KeyValuesTokens::Kind::Close) {
            // A '}' with no open section, or one that follows a key still waiting for its value,
            // also ends the walk.
            if (sections.empty() || haveKey) {
                break;
            }
            sections.pop_back();
        } else if (!haveKey) {
            // Only once a value was seen: a bracketed first token is taken as a key. A condition
            // right after a '}' is also skipped, since count still holds the earlier values.
            if (isCondition(token) && count > 0) {
                continue; // "[$WIN32]" after a value
            }
            key = token;
            haveKey = true;
        } else {
            haveKey = false;
            // The 100001st value stops the walk before take sees it; a false from take stops it
            // after.
            if (++count > kMaxKeyValues || !take(sections, key, token)) {
                break;
            }
        }
    }
}

// --- YAML (the little Lutris writes) -----------------------------------------------------------------------------

std::string yamlScalar(std::string_view s)
{
    // Three forms: single-quoted with '' for a quote ('it''s' gives it's), double-quoted with
    // backslash escapes, or plain. An unclosed quote gives an empty string, and anything after a
    // closing quote is dropped.
    s = TrimAscii(s);
    if (s.empty()) {
        return {};
    }
    std::string out;
    if (s.front() == '\'') {
        for (std::size_t i = 1; i < s.size(); ++i) {
            if (s[i] == '\'') {
                if (i + 1 < s.size() && s[i + 1] == '\'') {
                    out.push_back('\'');
                    ++i;
                    continue;
                }
                return out;
            }
            out.push_back(s[i]);
        }
        return {}; // not closed
    }
    if (s.front() == '"') {
        for (std::size_t i = 1; i < s.size(); ++i) {
            if (s[i] == '"') {
                return out;
            }
            if (s[i] == '\\' && i + 1 < s.size()) {
                const char e = s[++i];
                // Only \n and \t are translated; any other escaped character, such as the x of \x,
                // stands for itself.
                out.push_back(e == 'n' ? '\n' : e == 't' ? '\t' : e);
                continue;
            }
            out.push_back(s[i]);
        }
        return {};
    }
    // A plain scalar ends at a comment.
    const std::size_t comment = s.find(" #");
    // With no " #", find gives npos and substr keeps the whole text; a '#' with no blank before it
    // stays part of the value.
    return std::string(TrimAscii(s.substr(0, comment)));
}

} // namespace

// Each value becomes one KeyValue whose keys are the section names followed by its own key:
// AppState { name X } gives keys AppState, name and the value X.
std::vector<KeyValue> ReadKeyValues(std::string_view text)
{
    std::vector<KeyValue> values;
    forEachKeyValue(text, [&values](const std::vector<std::string>& sections, std::string& key, std::string& value) {
        KeyValue kv{sections, std::move(value)};
        kv.keys.push_back(std::move(key));
        values.push_back(std::move(kv));
        return true;
    });
    return values;
}

// Two layouts under a top section named libraryfolders (any case) are accepted. libraryfolders { 0
// { path /a } } gives /a, and libraryfolders { 1 /b } gives /b. Any other key, and an empty value,
// is passed over.
std::vector<std::string> SteamLibraryPaths(std::string_view libraryFoldersVdf)
{
    std::vector<std::string> paths;
    forEachKeyValue(
        libraryFoldersVdf, [&paths](const std::vector<std::string>& sections, std::string& key, std::string& value) {
            if (sections.empty() || !SameIgnoringAsciiCase(sections[0], "libraryfolders") || value.empty()) {
                return true;
            }
            const bool current = sections.size() == 2 && isNumber(sections[1]) && SameIgnoringAsciiCase(key, "path");
            const bool older = sections.size() == 1 && isNumber(key);
            if (current || older) {
                paths.push_back(std::move(value));
            }
            return true;
        });
    return paths;
}

// Returning false stops the walk at the first installdir directly inside a top-level AppState, so
// a later one is never seen.
std::string AppManifestInstallDir(std::string_view appManifest)
{
    std::string installDir;
    forEachKeyValue(appManifest,
                    [&installDir](const std::vector<std::string>& sections, std::string& key, std::string& value) {
                        if (sections.size() == 1 && SameIgnoringAsciiCase(sections[0], "AppState") &&
                            SameIgnoringAsciiCase(key, "installdir")) {
                            installDir = std::move(value);
                            return false;
                        }
                        return true;
                    });
    return installDir;
}

// The appName match is exact, case included; entries that are not objects, or whose fields are not
// strings, are passed over and the first match wins.
std::string HeroicInstallPath(std::string_view installedJson, std::string_view appName)
{
    const std::string_view text = withoutBom(installedJson);
    // No exceptions: a malformed file comes back discarded and is passed over.
    const nlohmann::json root = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    // {"installed": [...]}, or the bare list older versions wrote.
    const nlohmann::json* list = &root;
    // A discarded parse is neither object nor array, so it reaches the empty return below.
    if (root.is_object()) {
        const auto installed = root.find("installed");
        // An object without "installed" leaves no list; its other members are never searched.
        list = installed == root.end() ? nullptr : &*installed;
    }
    if (!list || !list->is_array()) {
        return {};
    }
    for (const nlohmann::json& entry : *list) {
        if (!entry.is_object()) {
            continue;
        }
        const auto name = entry.find("appName");
        const auto path = entry.find("install_path");
        if (name != entry.end() && path != entry.end() && name->is_string() &&
            name->get_ref<const std::string&>() == appName && path->is_string()) {
            return path->get<std::string>();
        }
    }
    return {};
}

// Only keys directly below a top-level "game:" line with nothing after its colon are read.
// Indentation counts spaces only. Any unindented line closes the section, so a second game:
// reopens it and its keys overwrite earlier ones.
LutrisGame ReadLutrisGame(std::string_view yml)
{
    LutrisGame game;
    bool inGame = false;
    std::size_t childIndent = 0;
    for (const std::string_view line : SplitLines(withoutBom(yml))) {
        std::size_t indent = 0;
        while (indent < line.size() && line[indent] == ' ') {
            ++indent;
        }
        const std::string_view content = TrimAscii(line.substr(indent));
        if (content.empty() || content.front() == '#') {
            continue;
        }
        const std::size_t colon = content.find(':');
        if (indent == 0) {
            // For a bare "game" with no colon, colon is npos and colon + 1 wraps to 0, so the rest
            // is the whole word, not empty, and the section stays closed.
            inGame = content.substr(0, colon) == "game" && TrimAscii(content.substr(colon + 1)).empty();
            childIndent = 0;
            continue;
        }
        if (!inGame || colon == std::string_view::npos) {
            continue;
        }
        // Zero means not yet set: the first key line decides the indent, say two spaces, and a
        // later four-space line is then a nested value.
        if (childIndent == 0) {
            childIndent = indent;
        }
        if (indent != childIndent) {
            continue; // deeper: a value of a key of game's own
        }
        const std::string_view key = TrimAscii(content.substr(0, colon));
        const std::string value = yamlScalar(content.substr(colon + 1));
        if (key == "exe") {
            game.exe = value;
        } else if (key == "prefix") {
            game.prefix = value;
        } else if (key == "working_dir") {
            game.workingDir = value;
        }
    }
    return game;
}

// Any header, even one with no ']', ends the previous section. The last matching key line in any
// matching section wins, so a section repeated later overrides. No match gives nothing, and a key
// with an empty value gives "".
std::optional<std::string> ReadIniValue(std::string_view text, std::string_view section, std::string_view key)
{
    std::optional<std::string> found;
    bool inSection = false;
    for (const std::string_view raw : SplitLines(withoutBom(text))) {
        const std::string_view line = TrimAscii(raw);
        if (line.empty() || line.front() == ';' || line.front() == '#') {
            continue;
        }
        if (line.front() == '[') {
            const std::size_t close = line.find(']');
            inSection =
                close != std::string_view::npos && SameIgnoringAsciiCase(TrimAscii(line.substr(1, close - 1)), section);
            continue;
        }
        const std::size_t equals = line.find('=');
        if (!inSection || equals == std::string_view::npos ||
            !SameIgnoringAsciiCase(TrimAscii(line.substr(0, equals)), key)) {
            continue;
        }
        std::string_view value = line.substr(equals + 1);
        // The game's reader, like sfall's, ends a value at a semicolon.
        if (const std::size_t comment = value.find(';'); comment != std::string_view::npos) {
            value = value.substr(0, comment);
        }
        found = std::string(TrimAscii(value)); // a later line replaces an earlier one, as in the game's reader
    }
    return found;
}

} // namespace vrok
