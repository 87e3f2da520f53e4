#include "gamedata/Dat2Archive.h"

#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

namespace vrok {

namespace {

class FileBytes final : public ByteSource {
public:
    FileBytes(std::ifstream stream, std::uint64_t size) : m_stream(std::move(stream)), m_size(size) {}
    std::uint64_t size() const override { return m_size; }
    bool readAt(std::uint64_t offset, char* buffer, std::size_t count) override
    {
        if (offset > m_size || count > m_size - offset) {
            return false;
        }
        m_stream.clear();
        m_stream.seekg(static_cast<std::streamoff>(offset));
        m_stream.read(buffer, static_cast<std::streamsize>(count));
        return static_cast<std::size_t>(m_stream.gcount()) == count;
    }

private:
    std::ifstream m_stream;
    std::uint64_t m_size;
};

std::uint32_t littleEndian32(const char* p)
{
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 | std::uint32_t{b[3]} << 24;
}

char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

char normalChar(char c)
{
    return c == '\\' ? '/' : lowerAscii(c);
}

// FNV-1a over the name's normal form, so a name hashes alike in any case and with either separator.
std::uint64_t hashName(std::string_view name)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : name) {
        hash = (hash ^ static_cast<unsigned char>(normalChar(c))) * 1099511628211ull;
    }
    return hash;
}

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

std::unique_ptr<ByteSource> OpenFileBytes(const std::string& path)
{
    const std::filesystem::path native(std::u8string(reinterpret_cast<const char8_t*>(path.data()), path.size()));
    std::ifstream stream(native, std::ios::binary);
    if (!stream) {
        return nullptr;
    }
    stream.seekg(0, std::ios::end);
    const std::streamoff size = stream.tellg();
    if (size < 0) {
        return nullptr;
    }
    return std::make_unique<FileBytes>(std::move(stream), static_cast<std::uint64_t>(size));
}

bool MemoryBytes::readAt(std::uint64_t offset, char* buffer, std::size_t count)
{
    if (offset > m_bytes.size() || count > m_bytes.size() - offset) {
        return false;
    }
    std::memcpy(buffer, m_bytes.data() + offset, count);
    return true;
}

std::string NormalGameName(std::string_view name)
{
    std::string normal(name);
    for (char& c : normal) {
        c = normalChar(c);
    }
    return normal;
}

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

bool Dat2Archive::open(std::unique_ptr<ByteSource> bytes, std::string& error)
{
    m_bytes = std::move(bytes);
    m_entries.clear();
    m_slots.clear();
    const std::uint64_t fileSize = m_bytes->size();
    char tail[8];
    if (fileSize < 12 || !m_bytes->readAt(fileSize - 8, tail, 8)) {
        error = "too short for an archive";
        return false;
    }
    const std::uint32_t directorySize = littleEndian32(tail);
    const std::uint32_t archiveSize = littleEndian32(tail + 4);
    if (archiveSize != fileSize) {
        error = "the archive's size (" + std::to_string(archiveSize) + ") is not the file's (" +
                std::to_string(fileSize) + ")";
        return false;
    }
    if (directorySize < 4 || directorySize > fileSize - 8) {
        error = "the directory's size (" + std::to_string(directorySize) + ") runs past the archive";
        return false;
    }
    const std::uint64_t directoryStart = fileSize - 8 - directorySize;
    m_directory.resize(directorySize);
    if (!m_bytes->readAt(directoryStart, m_directory.data(), directorySize)) {
        error = "the directory cannot be read";
        return false;
    }
    const std::uint32_t count = littleEndian32(m_directory.data());
    if (count > (directorySize - 4) / kEntryFixedSize) {
        error = "the file count (" + std::to_string(count) + ") runs past the directory";
        return false;
    }
    m_entries.reserve(count);
    std::size_t at = 4;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t left = directorySize - at;
        if (left < kEntryFixedSize) {
            error = "entry " + std::to_string(i + 1) + " runs past the directory";
            return false;
        }
        const std::uint32_t nameLength = littleEndian32(m_directory.data() + at);
        if (nameLength > left - kEntryFixedSize) {
            error = "the name length of entry " + std::to_string(i + 1) + " runs past the directory";
            return false;
        }
        const char* p = m_directory.data() + at + 4;
        Entry entry;
        entry.name = std::string_view(p, nameLength);
        p += nameLength;
        const auto flag = static_cast<unsigned char>(*p++);
        entry.unpackedSize = littleEndian32(p);
        entry.packedSize = littleEndian32(p + 4);
        entry.offset = littleEndian32(p + 8);
        at += kEntryFixedSize + nameLength;
        // Made only for a broken entry: a directory has tens of thousands of good ones.
        const auto broken = [&](const std::string& problem) {
            error = "entry " + std::string(entry.name) + problem;
            return false;
        };
        if (flag > 1) {
            return broken(" has an unknown compression flag " + std::to_string(flag));
        }
        entry.compressed = flag == 1;
        if (entry.offset > directoryStart || entry.packedSize > directoryStart - entry.offset) {
            return broken(" runs past the archive's data");
        }
        if (!entry.compressed && entry.unpackedSize > entry.packedSize) {
            return broken(" is larger than its stored bytes");
        }
        // Deflate packs at most about 1032 to 1: a larger size is a broken field, not memory to set aside.
        if (entry.compressed && entry.unpackedSize / 1032 > entry.packedSize) {
            return broken(" is larger than its stream can hold");
        }
        m_entries.push_back(entry);
    }
    // At most half the slots in use; the first entry of a name wins.
    std::size_t slots = 16;
    while (slots < 2 * m_entries.size()) {
        slots *= 2;
    }
    m_slots.assign(slots, 0);
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        for (std::size_t slot = hashName(m_entries[i].name) & (slots - 1);; slot = (slot + 1) & (slots - 1)) {
            if (m_slots[slot] == 0) {
                m_slots[slot] = static_cast<std::uint32_t>(i + 1);
                break;
            }
            if (sameName(m_entries[m_slots[slot] - 1].name, m_entries[i].name)) {
                break;
            }
        }
    }
    return true;
}

const Dat2Archive::Entry* Dat2Archive::find(std::string_view name) const
{
    if (m_slots.empty()) {
        return nullptr;
    }
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t slot = hashName(name) & mask; m_slots[slot] != 0; slot = (slot + 1) & mask) {
        const Entry& entry = m_entries[m_slots[slot] - 1];
        if (sameName(entry.name, name)) {
            return &entry;
        }
    }
    return nullptr;
}

bool Dat2Archive::read(const Entry& entry, std::string& contents, std::string& error)
{
    const std::string where = "entry " + std::string(entry.name);
    if (!entry.compressed) {
        contents.resize(entry.unpackedSize);
        if (!m_bytes->readAt(entry.offset, contents.data(), entry.unpackedSize)) {
            error = where + " cannot be read";
            return false;
        }
        return true;
    }
    m_packed.resize(entry.packedSize);
    if (!m_bytes->readAt(entry.offset, m_packed.data(), entry.packedSize)) {
        error = where + " cannot be read";
        return false;
    }
    contents.resize(entry.unpackedSize);
    z_stream& stream = m_inflater->stream;
    if (!m_inflater->ready) {
        m_inflater->ready = inflateInit(&stream) == Z_OK;
    } else {
        m_inflater->ready = inflateReset(&stream) == Z_OK;
    }
    if (!m_inflater->ready) {
        error = where + " cannot be inflated";
        return false;
    }
    stream.next_in = reinterpret_cast<Bytef*>(m_packed.data());
    stream.avail_in = static_cast<uInt>(entry.packedSize);
    stream.next_out = reinterpret_cast<Bytef*>(contents.data());
    stream.avail_out = static_cast<uInt>(entry.unpackedSize);
    const int result = inflate(&stream, Z_FINISH);
    if (result != Z_STREAM_END || stream.total_out != entry.unpackedSize) {
        error = where + (result == Z_BUF_ERROR && stream.avail_out == 0 ? " inflates past its size"
                                                                        : " is not a good zlib stream");
        return false;
    }
    return true;
}

} // namespace vrok
