/*
 * Assembles a map file's bytes from MapObject records and the builder's settings, and reports
 * where each part lands so tests can find it. build writes the header, the variables, the optional
 * tiles, the five script lists in blocks of sixteen records, and then the objects grouped by
 * elevation 0 to 2. serialize writes one object record followed by its inventory entries.
 * objectsOffset, recordOffset and entryOffsets recompute positions by walking the same order with
 * MapObject::totalLength, so a layout change in build or serialize must be mirrored there.
 * GzipBytes wraps the result in gzip.
 */
#include "testkit/MapBuilder.h"

#include <cstring>

#include <zlib.h>

namespace vrok::test {

namespace {

constexpr std::size_t kHeader = 236;
constexpr std::size_t kCommon = 84;

// Overwrites four bytes at `at` with what bigEndian returns. The caller must already have sized
// `bytes` so that at + 4 fits.
void put(std::vector<std::uint8_t>& bytes, std::size_t at, std::int32_t value)
{
    const std::vector<std::uint8_t> b = bigEndian(value);
    std::memcpy(bytes.data() + at, b.data(), 4);
}

void append(std::vector<std::uint8_t>& bytes, std::int32_t value)
{
    const std::vector<std::uint8_t> b = bigEndian(value);
    bytes.insert(bytes.end(), b.begin(), b.end());
}

// Reserves the record's fixed 84 bytes plus its type words as zeros, then fills the words. The
// overrides from `words` come after, so they can replace any default. The inventory entries are
// appended after the type words, which stay zero.
void serialize(const MapObject& object, std::vector<std::uint8_t>& out)
{
    const std::size_t at = out.size();
    // For a critter with typeWords 11, this grows `out` by 84 + 44 = 128 bytes.
    out.resize(at + kCommon + 4 * static_cast<std::size_t>(object.typeWords), 0);
    const auto length = static_cast<std::int32_t>(object.inventory.size());
    // id, tile, x, y, sx, sy, frame, rotation, fid, flags, elevation, pid, cid, light distance and intensity,
    // outline, script id, script index; the inventory's length, capacity and a pointer.
    const std::int32_t words[] = {object.id,
                                  12345,
                                  0,
                                  0,
                                  0,
                                  0,
                                  0,
                                  2,
                                  object.fid,
                                  object.flags,
                                  object.elevation,
                                  object.pid,
                                  -1,
                                  0,
                                  0,
                                  0,
                                  -1,
                                  -1,
                                  length,
                                  object.capacity.value_or((length + 9) / 10 * 10),
                                  0};
    // The array holds 21 words, which is exactly the 84 common bytes.
    for (std::size_t i = 0; i < std::size(words); ++i)
        put(out, at + 4 * i, words[i]);
    // Offsets are byte offsets from the record's start. They may reach into the type words, but
    // they must leave four bytes inside the reserved part.
    for (const auto& [offset, value] : object.words)
        put(out, at + static_cast<std::size_t>(offset), value);
    for (const Entry& entry : object.inventory) {
        const std::vector<std::uint8_t> bytes = entry.bytes();
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
}

} // namespace

MapObject MapObject::critter(std::int32_t id, std::int32_t number)
{
    MapObject object;
    object.id = id;
    // For number 97, the pid is 0x01000061.
    object.pid = static_cast<std::int32_t>(0x01000000U | static_cast<std::uint32_t>(number));
    object.fid = 0x01000000 | number;
    object.typeWords = 11;
    return object;
}

MapObject MapObject::item(std::int32_t id, std::int32_t itemNumber, int dataWords)
{
    MapObject object;
    object.id = id;
    object.pid = itemNumber;
    object.typeWords = 1 + dataWords;
    return object;
}

MapObject MapObject::trunk()
{
    return item(18455, 455, 0);
}

MapObject MapObject::scenery(std::int32_t id, std::int32_t number, int type)
{
    MapObject object;
    object.id = id;
    object.pid = 0x02000000 | number;
    // Type 0 gives 2 type words, type 5 gives 1, and every other type gives 3.
    object.typeWords = 1 + (type == 0 ? 1 : type == 5 ? 0 : 2);
    return object;
}

// Replaces any earlier inventory rather than adding to it.
MapObject& MapObject::holding(std::vector<Entry> entries)
{
    inventory = std::move(entries);
    return *this;
}

MapObject& MapObject::word(int offset, std::int32_t value)
{
    words.emplace_back(offset, value);
    return *this;
}

MapObject& MapObject::on(std::int32_t elevationNumber)
{
    elevation = elevationNumber;
    return *this;
}

// This must equal what serialize appends for the object: the fixed part, the type words and every
// entry's totalLength.
std::size_t MapObject::totalLength() const
{
    std::size_t total = kCommon + 4 * static_cast<std::size_t>(typeWords);
    for (const Entry& entry : inventory)
        total += entry.totalLength();
    return total;
}

MapBuilder& MapBuilder::add(MapObject object)
{
    m_objects.push_back(std::move(object));
    return *this;
}

MapBuilder& MapBuilder::tiles(bool withTiles)
{
    m_tiles = withTiles;
    return *this;
}

MapBuilder& MapBuilder::variables(std::int32_t globals, std::int32_t locals)
{
    m_globals = globals;
    m_locals = locals;
    return *this;
}

// `list` must be 0 to 4, because at throws for any other value.
MapBuilder& MapBuilder::scripts(int list, std::vector<std::int32_t> sids)
{
    m_scripts.at(static_cast<std::size_t>(list)) = std::move(sids);
    return *this;
}

MapBuilder& MapBuilder::version(std::int32_t value)
{
    m_version = value;
    return *this;
}

// This runs a full build and subtracts every object's length, plus 16 for the total count and the
// three elevation counts. It therefore points at the total count word. The result holds only while
// every object sits on elevation 0, 1 or 2, because build writes no others.
std::size_t MapBuilder::objectsOffset() const
{
    std::vector<std::uint8_t> map = build();
    std::size_t at = map.size();
    for (const MapObject& object : m_objects)
        at -= object.totalLength();
    return at - 4 * 4; // T and the three elevations' counts
}

std::vector<std::uint8_t> MapBuilder::build() const
{
    // The 236 header bytes start zeroed. Only the version, the 11-byte name, the locals, the flags
    // and the globals are set, at bytes 0, 4, 32, 40 and 48.
    std::vector<std::uint8_t> map(kHeader, 0);
    put(map, 0, m_version);
    std::memcpy(map.data() + 4, "TESTMAP.MAP", 11);
    put(map, 32, m_locals);
    put(map, 40, m_tiles ? 0 : 0x0E);
    put(map, 48, m_globals);
    // Each variable's value is 7 times its index, so the third value is 14.
    for (std::int32_t i = 0; i < m_globals + m_locals; ++i)
        append(map, 7 * i);
    if (m_tiles)
        map.resize(map.size() + 3 * 40000, 0x11);
    // A list of 17 sids gives 2 blocks. The second block pads with 15 zero-sid records and records
    // the count 1.
    for (const std::vector<std::int32_t>& list : m_scripts) {
        append(map, static_cast<std::int32_t>(list.size()));
        const std::size_t blocks = (list.size() + 15) / 16;
        for (std::size_t b = 0; b < blocks; ++b) {
            for (std::size_t s = 0; s < 16; ++s) {
                const std::size_t i = 16 * b + s;
                const std::int32_t sid = i < list.size() ? list[i] : 0;
                // The sid's top byte sets the record size. A sid 0x01xxxxxx takes 72 bytes,
                // 0x02xxxxxx takes 68, and any other takes 64.
                const auto type = static_cast<std::uint32_t>(sid) >> 24;
                const std::size_t record = 64 + (type == 1 ? 8 : type == 2 ? 4 : 0);
                const std::size_t at = map.size();
                map.resize(at + record, 0);
                put(map, at, sid);
            }
            // Each block ends with the number of real records in it, then a zero word.
            append(map, static_cast<std::int32_t>(std::min<std::size_t>(16, list.size() - 16 * b)));
            append(map, 0);
        }
    }
    // The total counts every object. The per-elevation loop below writes only elevations 0 to 2,
    // and it keeps insertion order within each elevation.
    append(map, static_cast<std::int32_t>(m_objects.size()));
    for (std::int32_t elevation = 0; elevation < 3; ++elevation) {
        std::int32_t count = 0;
        for (const MapObject& object : m_objects)
            count += object.elevation == elevation ? 1 : 0;
        append(map, count);
        for (const MapObject& object : m_objects)
            if (object.elevation == elevation)
                serialize(object, map);
    }
    return map;
}

// Walks the same elevation-then-insertion order as build. The first 4 skips the total count, and
// each elevation adds 4 for its own count. For an index with no object, it returns the end of the
// object section.
std::size_t MapBuilder::recordOffset(std::size_t index) const
{
    std::size_t at = objectsOffset() + 4;
    for (std::int32_t elevation = 0; elevation < 3; ++elevation) {
        at += 4;
        for (std::size_t i = 0; i < m_objects.size(); ++i) {
            if (m_objects[i].elevation != elevation)
                continue;
            if (i == index)
                return at;
            at += m_objects[i].totalLength();
        }
    }
    return at;
}

std::vector<std::size_t> MapBuilder::entryOffsets(std::size_t index) const
{
    const MapObject& object = m_objects.at(index);
    // The first entry starts right after the fixed part and the type words. Each later entry
    // starts after the previous one's totalLength.
    std::size_t at = recordOffset(index) + kCommon + 4 * static_cast<std::size_t>(object.typeWords);
    std::vector<std::size_t> offsets;
    for (const Entry& entry : object.inventory) {
        offsets.push_back(at);
        at += entry.totalLength();
    }
    return offsets;
}

// Compresses `bytes` into a gzip stream at level 9.
std::vector<std::uint8_t> GzipBytes(const std::vector<std::uint8_t>& bytes)
{
    z_stream stream{};
    // A windowBits of 15 + 16 asks zlib for a gzip header and trailer instead of a zlib one.
    deflateInit2(&stream, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    // deflateBound sizes the buffer so that a single Z_FINISH call can emit the whole stream.
    std::vector<std::uint8_t> out(deflateBound(&stream, static_cast<uLong>(bytes.size())));
    stream.next_in = const_cast<Bytef*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    // Cuts the buffer down to the bytes deflate actually produced.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

} // namespace vrok::test
