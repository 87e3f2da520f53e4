// The Wine registry reader on arbitrary text. A value of another type is an answer; an exception, a crash or a hang
// is a finding.

#include <optional>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "base/Failure.h"
#include "formats/WineRegistry.h"
#include "platform/WinePrefix.h"

namespace {

using namespace vrok;

struct Answer {
    std::optional<std::string> value;
    std::string error;
    bool operator==(const Answer&) const = default;
};

bool isUtf8(std::string_view s)
{
    for (std::size_t i = 0; i < s.size();) {
        const auto lead = static_cast<unsigned char>(s[i]);
        std::size_t length = lead < 0x80                    ? 1
                             : lead >= 0xC2 && lead <= 0xDF ? 2
                             : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                            : 0;
        if (length == 0 || i + length > s.size())
            return false;
        for (std::size_t j = 1; j < length; ++j)
            if ((static_cast<unsigned char>(s[i + j]) & 0xC0) != 0x80)
                return false;
        i += length;
    }
    return true;
}

Answer ask(std::string_view text, std::string_view key, std::string_view name)
{
    Answer answer;
    Failure failure;
    answer.value = ReadWineRegistryValue(text, key, name, failure);
    if (failure) {
        // The one failure there is: a value of another type, named by its name, and then no text.
        FUZZ_CHECK(failure.kind == Failure::Kind::RegistryValueNotText && failure.subject == name);
        FUZZ_CHECK(!answer.value);
        answer.error = failure.subject;
    }
    if (answer.value) {
        FUZZ_CHECK(answer.value->find('\0') == std::string::npos);
        FUZZ_CHECK(isUtf8(*answer.value));
#ifndef _WIN32
        // The mapped path of whatever the value holds: no backslash is left.
        const std::string mapped = MapWinePath(*answer.value, "/nonexistent/vrok-fuzz-prefix");
        FUZZ_CHECK(mapped.find('\\') == std::string::npos);
        FUZZ_CHECK(answer.value->empty() == mapped.empty());
#endif
    }
    return answer;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string_view keys[] = {
        "Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\App Paths\\fallout2.exe",
        "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\fallout2.exe",
        "a",
    };
    for (std::string_view key : keys) {
        const Answer first = ask(text, key, "Path");
        FUZZ_CHECK(ask(text, key, "Path") == first);
    }
    // The default value (@) of a short key, which the mutations reach easily.
    ask(text, "a", "");
    return 0;
}
