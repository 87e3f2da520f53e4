#include "testkit/SaveBuilder.h"

#include <cstring>
#include <fstream>
#include <stdexcept>

namespace vrok::savewriter {

namespace {

constexpr std::size_t kNameAt = 61;
constexpr std::size_t kNameField = 32;
constexpr std::size_t kTail = 512; // the rest of a real save after the window

void put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::int32_t value)
{
    auto b = bigEndian(value);
    std::memcpy(bytes.data() + at, b.data(), 4);
}

void serialize(const Entry& entry, std::vector<std::uint8_t>& out)
{
    const std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(entryLength(entry.category)), 0);
    put32(out, at + 0, entry.count);
    out[at + 40] = entry.placement;
    put32(out, at + 48, entry.item);
    if (entry.pattern) {
        // tile -1, x 0, y 0, sx 0, sy 0, frame -1, rotation -1: the words every carried item has
        const std::int32_t words[8] = {-1, 0, 0, 0, -1, -1, 0, 0};
        for (int i = 0; i < 8; ++i)
            put32(out, at + 52 + 4 * static_cast<std::size_t>(i), words[i]);
    }
    put32(out, at + 76, entry.contentsLength.value_or(static_cast<std::int32_t>(entry.contents.size())));
    if (entry.category == ItemCategory::WEAPON) {
        put32(out, at + 92, entry.weapon1);
        put32(out, at + 96, entry.weapon2);
    }
    for (const Entry& carried : entry.contents)
        serialize(carried, out);
}

} // namespace

std::vector<std::uint8_t> bigEndian(std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    return {static_cast<std::uint8_t>(bits >> 24), static_cast<std::uint8_t>(bits >> 16),
            static_cast<std::uint8_t>(bits >> 8), static_cast<std::uint8_t>(bits)};
}

int entryLength(ItemCategory category)
{
    switch (category) {
    case ItemCategory::WEAPON: return 100;
    case ItemCategory::AMMO:
    case ItemCategory::MISC:
    case ItemCategory::KEY: return 96;
    default: return 92;
    }
}

Entry Entry::of(ItemCategory category, std::int32_t item, std::int32_t count)
{
    Entry entry;
    entry.category = category;
    entry.item = item;
    entry.count = count;
    return entry;
}

Entry& Entry::placed(std::uint8_t placementByte)
{
    placement = placementByte;
    return *this;
}

Entry& Entry::weapon(std::int32_t first, std::int32_t second)
{
    weapon1 = first;
    weapon2 = second;
    return *this;
}

Entry& Entry::holding(std::vector<Entry> carried)
{
    contents = std::move(carried);
    return *this;
}

Entry& Entry::withContentsLength(std::int32_t length)
{
    contentsLength = length;
    return *this;
}

Entry& Entry::withoutPattern()
{
    pattern = false;
    return *this;
}

std::size_t Entry::totalLength() const
{
    std::size_t total = static_cast<std::size_t>(entryLength(category));
    for (const Entry& carried : contents)
        total += carried.totalLength();
    return total;
}

SaveBuilder::SaveBuilder() : m_fileSize(kHeaderEnd + kFullWindow + kTail) {}

SaveBuilder& SaveBuilder::name(std::string_view text)
{
    m_name = std::string(text.substr(0, kNameField));
    return *this;
}

SaveBuilder& SaveBuilder::marker(int windowOffset)
{
    m_marker = windowOffset;
    m_hasMarker = true;
    return *this;
}

SaveBuilder& SaveBuilder::noMarker()
{
    m_hasMarker = false;
    return *this;
}

SaveBuilder& SaveBuilder::firstEntryGap(int bytesAfterMarker)
{
    m_gap = bytesAfterMarker;
    return *this;
}

SaveBuilder& SaveBuilder::countByte(int value)
{
    m_countByte = value;
    return *this;
}

SaveBuilder& SaveBuilder::add(Entry entry)
{
    m_entries.push_back(std::move(entry));
    return *this;
}

SaveBuilder& SaveBuilder::fileSize(std::size_t bytes)
{
    m_fileSize = bytes;
    return *this;
}

SaveBuilder& SaveBuilder::setByte(std::size_t fileOffset, std::uint8_t value)
{
    m_patches.emplace_back(fileOffset, value);
    return *this;
}

SaveBuilder& SaveBuilder::setWindowBytes(int windowOffset, std::vector<std::uint8_t> bytes)
{
    for (std::size_t i = 0; i < bytes.size(); ++i)
        m_patches.emplace_back(kHeaderEnd + static_cast<std::size_t>(windowOffset) + i, bytes[i]);
    return *this;
}

std::vector<int> SaveBuilder::entryOffsets() const
{
    std::vector<int> offsets;
    int at = firstEntryOffset();
    for (const Entry& entry : m_entries) {
        offsets.push_back(at);
        at += static_cast<int>(entry.totalLength());
    }
    return offsets;
}

std::vector<std::uint8_t> SaveBuilder::build() const
{
    // Header: signature, version, then a recognisable filler up to the name and after it.
    std::vector<std::uint8_t> file(kHeaderEnd, 0);
    const char signature[] = "FALLOUT SAVE FILE";
    std::memcpy(file.data(), signature, sizeof signature - 1);
    const std::uint8_t version[] = {0x00, 0x01, 0x00, 0x02, 'R'};
    std::memcpy(file.data() + 24, version, sizeof version);
    std::memcpy(file.data() + 29, "Player", 6);
    std::memcpy(file.data() + kNameAt, m_name.data(), m_name.size());
    for (std::size_t i = kNameAt + kNameField; i < kHeaderEnd; ++i)
        file[i] = static_cast<std::uint8_t>(0x20 + i % 64);

    std::vector<std::uint8_t> window;
    if (m_hasMarker) {
        window.assign(static_cast<std::size_t>(m_marker) + static_cast<std::size_t>(m_gap), 0);
        const std::uint8_t marker[] = {0x46, 0x50, 0x00, 0x00};
        std::memcpy(window.data() + m_marker, marker, 4);
        window[static_cast<std::size_t>(m_marker) + 73] =
            static_cast<std::uint8_t>(m_countByte.value_or(static_cast<int>(m_entries.size())));
        for (const Entry& entry : m_entries)
            serialize(entry, window);
    }
    if (window.size() < kFullWindow + kTail)
        window.resize(kFullWindow + kTail, 0);
    // Past the window the file goes on with bytes that must never be written.
    for (std::size_t i = kFullWindow; i < window.size(); ++i)
        window[i] = 0xA5;
    file.insert(file.end(), window.begin(), window.end());

    file.resize(m_fileSize, 0xA5);
    for (const auto& [offset, value] : m_patches)
        if (offset < file.size())
            file[offset] = value;
    return file;
}

std::vector<std::uint8_t> SaveBuilder::window() const
{
    std::vector<std::uint8_t> file = build();
    if (file.size() <= kHeaderEnd)
        return {};
    const std::size_t length = std::min(kFullWindow, file.size() - kHeaderEnd);
    return std::vector<std::uint8_t>(file.begin() + kHeaderEnd,
                                     file.begin() + static_cast<std::ptrdiff_t>(kHeaderEnd + length));
}

void SaveBuilder::writeTo(const std::string& path) const
{
    std::vector<std::uint8_t> bytes = build();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

} // namespace vrok::savewriter
