// The readers of the files game stores leave behind, on arbitrary text; the first byte picks the reader.
// Promises held besides "no crash, no hang": what the KeyValues and Lutris readers find, written out again in the
// plainest form of their format, reads back the same (escapes, nesting and quoting agree); an INI value is one
// trimmed line without its comment; nothing found is longer than the file.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "formats/StoreFiles.h"

namespace {

using namespace vrok;

std::string quoted(std::string_view s)
{
    std::string out = "\"";
    for (const char c : s) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        default: out += c;
        }
    }
    return out + '"';
}

// The values as one KeyValues text: a section opened where the keys leading to a value first differ from the
// previous value's, closed where they end.
std::string keyValuesText(const std::vector<KeyValue>& values)
{
    std::string text;
    std::vector<std::string> open;
    for (const KeyValue& kv : values) {
        const std::vector<std::string> sections(kv.keys.begin(), kv.keys.end() - 1);
        std::size_t common = 0;
        while (common < open.size() && common < sections.size() && open[common] == sections[common]) {
            ++common;
        }
        for (; open.size() > common; open.pop_back()) {
            text += "}\n";
        }
        for (; open.size() < sections.size(); open.push_back(sections[open.size()])) {
            text += quoted(sections[open.size()]) + "\n{\n";
        }
        text += quoted(kv.keys.back()) + '\t' + quoted(kv.value) + '\n';
    }
    for (; !open.empty(); open.pop_back()) {
        text += "}\n";
    }
    return text;
}

bool sameValues(const std::vector<KeyValue>& a, const std::vector<KeyValue>& b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].keys != b[i].keys || a[i].value != b[i].value) {
            return false;
        }
    }
    return true;
}

void checkKeyValues(std::string_view text)
{
    const std::vector<KeyValue> values = ReadKeyValues(text);
    FUZZ_CHECK(values.size() <= text.size() / 2);
    for (const KeyValue& kv : values) {
        FUZZ_CHECK(!kv.keys.empty());
        FUZZ_CHECK(kv.value.size() <= text.size());
    }
    FUZZ_CHECK(sameValues(ReadKeyValues(keyValuesText(values)), values));
    for (const std::string& path : SteamLibraryPaths(text)) {
        FUZZ_CHECK(!path.empty() && path.size() <= text.size());
    }
    FUZZ_CHECK(AppManifestInstallDir(text).size() <= text.size());
}

void checkLutris(std::string_view text)
{
    const LutrisGame game = ReadLutrisGame(text);
    for (const std::string* value : {&game.exe, &game.prefix, &game.workingDir}) {
        FUZZ_CHECK(value->size() <= text.size());
    }
    const std::string again = "game:\n  exe: " + quoted(game.exe) + "\n  prefix: " + quoted(game.prefix) +
                              "\n  working_dir: " + quoted(game.workingDir) + '\n';
    const LutrisGame read = ReadLutrisGame(again);
    FUZZ_CHECK(read.exe == game.exe && read.prefix == game.prefix && read.workingDir == game.workingDir);
}

void checkIni(std::string_view text)
{
    for (const auto& [section, key] : {std::pair{"system", "master_patches"}, std::pair{"Misc", "ConfigFile"}}) {
        const auto value = ReadIniValue(text, section, key);
        if (!value) {
            continue;
        }
        FUZZ_CHECK(value->size() <= text.size());
        FUZZ_CHECK(value->find_first_of(";\n") == std::string::npos);
        FUZZ_CHECK(value->empty() || (value->front() != ' ' && value->back() != ' '));
        FUZZ_CHECK(ReadIniValue("[" + std::string(section) + "]\n" + key + "=" + *value + "\n", section, key) == value);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 4) {
    case 0: checkKeyValues(text); break;
    case 1: checkLutris(text); break;
    case 2: checkIni(text); break;
    default: FUZZ_CHECK(HeroicInstallPath(text, "1440151285").size() <= text.size()); break;
    }
    return 0;
}
