// The decoders of the game's 8-bit texts and the encoder back to code page 1250, on arbitrary bytes. The first
// byte picks the code page. Promises held: every decoding is well-formed UTF-8 with one character per byte,
// code page 1250 goes there and back unchanged, and an encoding that says it lost nothing decodes to its input.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "text/CodePages.h"
#include "text/Utf8.h"

namespace {

using namespace vrok;

// Well-formed UTF-8 by the table of the Unicode standard (no overlongs, no surrogates, nothing past U+10FFFF),
// written apart from the decoder under test; the number of characters, or -1.
long strictUtf8Length(std::string_view s)
{
    long characters = 0;
    std::size_t i = 0;
    const auto at = [&](std::size_t k) { return k < s.size() ? static_cast<unsigned char>(s[k]) : 0x100u; };
    const auto in = [](unsigned value, unsigned low, unsigned high) { return value >= low && value <= high; };
    while (i < s.size()) {
        const unsigned b0 = at(i);
        std::size_t length = 0;
        if (b0 <= 0x7F) {
            length = 1;
        } else if (in(b0, 0xC2, 0xDF) && in(at(i + 1), 0x80, 0xBF)) {
            length = 2;
        } else if (b0 == 0xE0 && in(at(i + 1), 0xA0, 0xBF) && in(at(i + 2), 0x80, 0xBF)) {
            length = 3;
        } else if ((in(b0, 0xE1, 0xEC) || in(b0, 0xEE, 0xEF)) && in(at(i + 1), 0x80, 0xBF) &&
                   in(at(i + 2), 0x80, 0xBF)) {
            length = 3;
        } else if (b0 == 0xED && in(at(i + 1), 0x80, 0x9F) && in(at(i + 2), 0x80, 0xBF)) {
            length = 3;
        } else if (b0 == 0xF0 && in(at(i + 1), 0x90, 0xBF) && in(at(i + 2), 0x80, 0xBF) && in(at(i + 3), 0x80, 0xBF)) {
            length = 4;
        } else if (in(b0, 0xF1, 0xF3) && in(at(i + 1), 0x80, 0xBF) && in(at(i + 2), 0x80, 0xBF) &&
                   in(at(i + 3), 0x80, 0xBF)) {
            length = 4;
        } else if (b0 == 0xF4 && in(at(i + 1), 0x80, 0x8F) && in(at(i + 2), 0x80, 0xBF) && in(at(i + 3), 0x80, 0xBF)) {
            length = 4;
        } else {
            return -1;
        }
        i += length;
        ++characters;
    }
    return characters;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    constexpr CodePage kPages[] = {CodePage::Cp1250, CodePage::Cp1251, CodePage::Cp1252};
    const CodePage page = kPages[data[0] % 3];
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

    const std::string decoded = CodePageToUtf8(bytes, page);
    FUZZ_CHECK(strictUtf8Length(decoded) == static_cast<long>(bytes.size()));
    FUZZ_CHECK(IsValidUtf8(decoded));
    if (page == CodePage::Cp1250) {
        FUZZ_CHECK(decoded == Cp1250ToUtf8(bytes));
        bool lossless = false;
        FUZZ_CHECK(Utf8ToCp1250(decoded, lossless) == bytes);
        FUZZ_CHECK(lossless);
    }

    // The same bytes taken as UTF-8: the validity check agrees with the table, and the encoding is honest.
    FUZZ_CHECK(IsValidUtf8(bytes) == (strictUtf8Length(bytes) >= 0));
    bool lossless = false;
    const std::string encoded = Utf8ToCp1250(bytes, lossless);
    FUZZ_CHECK(encoded.size() <= bytes.size());
    if (lossless) {
        FUZZ_CHECK(Cp1250ToUtf8(encoded) == bytes);
    }
    return 0;
}
