/*
 * Tests Dat2Archive, which opens an archive from a ByteSource, lists its entries, finds them by
 * name, and reads an entry's bytes, inflating those marked compressed. Archives are built in
 * memory with Dat2Bytes and opened either from MemoryBytes directly or through PieceBytes, so each
 * test runs against both sources. The BrokenArchive fixture patches one field of a good two-file
 * archive at a time. Layout errors must be refused by open, while a bad zlib stream fails only the
 * read of its own entry. A real archive in the shared directory is read entry by entry when it is
 * present.
 */
#include "gamedata/Dat2Archive.h"

#include "platform/FileSystem.h"

#include "testkit/GameFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vrok {
namespace {

using test::ArchiveFile;
using test::Dat2Bytes;
using test::putLittle32;

const std::filesystem::path kShared = VROK_SHARED_DIR;

// Bytes that can only be read piece by piece, as a file is where it cannot be mapped.
class PieceBytes final : public ByteSource {
public:
    explicit PieceBytes(std::string bytes) : m_bytes(std::move(bytes)) {}
    std::uint64_t size() const override { return m_bytes.size(); }
    bool readAt(std::uint64_t offset, char* buffer, std::size_t count) override
    {
        // Keeping MemoryBytes as a member instead of deriving from it leaves the archive only size
        // and readAt to work with.
        return m_bytes.readAt(offset, buffer, count);
    }

private:
    MemoryBytes m_bytes;
};

enum class Source { Contiguous, Pieces };

// Source::Pieces wraps the same bytes in PieceBytes, so one set of bytes covers both kinds of
// source.
Failure openBytes(Dat2Archive& archive, std::string bytes, Source source = Source::Contiguous)
{
    if (source == Source::Pieces) {
        return archive.open(std::make_unique<PieceBytes>(std::move(bytes)));
    }
    return archive.open(std::make_unique<MemoryBytes>(std::move(bytes)));
}

// Renders a Failure for assertion messages: the kind as its number, then the subject, then the
// first fact if there is one.
std::string kindOf(const Failure& failure)
{
    return std::to_string(static_cast<int>(failure.kind)) + " " + failure.subject +
           (failure.facts.empty() ? "" : " " + failure.facts.front());
}

TEST(Dat2Archive, FindsEntriesInAnyCaseAndReadsStoredAndCompressedOnes)
{
    for (const Source source : {Source::Contiguous, Source::Pieces}) {
        SCOPED_TRACE(source == Source::Pieces ? "read in pieces" : "contiguous");
        const std::string big(70000, 'x'); // more than one zlib window
        Dat2Archive archive;
        // The entries are stored with backslashes and mixed case. The lookups below use slashes
        // and other cases, and they must reach the same entries.
        const Failure opened = openBytes(archive,
                                         Dat2Bytes({{"PROTO\\ITEMS\\ITEMS.LST", "00000001.pro\r\n", false},
                                                    {"text\\english\\game\\pro_item.msg", "{100}{}{Knife}\n", true},
                                                    {"art\\big.frm", big, true},
                                                    {"empty.txt", "", false}}),
                                         source);
        ASSERT_FALSE(opened) << kindOf(opened);
        ASSERT_EQ(archive.entries().size(), 4u);

        const struct {
            const char* name;
            std::string contents;
        } cases[] = {
            {"proto/items/items.lst", "00000001.pro\r\n"},
            {"Proto\\Items\\Items.Lst", "00000001.pro\r\n"},
            {"TEXT/English/GAME/pro_item.MSG", "{100}{}{Knife}\n"},
            {"art/big.frm", big},
            {"empty.txt", ""},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const std::optional<Dat2Archive::Entry> entry = archive.find(c.name);
            ASSERT_TRUE(entry.has_value());
            std::string contents;
            const Failure read = archive.read(*entry, contents);
            ASSERT_FALSE(read) << kindOf(read);
            EXPECT_EQ(contents, c.contents);
        }
        // A directory prefix is not an entry, and a name with extra characters does not match by
        // prefix.
        EXPECT_FALSE(archive.find("proto/items").has_value());
        EXPECT_FALSE(archive.find("proto/items/items.lst2").has_value());
    }
}

TEST(Dat2Archive, RealArchiveOpensAndEveryEntryInflatesToItsSize)
{
    const std::filesystem::path path = kShared / "gamedata/archives/f2_res.dat";
    if (!std::filesystem::exists(path)) {
        GTEST_SKIP() << "no real archive at " << path;
    }
    std::unique_ptr<ByteSource> bytes = NativeFileSystem().map(path.string());
    ASSERT_NE(bytes, nullptr);
    // The byte size and the entry count fix which file this is, so a different file at the path
    // fails here rather than deeper in the loop.
    EXPECT_EQ(bytes->size(), 653447u);
    Dat2Archive archive;
    const Failure opened = archive.open(std::move(bytes));
    ASSERT_FALSE(opened) << kindOf(opened);
    ASSERT_EQ(archive.entries().size(), 178u);
    int messageFiles = 0;
    for (const Dat2Archive::Entry& entry : archive.entries()) {
        SCOPED_TRACE(std::string(entry.name));
        std::string contents;
        const Failure read = archive.read(entry, contents);
        ASSERT_FALSE(read) << kindOf(read);
        EXPECT_EQ(contents.size(), entry.unpackedSize);
        const std::optional<Dat2Archive::Entry> found = archive.find(entry.name);
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->name.data(), entry.name.data()); // the same entry, not another of that name
        const std::string normal = NormalGameName(entry.name);
        // Message files under text/ are expected to contain a brace, which checks their content as
        // well as their size.
        if (normal.starts_with("text/") && normal.ends_with(".msg")) {
            ++messageFiles;
            EXPECT_NE(contents.find('{'), std::string::npos);
        }
    }
    EXPECT_GT(messageFiles, 0);
}

// A stated size is weighed before anything is set aside for it: one above the largest file the editor reads
// from the game is refused, packed or stored, and neither inflated nor copied.
TEST(Dat2Archive, EntryLargerThanAnyFileTheEditorReadsIsRefusedUnread)
{
    const std::size_t over = kLargestGameFile + 1;
    // A stored entry as large, and packed ones whose streams could hold what they state (deflate packs at most
    // about 1032 to 1): each the entry "big.lst" with its flag and unpacked size set.
    const struct {
        const char* name;
        std::size_t storedBytes;
        bool compressed;
        std::uint32_t unpackedSize;
    } cases[] = {
        {"stored", over, false, static_cast<std::uint32_t>(over)},
        {"packed", over / 1000, true, static_cast<std::uint32_t>(over)},
        {"packed, 4 GB", 4200000, true, 0xFFFFFFFFu},
    };
    for (const auto& c : cases) {
        for (const Source source : {Source::Contiguous, Source::Pieces}) {
            SCOPED_TRACE(std::string(c.name) + (source == Source::Pieces ? ", read in pieces" : ", contiguous"));
            // The entry is built as stored, then its flag and unpacked size are patched in place
            // while its packed size and offset are kept.
            std::string bytes = Dat2Bytes({{"big.lst", std::string(c.storedBytes, 'x'), false}});
            // The directory is the file count (4) plus one entry of 4 + 7 + 13 bytes (name length,
            // the 7-byte name, then flag, unpacked, packed and offset) and sits before the 8-byte
            // tail. Adding 4 skips the count to reach the entry's name length.
            const std::size_t entry = bytes.size() - 8 - (4 + 4 + 7 + 13) + 4;
            bytes[entry + 4 + 7] = c.compressed ? 1 : 0;
            std::string size;
            putLittle32(size, c.unpackedSize);
            bytes.replace(entry + 4 + 7 + 1, 4, size);
            Dat2Archive archive;
            const Failure opened = openBytes(archive, bytes, source);
            ASSERT_FALSE(opened) << kindOf(opened);
            std::string contents;
            const Failure read = archive.read(*archive.find("big.lst"), contents);
            // The stated size is refused before any inflation or copying happens.
            EXPECT_EQ(read.kind, Failure::Kind::ArchiveEntryTooLarge) << kindOf(read);
            ASSERT_EQ(read.facts.size(), 3u);
            EXPECT_EQ(read.facts[0], "big.lst");
            EXPECT_EQ(read.facts[2], "4"); // MB
            // A capacity below the limit shows that no buffer of the stated size was reserved.
            EXPECT_LT(contents.capacity(), kLargestGameFile);
        }
    }
}

// One good archive of two files, then each field broken in turn.
class BrokenArchive : public testing::Test {
protected:
    void SetUp() override
    {
        // a.txt is compressed and b.txt is stored, so both kinds of entry have fields that can be
        // broken.
        m_good = Dat2Bytes({{"a.txt", "first file", true}, {"b.txt", "second", false}});
        // The directory size is the first tail field, 8 bytes from the end. Only its low two bytes
        // are read, which is enough for an archive this small.
        m_directorySize = static_cast<std::uint32_t>(m_good[m_good.size() - 8] & 0xFF) |
                          static_cast<std::uint32_t>(m_good[m_good.size() - 7] & 0xFF) << 8;
        // The directory ends where the 8-byte tail begins.
        m_directoryStart = m_good.size() - 8 - m_directorySize;
    }

    // Overwrites four bytes with a little-endian value, keeping the string's length.
    void setLittle32(std::string& bytes, std::size_t at, std::uint32_t value)
    {
        std::string field;
        putLittle32(field, value);
        bytes.replace(at, 4, field);
    }

    // The first entry's fields: name length, name "a.txt", flag, unpacked size, packed size, offset.
    std::size_t firstEntry() const { return m_directoryStart + 4; }

    std::string m_good;
    std::uint32_t m_directorySize = 0;
    std::size_t m_directoryStart = 0;
};

TEST_F(BrokenArchive, IsRefusedWhenOpenedWithWhatIsWrong)
{
    // Removes the last 4 directory bytes, the end of b.txt's offset field. The tail's directory
    // size and total size are then rewritten to match, so only parsing the second entry fails.
    std::string cutDirectory = m_good.substr(0, m_good.size() - 12) + m_good.substr(m_good.size() - 8);
    setLittle32(cutDirectory, cutDirectory.size() - 8, m_directorySize - 4);
    setLittle32(cutDirectory, cutDirectory.size() - 4, static_cast<std::uint32_t>(cutDirectory.size()));
    std::string directoryTooBig = m_good;
    // A directory stated as large as the whole file would start before byte 0.
    setLittle32(directoryTooBig, directoryTooBig.size() - 8, static_cast<std::uint32_t>(m_good.size()));
    std::string countTooBig = m_good;
    setLittle32(countTooBig, m_directoryStart, 1000000);
    std::string nameTooLong = m_good;
    // The first name length is as large as the whole directory.
    setLittle32(nameTooLong, firstEntry(), m_directorySize);
    std::string offsetPastEnd = m_good;
    // a.txt's offset field: after the name length (4), name (5), flag (1), unpacked size (4) and
    // packed size (4).
    setLittle32(offsetPastEnd, firstEntry() + 4 + 5 + 1 + 8, static_cast<std::uint32_t>(m_good.size()));
    std::string packedPastEnd = m_good;
    // A packed size near the 32-bit maximum, so the entry's bytes run past the data.
    setLittle32(packedPastEnd, firstEntry() + 4 + 5 + 1 + 4, 0xFFFFFFF0u);
    std::string storedLargerThanBytes = m_good;
    // The second entry, stored: its unpacked size above its packed size.
    setLittle32(storedLargerThanBytes, firstEntry() + 4 + 5 + 13 + 4 + 5 + 1, 1000);
    std::string badFlag = m_good;
    // The flag byte follows the name; 7 is neither 0 nor 1.
    badFlag[firstEntry() + 4 + 5] = 7;

    using Kind = Failure::Kind;
    // The actual file size as text, which a cut archive's failure carries as a fact.
    const std::string good = std::to_string(m_good.size());
    const struct {
        const char* name;
        std::string bytes;
        Failure says; // the archive's path is the caller's to name
    } cases[] = {
        {"empty", "", Kind::ArchiveTooShort},
        {"cut short", m_good.substr(0, m_good.size() - 3), {Kind::ArchiveSizeNotFileSize, {}, {"", good}}},
        {"cut directory", cutDirectory, {Kind::ArchiveNameLengthPastDirectory, {}, {"2"}}},
        {"directory size past the start", directoryTooBig, {Kind::ArchiveDirectoryPastEnd, {}, {good}}},
        {"file count past the directory", countTooBig, {Kind::ArchiveCountPastDirectory, {}, {"1000000"}}},
        {"name length past the directory", nameTooLong, {Kind::ArchiveNameLengthPastDirectory, {}, {"1"}}},
        {"offset past the end", offsetPastEnd, {Kind::ArchiveEntryPastData, {}, {"a.txt"}}},
        {"packed size past the end", packedPastEnd, {Kind::ArchiveEntryPastData, {}, {"a.txt"}}},
        {"stored entry larger than its bytes",
         storedLargerThanBytes,
         {Kind::ArchiveEntryLargerThanStored, {}, {"b.txt"}}},
        {"unknown compression flag", badFlag, {Kind::ArchiveEntryUnknownFlag, {}, {"a.txt", "7"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Dat2Archive archive;
        const Failure opened = openBytes(archive, c.bytes);
        EXPECT_EQ(opened.kind, c.says.kind) << kindOf(opened);
        if (c.says.kind != Kind::ArchiveSizeNotFileSize) { // the size read from the cut tail is whatever lies there
            EXPECT_EQ(opened, c.says) << kindOf(opened);
        }
    }
}

TEST_F(BrokenArchive, BadZlibStreamFailsItsRead)
{
    std::string badStream = m_good;
    badStream[0] = 'Z'; // the first entry's zlib header
    std::string cutStream = m_good;
    // The first entry's unpacked size above what its stream holds.
    setLittle32(cutStream, firstEntry() + 4 + 5 + 1, 100);
    std::string longStream = m_good;
    // An unpacked size of 3, below those 10 bytes, so inflating produces more than the entry
    // states.
    setLittle32(longStream, firstEntry() + 4 + 5 + 1, 3);
    using Kind = Failure::Kind;
    const struct {
        const char* name;
        std::string bytes;
        Kind says;
    } cases[] = {
        {"not a zlib stream", badStream, Kind::ArchiveEntryBadStream},
        {"stream shorter than its size", cutStream, Kind::ArchiveEntryBadStream},
        {"stream longer than its size", longStream, Kind::ArchiveEntryInflatesPastSize},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Dat2Archive archive;
        const Failure opened = openBytes(archive, c.bytes);
        ASSERT_FALSE(opened) << kindOf(opened);
        std::string contents;
        // Each broken stream fails only a.txt's read, with that entry's name as its fact.
        EXPECT_EQ(archive.read(*archive.find("a.txt"), contents), Failure(c.says, {}, {"a.txt"}));
        // b.txt follows a.txt but is stored, so it still reads in full.
        EXPECT_FALSE(archive.read(*archive.find("b.txt"), contents));
        EXPECT_EQ(contents, "second");
    }
}

} // namespace
} // namespace vrok
