#pragma once

// How fuzz_save turns its input into a save file and a catalog; the seed maker writes inputs the same way.
//
//   byte 0     flags: bit 0 set: the data follows the name field (a short file); clear: the data is the
//              window at 0x8B00 and what follows it. Bits 1-3 pick a read chunk (short reads), bits 4-6 the
//              category of item 1.
//   bytes 1-2  the catalog's size, big-endian, modulo 1000
//   byte 3..   the data

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "catalog/ItemCatalog.h"
#include "savegame/SaveGame.h"

namespace vrok::fuzz {

inline constexpr std::size_t kInputHeader = 3;
inline constexpr std::uint8_t kAfterNameFlag = 0x01;
inline const std::string kSaveName = "Fuzzed save";
inline constexpr std::array<std::size_t, 8> kReadChunks = {0, 1, 3, 64, 333, 4096, 9999, 10001};

struct SaveInput {
    bool afterName = false;
    std::size_t readChunk = 0;
    int firstCategory = 0;
    int itemCount = 0;
    std::vector<std::uint8_t> file;
};

inline SaveInput decodeSaveInput(const std::uint8_t* data, std::size_t size)
{
    SaveInput input;
    if (size < kInputHeader)
        return input;
    input.afterName = (data[0] & kAfterNameFlag) != 0;
    input.readChunk = kReadChunks[(data[0] >> 1) & 0x07];
    input.firstCategory = ((data[0] >> 4) & 0x07) % kCategoryCount;
    input.itemCount = ((data[1] << 8) | data[2]) % 1000;

    const std::size_t dataStart = input.afterName ? kNameOffset + kNameLength : kWindowOffset;
    input.file.assign(dataStart, 0);
    for (std::size_t i = 0; i < kSaveName.size(); ++i)
        input.file[kNameOffset + i] = static_cast<std::uint8_t>(kSaveName[i]);
    input.file.insert(input.file.end(), data + kInputHeader, data + size);
    return input;
}

// The category of item k in a generic catalog whose item 1 has `firstCategory`.
inline ItemCategory genericCategory(int itemNumber, int firstCategory)
{
    return static_cast<ItemCategory>((itemNumber - 1 + firstCategory) % kCategoryCount);
}

// Item info text of `count` items cycling through the categories.
inline std::string genericCatalogText(int count, int firstCategory)
{
    std::string text;
    for (int k = 1; k <= count; ++k) {
        text += CategoryWord(genericCategory(k, firstCategory));
        text += " \"Item ";
        text += std::to_string(k);
        text += "\" ";
        text += std::to_string(k % 7);
        text += ' ';
        text += std::to_string(k % 3);
        text += "\r\n";
    }
    return text;
}

// The first input bytes for a window of a generic catalog.
inline std::vector<std::uint8_t> saveInputHeader(int itemCount, int firstCategory = 0, bool afterName = false,
                                                 int chunkIndex = 0)
{
    return {static_cast<std::uint8_t>((afterName ? kAfterNameFlag : 0) | (chunkIndex << 1) | (firstCategory << 4)),
            static_cast<std::uint8_t>(itemCount >> 8), static_cast<std::uint8_t>(itemCount & 0xFF)};
}

} // namespace vrok::fuzz
