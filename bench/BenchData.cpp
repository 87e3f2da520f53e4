/*
 * Makes the benchmark inputs once, outside the timed loops. The shipped catalog's bytes are read
 * on the first call and kept in a static string, and the process exits if that read fails.
 * generatedCatalog builds a larger catalog by repeating the shipped file's quoted lines. fullSave
 * builds a zero-filled save buffer and fills its window with inventory entries that cycle through
 * one item per category.
 */
#include "BenchData.h"

#include "savegame/SaveGame.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>

namespace vrok::bench {

namespace {

// Offsets into the save buffer: the name goes at byte 61, and the window starts at 0x8B00 and
// spans 10,000 bytes.
constexpr std::size_t kNameAt = 61;
constexpr std::size_t kWindowAt = 0x8B00;
constexpr std::size_t kWindowBytes = 10000;
constexpr std::size_t kMarkerAt = 200;      // in the window
constexpr std::size_t kFirstEntryGap = 126; // from the marker to the first entry, as the game writes it

// Writes the value big-endian, most significant byte first: 1 becomes 00 00 00 01 and -1 becomes
// FF FF FF FF.
void put32(std::uint8_t* at, std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    at[0] = static_cast<std::uint8_t>(bits >> 24);
    at[1] = static_cast<std::uint8_t>(bits >> 16);
    at[2] = static_cast<std::uint8_t>(bits >> 8);
    at[3] = static_cast<std::uint8_t>(bits);
}

} // namespace

const std::string& shippedCatalog()
{
    // The lambda runs once, on the first call, and every later call returns the same string.
    static const std::string bytes = [] {
        std::ifstream in(VROK_SHIPPED_CATALOG, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A stream that failed to open is neither good nor at eof, so it stops the process here.
        if (!in.good() && !in.eof()) {
            std::fprintf(stderr, "cannot read %s\n", VROK_SHIPPED_CATALOG);
            std::exit(1);
        }
        if (text.empty()) {
            std::fprintf(stderr, "%s is empty\n", VROK_SHIPPED_CATALOG);
            std::exit(1);
        }
        return text;
    }();
    return bytes;
}

std::string generatedCatalog(int lines)
{
    std::vector<std::string_view> shipped;
    std::string_view text = shippedCatalog();
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // Only lines that contain a double quote are kept, so blank and header lines drop out.
        if (line.find('"') != std::string_view::npos)
            shipped.push_back(line);
        // When the last line has no newline, end is npos: that line was taken whole above, and the
        // text is emptied.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    }
    std::string out;
    for (int i = 0; i < lines; ++i) {
        out.append(shipped[static_cast<std::size_t>(i) % shipped.size()]);
        out.append("\r\n");
    }
    return out;
}

FullSave fullSave(const ItemCatalog& catalog, int countByte)
{
    // One item of each category that the catalog has, taken in turn.
    std::vector<int> items;
    // Item numbers run from 1, and the lowest-numbered item of each category is taken.
    for (int category = 0; category < kCategoryCount; ++category) {
        for (int k = 1; k <= catalog.ItemCount(); ++k) {
            if (static_cast<int>(catalog.item(k).Category) == category) {
                items.push_back(k);
                break;
            }
        }
    }
    if (items.empty()) {
        std::fprintf(stderr, "the catalog has no items\n");
        std::exit(1);
    }

    FullSave save;
    // 512 bytes of zeros are left after the window.
    save.file.assign(kWindowAt + kWindowBytes + 512, 0);
    std::memcpy(save.file.data() + kNameAt, "Benchmark", 9);
    std::uint8_t* window = save.file.data() + kWindowAt;
    const std::uint8_t marker[] = {0x46, 0x50, 0x00, 0x00};
    std::memcpy(window + kMarkerAt, marker, 4);

    const std::array<std::uint8_t, 3> placements = {0xE1, 0xE2, 0xE4};
    // The first entry starts at window offset 326, which is the marker at 200 plus the gap of 126.
    std::size_t at = kMarkerAt + kFirstEntryGap;
    for (std::size_t i = 0;; ++i) {
        const int item = items[i % items.size()];
        const int length = EntrySize(catalog.item(item).Category);
        // Filling stops at the first entry that would run past the window, and no shorter entry is
        // tried after it.
        if (at + static_cast<std::size_t>(length) > kWindowBytes)
            break;
        std::uint8_t* entry = window + at;
        put32(entry + 0, static_cast<std::int32_t>(1 + i % 500)); // counts 1 and above, most with " x n"
        // i % 4 gives 0→0xE1, 1→0xE2, 2→0xE4, and 3 → 0.
        entry[40] = i % 4 == 3 ? 0 : placements[i % 4 % 3];
        put32(entry + 48, item);
        const std::int32_t pattern[8] = {-1, 0, 0, 0, -1, -1, 0, 0};
        for (int w = 0; w < 8; ++w)
            put32(entry + 52 + 4 * w, pattern[w]);
        at += static_cast<std::size_t>(length);
        ++save.entries;
    }
    // Only the low 8 bits of the count go into the byte.
    window[kMarkerAt + 73] = static_cast<std::uint8_t>(countByte > 0 ? countByte : save.entries);
    return save;
}

} // namespace vrok::bench
