#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Failure.h"
#include "platform/ByteSource.h"

namespace vrok {

// A file name as archives and folders of the game are searched: ASCII letters in lower case, '/' between the
// parts.
std::string NormalGameName(std::string_view name);

// The largest file the editor reads from the game's data: items.lst, a proto and pro_item.msg are kilobytes in
// every game seen (the largest, a UTF-8 pro_item.msg, about 300 KB). A larger stated size is a broken field.
inline constexpr std::size_t kLargestGameFile = std::size_t{4} << 20;

// A Fallout 2 data archive (DAT2): the files' data, then the directory, then the directory's and the archive's
// sizes. Every size, offset and count is checked against the archive when it is opened, so reading an entry
// never reaches outside it.
class Dat2Archive {
public:
    Dat2Archive();
    ~Dat2Archive();
    Dat2Archive(const Dat2Archive&) = delete;
    Dat2Archive& operator=(const Dat2Archive&) = delete;

    struct Entry {
        std::string_view name; // as stored, in the directory's bytes
        bool compressed = false;
        std::uint32_t unpackedSize = 0;
        std::uint32_t packedSize = 0;
        std::uint32_t offset = 0;
    };

    // Reads the directory. On a broken archive: what is wrong (an Archive kind, its subject left to the caller,
    // who knows the archive's path).
    [[nodiscard]] Failure open(std::unique_ptr<ByteSource> bytes);

    // Every entry, in the directory's order; made anew on each call.
    std::vector<Entry> entries() const;

    // The entry of that name, in any case and with '/' or '\' between its parts; none when there is none.
    std::optional<Entry> find(std::string_view name) const;

    // The entry's contents, inflated; on failure what is wrong, as open() says it.
    [[nodiscard]] Failure read(const Entry& entry, std::string& contents);

private:
    Entry entryAt(std::uint32_t at) const;
    std::string_view nameAt(std::uint32_t at) const;
    // The bytes of `count` at `offset`, already checked to lie inside the archive: in place when the source is
    // contiguous, else read into `buffer`. Null when the read failed.
    const char* bytesAt(std::uint64_t offset, std::size_t count, std::string& buffer);

    std::unique_ptr<ByteSource> m_bytes;
    // The directory's bytes, where the entries' names stay; a copy only when the source is not contiguous.
    std::string_view m_directory;
    std::string m_directoryCopy;
    std::uint32_t m_count = 0; // entries in the directory, every one checked
    // Open addressing by the names' normal form: the entry's place in the directory + 1 in each used slot, 0 in a
    // free one. An archive of the whole game has tens of thousands of entries, of which a start reads a few
    // hundred: each is kept as its place alone, and read from the directory when it is found.
    std::vector<std::uint32_t> m_slots;
    std::string m_packed;
    struct Inflater;
    std::unique_ptr<Inflater> m_inflater; // one zlib state for every entry read
};

} // namespace vrok
