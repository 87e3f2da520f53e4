/*
 * Opens an archive whose directory sits at the end of the file and serves lookups and reads of its
 * entries. open() checks the trailer's two sizes against the file's size. It then validates each
 * directory entry and puts its offset into an open-addressed hash table keyed by the name's normal
 * form. find() probes that table and decodes the entry from the directory bytes. Entry names are
 * therefore views into the directory and hold only until the next open(). read() copies or
 * inflates one entry through a zlib stream that is set up once and reset for each later entry.
 */
#include "gamedata/Dat2Archive.h"

#include "text/Ascii.h"
#include "text/Utf8.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <limits>

namespace vrok {

namespace {

// Every number in the directory and the trailer is stored low byte first.
std::uint32_t littleEndian32(const char* p)
{
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 | std::uint32_t{b[3]} << 24;
}

// A name's characters by table: every one of an archive's tens of thousands of names is hashed when it opens.
constexpr std::array<char, 256> kNormalChars = [] {
    std::array<char, 256> table{};
    for (int c = 0; c < 256; ++c) {
        const auto ch = static_cast<char>(c);
        table[static_cast<std::size_t>(c)] = ch == '\\' ? '/' : LowerAscii(ch);
    }
    return table;
}();

char normalChar(char c)
{
    return kNormalChars[static_cast<unsigned char>(c)];
}

// FNV-1a over the name's normal form, so a name hashes alike in any case and with either separator.
std::uint64_t hashName(std::string_view name)
{
    // The 64-bit FNV offset basis and prime; hashing each normalChar keeps the hash equal to that
    // of NormalGameName's result.
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : name) {
        hash = (hash ^ static_cast<unsigned char>(normalChar(c))) * 1099511628211ull;
    }
    return hash;
}

// Compares normal forms without building them, so "ART\Intrface" equals "art/intrface".
bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (normalChar(a[i]) != normalChar(b[i])) {
            return false;
        }
    }
    return true;
}

// Name length, compressed flag, unpacked size, packed size and offset.
constexpr std::size_t kEntryFixedSize = 4 + 1 + 4 + 4 + 4;

} // namespace

std::string NormalGameName(std::string_view name)
{
    std::string normal(name);
    for (char& c : normal) {
        c = normalChar(c);
    }
    return normal;
}

// ready records whether the zlib stream was initialized, so inflateEnd runs only on an initialized
// stream.
struct Dat2Archive::Inflater {
    z_stream stream{};
    bool ready = false;
    ~Inflater()
    {
        if (ready) {
            inflateEnd(&stream);
        }
    }
};

Dat2Archive::Dat2Archive() : m_inflater(std::make_unique<Inflater>()) {}

Dat2Archive::~Dat2Archive() = default;

// `at` is a directory offset where an entry starts, with four bytes of length and then the name;
// only offsets that open() checked are passed.
std::string_view Dat2Archive::nameAt(std::uint32_t at) const
{
    return {m_directory.data() + at + 4, littleEndian32(m_directory.data() + at)};
}

// After the name come one flag byte, then unpacked size, packed size and offset, four bytes each;
// a flag of 1 means compressed, and open() refuses any flag above 1.
Dat2Archive::Entry Dat2Archive::entryAt(std::uint32_t at) const
{
    const char* p = m_directory.data() + at;
    Entry entry;
    const std::uint32_t nameLength = littleEndian32(p);
    entry.name = std::string_view(p + 4, nameLength);
    p += 4 + nameLength;
    entry.compressed = *p == 1;
    entry.unpackedSize = littleEndian32(p + 1);
    entry.packedSize = littleEndian32(p + 5);
    entry.offset = littleEndian32(p + 9);
    return entry;
}

// When the source holds the whole file contiguously, the pointer goes straight into it and
// `buffer` is untouched. Otherwise count bytes are read into buffer, which must outlive the
// pointer. Null means that read failed.
const char* Dat2Archive::bytesAt(std::uint64_t offset, std::size_t count, std::string& buffer)
{
    if (const char* all = m_bytes->contiguous()) {
        return all + offset;
    }
    buffer.resize(count);
    return m_bytes->readAt(offset, buffer.data(), count) ? buffer.data() : nullptr;
}

Failure Dat2Archive::open(std::unique_ptr<ByteSource> bytes)
{
    using Kind = Failure::Kind;
    m_bytes = std::move(bytes);
    m_directory = {};
    m_directoryCopy.clear();
    // m_count is set again only after every entry has passed, so entries() lists nothing after a
    // failed open.
    m_count = 0;
    m_slots.clear();
    const std::uint64_t fileSize = m_bytes->size();
    char tail[8];
    // The trailer is the last eight bytes, directory size then archive size. Twelve bytes is the
    // least a file can be: the trailer plus the four-byte entry count.
    if (fileSize < 12 || !m_bytes->readAt(fileSize - 8, tail, 8)) {
        return Kind::ArchiveTooShort;
    }
    const std::uint32_t directorySize = littleEndian32(tail);
    const std::uint32_t archiveSize = littleEndian32(tail + 4);
    if (archiveSize != fileSize) {
        return {Kind::ArchiveSizeNotFileSize, {}, {std::to_string(archiveSize), std::to_string(fileSize)}};
    }
    // The directory must hold its count and fit before the trailer; fileSize - 8 cannot wrap,
    // since fileSize is at least 12.
    if (directorySize < 4 || directorySize > fileSize - 8) {
        return {Kind::ArchiveDirectoryPastEnd, {}, {std::to_string(directorySize)}};
    }
    // A 1000-byte file with a 100-byte directory has the directory at 892..991 and all entry data
    // below 892.
    const std::uint64_t directoryStart = fileSize - 8 - directorySize;
    const char* directory = bytesAt(directoryStart, directorySize, m_directoryCopy);
    if (directory == nullptr) {
        return Kind::ArchiveDirectoryUnreadable;
    }
    m_directory = std::string_view(directory, directorySize);
    const std::uint32_t count = littleEndian32(m_directory.data());
    // Each entry takes at least 17 bytes, so this bounds the count before any slot is made; a
    // 4-byte directory allows none.
    if (count > (directorySize - 4) / kEntryFixedSize) {
        return {Kind::ArchiveCountPastDirectory, {}, {std::to_string(count)}};
    }
    // At most half the slots in use; the first entry of a name wins.
    std::size_t slots = 16;
    // Powers of two, so & (slots - 1) acts as modulo: 20 entries give 16, 32, then 64 slots.
    while (slots < 2 * std::size_t{count}) {
        slots *= 2;
    }
    m_slots.assign(slots, 0);
    std::size_t at = 4;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t left = directorySize - at;
        if (left < kEntryFixedSize) {
            return {Kind::ArchiveEntryPastDirectory, {}, {std::to_string(i + 1)}};
        }
        const std::uint32_t nameLength = littleEndian32(m_directory.data() + at);
        // left - kEntryFixedSize cannot wrap, since left was just checked.
        if (nameLength > left - kEntryFixedSize) {
            return {Kind::ArchiveNameLengthPastDirectory, {}, {std::to_string(i + 1)}};
        }
        const Entry entry = entryAt(static_cast<std::uint32_t>(at));
        // Read raw, because entry.compressed only tests for 1.
        const auto flag = static_cast<unsigned char>(m_directory[at + 4 + nameLength]);
        // Made only for a broken entry: a directory has tens of thousands of good ones.
        const auto broken = [&](Kind kind) { return Failure(kind, {}, {ShownName(entry.name)}); };
        if (flag > 1) {
            return {Kind::ArchiveEntryUnknownFlag, {}, {ShownName(entry.name), std::to_string(flag)}};
        }
        // Data must end at or before directoryStart; subtracting instead of adding keeps offset +
        // size from overflowing.
        if (entry.offset > directoryStart || entry.packedSize > directoryStart - entry.offset) {
            return broken(Kind::ArchiveEntryPastData);
        }
        if (!entry.compressed && entry.unpackedSize > entry.packedSize) {
            return broken(Kind::ArchiveEntryLargerThanStored);
        }
        // Deflate packs at most about 1032 to 1: a larger size is a broken field, not memory to set aside.
        if (entry.compressed && entry.unpackedSize / 1032 > entry.packedSize) {
            // With packedSize 1000, an unpackedSize of 1033031 passes (1033031 / 1032 = 1000) and
            // 1033032 fails (1001).
            return broken(Kind::ArchiveEntryLargerThanStream);
        }
        // Linear probing; a slot stores at + 1, so 0 means empty. A name already present ends the
        // probe without storing, and the loop always ends because at least half the slots stay
        // empty.
        for (std::size_t slot = hashName(entry.name) & (slots - 1);; slot = (slot + 1) & (slots - 1)) {
            if (m_slots[slot] == 0) {
                m_slots[slot] = static_cast<std::uint32_t>(at + 1);
                break;
            }
            if (sameName(nameAt(m_slots[slot] - 1), entry.name)) {
                break;
            }
        }
        at += kEntryFixedSize + nameLength;
    }
    m_count = count;
    return {};
}

// Walks the directory again from just past the count; a duplicated name appears here each time,
// though find() gives only its first entry.
std::vector<Dat2Archive::Entry> Dat2Archive::entries() const
{
    std::vector<Entry> all;
    all.reserve(m_count);
    std::uint32_t at = 4;
    for (std::uint32_t i = 0; i < m_count; ++i) {
        all.push_back(entryAt(at));
        at += static_cast<std::uint32_t>(kEntryFixedSize + all.back().name.size());
    }
    return all;
}

// Probing ends at an empty slot, which the half-empty table always has; m_slots is empty until an
// open() reaches its slot table.
std::optional<Dat2Archive::Entry> Dat2Archive::find(std::string_view name) const
{
    if (m_slots.empty()) {
        return std::nullopt;
    }
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t slot = hashName(name) & mask; m_slots[slot] != 0; slot = (slot + 1) & mask) {
        if (sameName(nameAt(m_slots[slot] - 1), name)) {
            return entryAt(m_slots[slot] - 1);
        }
    }
    return std::nullopt;
}

Failure Dat2Archive::read(const Entry& entry, std::string& contents)
{
    using Kind = Failure::Kind;
    const auto failed = [&](Kind kind) { return Failure(kind, {}, {ShownName(entry.name)}); };
    // Weighed before a byte is set aside: open() checked the size against what the entry can hold, this against
    // what the editor ever reads.
    if (entry.unpackedSize > kLargestGameFile || (entry.compressed && entry.packedSize > kLargestGameFile)) {
        // The limit is shown in MiB: shifting by 20 divides by 1048576.
        return {Kind::ArchiveEntryTooLarge,
                {},
                {ShownName(entry.name),
                 std::to_string(entry.compressed ? std::max(entry.unpackedSize, entry.packedSize) : entry.unpackedSize),
                 std::to_string(kLargestGameFile >> 20)}};
    }
    // Stored data goes straight into contents, and a failed read reports the entry as unreadable.
    if (!entry.compressed) {
        contents.resize(entry.unpackedSize);
        return m_bytes->readAt(entry.offset, contents.data(), entry.unpackedSize)
                   ? Failure()
                   : failed(Kind::ArchiveEntryUnreadable);
    }
    const char* packed = bytesAt(entry.offset, entry.packedSize, m_packed);
    if (packed == nullptr) {
        return failed(Kind::ArchiveEntryUnreadable);
    }
    contents.resize(entry.unpackedSize);
    z_stream& stream = m_inflater->stream;
    // The first compressed read initializes the stream and later ones reset it, which keeps zlib's
    // allocations across reads.
    if (!m_inflater->ready) {
        m_inflater->ready = inflateInit(&stream) == Z_OK;
    } else {
        m_inflater->ready = inflateReset(&stream) == Z_OK;
    }
    if (!m_inflater->ready) {
        return failed(Kind::ArchiveEntryNotInflated);
    }
    // zlib reads its input through a pointer to non-const bytes but never writes them.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed));
    stream.avail_in = static_cast<uInt>(entry.packedSize);
    stream.next_out = reinterpret_cast<Bytef*>(contents.data());
    stream.avail_out = static_cast<uInt>(entry.unpackedSize);
    const int result = inflate(&stream, Z_FINISH);
    // Z_FINISH with all input and output given inflates in one call. Z_BUF_ERROR with no room left
    // means the stream holds more than unpackedSize; any other result, or fewer bytes than
    // promised, is a bad stream.
    if (result != Z_STREAM_END || stream.total_out != entry.unpackedSize) {
        return failed(result == Z_BUF_ERROR && stream.avail_out == 0 ? Kind::ArchiveEntryInflatesPastSize
                                                                     : Kind::ArchiveEntryBadStream);
    }
    return {};
}

} // namespace vrok
