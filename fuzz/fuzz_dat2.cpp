// The DAT2 archive reader on arbitrary bytes: it opens or refuses, and every entry of an archive it opened
// reads to exactly its size or fails, without a read outside the bytes. No stated size is believed past what the
// archive holds or past the largest file the editor reads, and no entry, however it inflates, takes more memory
// than its stated size.

#include <algorithm>
#include <string>

#include "FuzzCheck.h"
#include "gamedata/Dat2Archive.h"
#include "text/Utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace vrok;
    // MemoryBytes keeps its own copy, so ASan sees any read past the input's end.
    Dat2Archive archive;
    if (const Failure broken =
            archive.open(std::make_unique<MemoryBytes>(std::string(reinterpret_cast<const char*>(data), size)))) {
        FUZZ_CHECK(broken.subject.empty()); // the archive's path is the caller's to give
        return 0;
    }
    for (const Dat2Archive::Entry& entry : archive.entries()) {
        FUZZ_CHECK(entry.offset <= size && entry.packedSize <= size - entry.offset);
        FUZZ_CHECK(archive.find(entry.name).has_value());
        std::string contents;
        const Failure broken = archive.read(entry, contents);
        if (!broken) {
            FUZZ_CHECK(contents.size() == entry.unpackedSize);
            FUZZ_CHECK(entry.unpackedSize <= kLargestGameFile);
            FUZZ_CHECK(entry.compressed || entry.unpackedSize <= entry.packedSize);
            // Nothing beyond the stated size was set aside (a string grows its small buffer of 15 to at least 30).
            FUZZ_CHECK(contents.capacity() <= std::max<std::size_t>(entry.unpackedSize, 30));
        } else {
            FUZZ_CHECK(!broken.facts.empty() && IsValidUtf8(broken.facts.front())); // the entry's name, as shown
        }
    }
    return 0;
}
