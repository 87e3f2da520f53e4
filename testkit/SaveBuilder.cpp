/*
 * Builds save-file bytes for tests from recorded settings. Entry appends itself and then,
 * recursively, the entries it carries. SaveBuilder lays out a header, then a window holding the
 * marker, a count byte, an optional capacity word and the serialized entries, then pads or cuts to
 * the file size and applies byte patches last. WholeSaveBuilder appends its sections in a fixed
 * order, and playerOffset, entryOffsets and critterOffset repeat that arithmetic, so both must
 * change together. Setters only store state; build, window and writeTo each produce fresh bytes
 * from it.
 */
#include "testkit/SaveBuilder.h"

#include <cstring>
#include <fstream>
#include <stdexcept>

namespace vrok::test {

namespace {

// The name field runs from 61 to 93; name() cuts text to kNameField, so the memcpy in build never
// reaches the filler that starts at 93.
constexpr std::size_t kNameAt = 61;
constexpr std::size_t kNameField = 32;
constexpr std::size_t kTail = 512; // the rest of a real save after the window

// Writes in place and never grows the vector, so the caller must already have sized it to cover at
// + 4.
void put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::int32_t value)
{
    auto b = bigEndian(value);
    std::memcpy(bytes.data() + at, b.data(), 4);
}

// The resize zero-fills the whole entry first, so any field not set below reads as zero. Carried
// entries follow their holder, so a CONTAINER (92) holding one MISC (96) takes 188 bytes.
void serialize(const Entry& entry, std::vector<std::uint8_t>& out)
{
    const std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(entryLength(entry.category)), 0);
    put32(out, at + 0, entry.count);
    out[at + 40] = entry.placement;
    put32(out, at + 48, entry.item);
    // The eight words cover 52 through 83; the one at 76 is overwritten just below by the contents
    // length.
    if (entry.pattern) {
        // tile -1, x 0, y 0, sx 0, sy 0, frame -1, rotation -1: the words every carried item has
        const std::int32_t words[8] = {-1, 0, 0, 0, -1, -1, 0, 0};
        for (int i = 0; i < 8; ++i)
            put32(out, at + 52 + 4 * static_cast<std::size_t>(i), words[i]);
    }
    // The default is the number of carried entries, not their bytes; withContentsLength lets a
    // test state a count that disagrees with contents.
    put32(out, at + 76, entry.contentsLength.value_or(static_cast<std::int32_t>(entry.contents.size())));
    // Only WEAPON entries are 100 bytes long, so only they have room for words at 92 and 96.
    if (entry.category == ItemCategory::WEAPON) {
        put32(out, at + 92, entry.weapon1);
        put32(out, at + 96, entry.weapon2);
    }
    // The extra words come after the fixed fields, so they override them, but before the contents.
    for (const auto& [offset, value] : entry.words)
        put32(out, at + static_cast<std::size_t>(offset), value);
    for (const Entry& carried : entry.contents)
        serialize(carried, out);
}

} // namespace

// For example, -1 gives FF FF FF FF and 0x0100003E gives 01 00 00 3E.
std::vector<std::uint8_t> bigEndian(std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    return {static_cast<std::uint8_t>(bits >> 24), static_cast<std::uint8_t>(bits >> 16),
            static_cast<std::uint8_t>(bits >> 8), static_cast<std::uint8_t>(bits)};
}

// serialize and totalLength both take lengths from here, so the computed offsets agree with the
// bytes that are written.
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

Entry& Entry::word(int entryOffset, std::int32_t value)
{
    words.emplace_back(entryOffset, value);
    return *this;
}

std::vector<std::uint8_t> Entry::bytes() const
{
    std::vector<std::uint8_t> out;
    serialize(*this, out);
    return out;
}

// Equals the size of bytes(), because serialize writes the same lengths for the entry and every
// carried entry.
std::size_t Entry::totalLength() const
{
    std::size_t total = static_cast<std::size_t>(entryLength(category));
    for (const Entry& carried : contents)
        total += carried.totalLength();
    return total;
}

// The default size is 0x8B00 + 10000 + 512 = 46096 bytes.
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

// The offsets are stored as file offsets, kHeaderEnd + windowOffset + i, and applied after
// everything else in build.
SaveBuilder& SaveBuilder::setWindowBytes(int windowOffset, std::vector<std::uint8_t> bytes)
{
    for (std::size_t i = 0; i < bytes.size(); ++i)
        m_patches.emplace_back(kHeaderEnd + static_cast<std::size_t>(windowOffset) + i, bytes[i]);
    return *this;
}

// The first entry sits at marker + gap, and each later one follows the previous entry's full
// length including its contents: with the defaults 200 + 126 = 326, and after a 100-byte weapon
// the next is at 426.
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
    // No terminator is copied; the zeros left from construction fill the rest of the 32 bytes.
    std::memcpy(file.data() + kNameAt, m_name.data(), m_name.size());
    // The filler is 0x20 + i % 64; at 93, for example, it is 0x3D.
    for (std::size_t i = kNameAt + kNameField; i < kHeaderEnd; ++i)
        file[i] = static_cast<std::uint8_t>(0x20 + i % 64);

    std::vector<std::uint8_t> window;
    if (m_hasMarker) {
        // The window is sized to marker + gap, so the first serialized entry lands exactly at
        // firstEntryOffset.
        window.assign(static_cast<std::size_t>(m_marker) + static_cast<std::size_t>(m_gap), 0);
        const std::uint8_t marker[] = {0x46, 0x50, 0x00, 0x00};
        std::memcpy(window.data() + m_marker, marker, 4);
        // Only one byte is stored, so a count above 255 keeps its low byte. The capacity rounds
        // up: 3 gives 10, 10 gives 10 and 11 gives 20.
        const int count = m_countByte.value_or(static_cast<int>(m_entries.size()));
        window[static_cast<std::size_t>(m_marker) + 73] = static_cast<std::uint8_t>(count);
        // The capacity after the length, as the game keeps it (the length rounded up to tens), where the entries
        // leave room for it.
        if (m_gap >= 78)
            put32(window, static_cast<std::size_t>(m_marker) + 74, (count + 9) / 10 * 10);
        for (const Entry& entry : m_entries)
            serialize(entry, window);
    }
    // Without the marker the window is all zeros; it is padded to the full window plus the tail.
    if (window.size() < kFullWindow + kTail)
        window.resize(kFullWindow + kTail, 0);
    // Past the window the file goes on with bytes that must never be written.
    for (std::size_t i = kFullWindow; i < window.size(); ++i)
        window[i] = 0xA5;
    file.insert(file.end(), window.begin(), window.end());

    // A larger size pads with 0xA5, a smaller one cuts; patches that fall past the end are
    // skipped.
    file.resize(m_fileSize, 0xA5);
    for (const auto& [offset, value] : m_patches)
        if (offset < file.size())
            file[offset] = value;
    return file;
}

// Returns an empty vector when fileSize cut the file at or before the window's start.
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
    // A stream that failed to open also fails the write, so both cases end in this throw.
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

WholeSaveBuilder& WholeSaveBuilder::name(std::string_view text)
{
    m_name = std::string(text.substr(0, kNameField));
    return *this;
}

WholeSaveBuilder& WholeSaveBuilder::currentMap(std::string_view name)
{
    m_currentMap = std::string(name.substr(0, 15));
    return *this;
}

WholeSaveBuilder& WholeSaveBuilder::party(std::vector<std::int32_t> memberIds, int queued)
{
    m_party = std::move(memberIds);
    m_queued = queued;
    return *this;
}

WholeSaveBuilder& WholeSaveBuilder::globals(std::size_t count)
{
    m_globals = count;
    return *this;
}

WholeSaveBuilder& WholeSaveBuilder::maps(std::vector<std::string> names)
{
    m_maps = std::move(names);
    return *this;
}

WholeSaveBuilder& WholeSaveBuilder::add(Entry entry)
{
    m_entries.push_back(std::move(entry));
    return *this;
}

WholeSaveBuilder& WholeSaveBuilder::remove(std::size_t index)
{
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(index));
    return *this;
}

WholeSaveBuilder& WholeSaveBuilder::length(std::int32_t value)
{
    m_length = value;
    return *this;
}

WholeSaveBuilder& WholeSaveBuilder::capacity(std::int32_t value)
{
    m_capacity = value;
    return *this;
}

WholeSaveBuilder& WholeSaveBuilder::playerWord(int offset, std::int32_t value)
{
    m_playerWords.emplace_back(offset, value);
    return *this;
}

WholeSaveBuilder& WholeSaveBuilder::baseStat(int stat, std::int32_t value)
{
    m_critterWords.emplace_back(8 + 4 * stat, value);
    return *this;
}

WholeSaveBuilder& WholeSaveBuilder::bonusStat(int stat, std::int32_t value)
{
    m_critterWords.emplace_back(148 + 4 * stat, value);
    return *this;
}

WholeSaveBuilder& WholeSaveBuilder::activeHand(std::int32_t hand)
{
    m_activeHand = hand;
    return *this;
}

std::size_t WholeSaveBuilder::playerOffset() const
{
    // Mirrors build: a 30051-byte header, the combat id, the globals, the map count, each map name
    // with its NUL, the automap size and the globals again. With the defaults this is 30055 + 2784
    // + 4 + 13 + 12 + 4 + 2784 = 35656.
    std::size_t at = 30051 + 4 + 4 * m_globals + 4;
    for (const std::string& map : m_maps)
        at += map.size() + 1;
    return at + 4 + 4 * m_globals;
}

std::vector<std::size_t> WholeSaveBuilder::entryOffsets() const
{
    std::vector<std::size_t> offsets;
    // The inventory begins 128 bytes into the player record.
    std::size_t at = playerOffset() + 128;
    for (const Entry& entry : m_entries) {
        offsets.push_back(at);
        at += entry.totalLength();
    }
    return offsets;
}

std::size_t WholeSaveBuilder::critterOffset() const
{
    std::size_t at = playerOffset() + 128;
    for (const Entry& entry : m_entries)
        at += entry.totalLength();
    // The extra 4 skips the centre tile written after the inventory.
    return at + 4;
}

std::vector<std::uint8_t> WholeSaveBuilder::build() const
{
    // The header is all zeros apart from the signature, the version, the name and the current map
    // at 115.
    std::vector<std::uint8_t> file(30051, 0);
    const char signature[] = "FALLOUT SAVE FILE";
    std::memcpy(file.data(), signature, sizeof signature - 1);
    const std::uint8_t version[] = {0x00, 0x01, 0x00, 0x02, 'R'};
    std::memcpy(file.data() + 24, version, sizeof version);
    std::memcpy(file.data() + kNameAt, m_name.data(), m_name.size());
    std::memcpy(file.data() + 115, m_currentMap.data(), m_currentMap.size());
    auto append = [&](std::int32_t value) {
        const std::vector<std::uint8_t> b = bigEndian(value);
        file.insert(file.end(), b.begin(), b.end());
    };
    append(18000); // the player's combat id
    // Globals that no search mistakes for a map count: none lies in 1..2000 at a place a smaller count would read.
    std::vector<std::int32_t> globals(m_globals);
    for (std::size_t i = 0; i < globals.size(); ++i)
        globals[i] = i % 3 == 0 ? 0 : static_cast<std::int32_t>(3000 + 7 * i);
    for (const std::int32_t g : globals)
        append(g);
    append(static_cast<std::int32_t>(m_maps.size()));
    for (const std::string& map : m_maps) {
        file.insert(file.end(), map.begin(), map.end());
        file.push_back(0);
    }
    append(1234); // the automap's size
    for (const std::int32_t g : globals)
        append(g);

    const std::size_t player = file.size();
    file.resize(player + 128, 0);
    // The length and the capacity are words 18 and 19, so they land at P + 72 and P + 76; with 3
    // entries they are 3 and 10.
    const auto length = m_length.value_or(static_cast<std::int32_t>(m_entries.size()));
    const std::int32_t words[] = {
        18000, 20000,      0, 0, 0, 0, 0,  0,  0x0100003E, 0x60000000,
        0,     0x01000000, 0, 0, 0, 0, -1, -1, length,     m_capacity.value_or((length + 9) / 10 * 10)};
    for (std::size_t i = 0; i < std::size(words); ++i)
        put32(file, player + 4 * i, words[i]);
    // These come after the fixed words, so a test can override any of them.
    for (const auto& [offset, value] : m_playerWords)
        put32(file, player + static_cast<std::size_t>(offset), value);
    for (const Entry& entry : m_entries)
        serialize(entry, file);
    append(20000); // the centre tile
    const std::size_t critter = file.size();
    // The critter block starts zeroed; baseStat and bonusStat words land at 8 + 4 stat and 148 + 4
    // stat, so stat 2 lands at 16 or 156.
    file.resize(critter + 376, 0);
    for (const auto& [offset, value] : m_critterWords)
        put32(file, critter + static_cast<std::size_t>(offset), value);
    // The sections after the player, then the interface's last 16 bytes.
    for (int i = 0; i < 1500; ++i)
        file.push_back(static_cast<std::uint8_t>(0x5A ^ (i % 7)));
    // This section is written only after party() was called; two member ids give a count of 3. The
    // 75 words are 25 sections of level 1, then 0 level-ups and a 0 flag.
    if (m_party) {
        // The count with the player, the next scripted item's number, the ids, then level, level-ups and a flag
        // for each of party.txt's sections but one; the queue: its count, then time, type 7 and an object id.
        append(static_cast<std::int32_t>(m_party->size() + 1));
        append(20003);
        for (const std::int32_t id : *m_party)
            append(id);
        for (int i = 0; i < 25 * 3; ++i)
            append(i % 3 == 0 ? 1 : 0);
        append(m_queued);
        for (int i = 0; i < m_queued; ++i) {
            append(5000 + i);
            append(7);
            append(100 + i);
        }
    }
    // These are the last four words, with the active hand third, as in the class comment.
    append(1);
    append(0);
    append(m_activeHand);
    append(0);
    return file;
}

} // namespace vrok::test
