/*
 * Tests for writing an edited save back to disk. Each case loads a two-entry save, sets the second
 * entry's count to 7 in memory, and then checks what WriteSaveWindow leaves on the fake disk. A
 * good write makes a backup, writes the whole file, then records what was written, and only the
 * edited byte differs. A write that fails keeps the loaded window for a retry. A file that differs
 * from what was loaded, in bytes, size, presence or identity, is refused with nothing written.
 */
#include <gtest/gtest.h>

#include "SaveTestCommon.h"

namespace vrok::test {
namespace {

class WriteBackTest : public SaveGameTest {
protected:
    // Loads a file with two entries and changes the second one's count in memory to 7.
    void loadAndEdit(std::size_t fileSize = kHeaderEnd + kFullWindow + 512)
    {
        // The default size puts 512 bytes past a full window, so the tests also check that bytes
        // after the window survive the rewrite.
        builder.marker(400).add(rope(2)).add(ammo(30)).fileSize(fileSize);
        // These are the exact bytes as loaded, the baseline for every changed-offset check.
        original = builder.build();
        files.addFile(kSavePath, original);
        ASSERT_EQ(save.LoadSaveFile(kSavePath, catalog).rows.size(), 2u);
        // countAt is an offset into the window, not into the file; editedByte adds kHeaderEnd.
        countAt = save.bytes().EntryTable(1);
        ASSERT_TRUE(save.bytes().write32(countAt, 7));
    }

    // The count is stored big-endian, so changing 30 to 7 alters only its last byte, at file
    // offset kHeaderEnd + countAt + 3.
    std::size_t editedByte() const { return kHeaderEnd + static_cast<std::size_t>(countAt) + 3; }

    SaveBuilder builder;
    std::vector<std::uint8_t> original;
    int countAt = 0;
};

// The whole file goes to a new file that takes the save's place: the backup first, then the save, then the record
// of what was written.
TEST_F(WriteBackTest, WritesTheWholeFileWithOnlyTheEditChanged)
{
    loadAndEdit();
    // A default Failure is the no-error result.
    EXPECT_EQ(save.WriteSaveWindow(), Failure());

    const std::vector<std::uint8_t>& now = files.bytes(kSavePath);
    EXPECT_EQ(now.size(), original.size());
    EXPECT_EQ(changedOffsets(original, now), std::set<std::size_t>{editedByte()});
    ASSERT_EQ(files.writes().size(), 3u);
    EXPECT_EQ(files.writes()[0].path, kSavePath + ".bak");
    EXPECT_EQ(files.writes()[1].path, kSavePath);
    EXPECT_EQ(files.writes()[1].offset, 0u);
    EXPECT_EQ(files.writes()[1].size, original.size());
    EXPECT_EQ(files.writes()[2].path, kSavePath + ".written");
    EXPECT_EQ(files.paths(), (std::vector<std::string>{kSavePath, kSavePath + ".bak", kSavePath + ".written"}));
    // A good write leaves the window loaded at full length, ready for more edits.
    EXPECT_EQ(save.bytes().windowLength(), kFullWindow);
}

TEST_F(WriteBackTest, FileEndingInsideTheWindowGetsBackExactlyTheBytesRead)
{
    // The file ends 2345 bytes into the window. The window then holds only those bytes, and the
    // rewrite must not pad the file out to a full window.
    const std::size_t cut = kHeaderEnd + 2345;
    loadAndEdit(cut);
    ASSERT_EQ(save.bytes().windowLength(), 2345u);
    EXPECT_EQ(save.WriteSaveWindow(), Failure());

    const std::vector<std::uint8_t>& now = files.bytes(kSavePath);
    EXPECT_EQ(now.size(), cut);
    EXPECT_EQ(changedOffsets(original, now), std::set<std::size_t>{editedByte()});
    ASSERT_EQ(files.writes().size(), 3u);
    EXPECT_EQ(files.writes()[1].size, cut);
}

// After a good write, what is on disk must be taken as the new baseline. Otherwise the second save
// would see the file differ from the load and refuse it.
TEST_F(WriteBackTest, LaterSavesAfterASuccessfulOneAreNotTakenForForeignChanges)
{
    loadAndEdit();
    ASSERT_EQ(save.WriteSaveWindow(), Failure());
    ASSERT_TRUE(save.bytes().write32(countAt, 9));
    EXPECT_EQ(save.WriteSaveWindow(), Failure());
    // This is the low byte of the big-endian count, now 9.
    EXPECT_EQ(files.bytes(kSavePath)[editedByte()], 9);
}

TEST_F(WriteBackTest, FailedWriteKeepsTheWindowForAnotherTry)
{
    struct Case {
        const char* what;
        FakeFileSystem::Faults faults;
    };
    // The save's new file fails; its backup is made.
    FakeFileSystem::Faults nothing;
    // The save's new file refuses every write.
    nothing.newFilesFor = kSavePath;
    nothing.failNewWrites = true;
    FakeFileSystem::Faults first100 = nothing;
    first100.failNewWrites = false;
    // These two cases let writing start and then fail partway: once after 100 bytes, and once 5000
    // bytes into the window.
    first100.newFileFailsAfter = 100;
    FakeFileSystem::Faults most = first100;
    most.newFileFailsAfter = kHeaderEnd + 5000;
    for (const Case& c : {Case{"write fails", nothing}, Case{"disk fails after 100 bytes", first100},
                          Case{"disk fails inside the window", most}}) {
        SCOPED_TRACE(c.what);
        files = FakeFileSystem();
        builder = SaveBuilder();
        loadAndEdit();
        ASSERT_TRUE(save.bytes().write32(4, 0x01020304)); // an edit the short writes do get out

        files.faults = c.faults;
        EXPECT_EQ(save.WriteSaveWindow().kind, Failure::Kind::CannotWriteFile);
        EXPECT_EQ(save.bytes().windowLength(), kFullWindow);
        // The failed attempt must leave the save byte-for-byte as loaded, with only the backup
        // made.
        EXPECT_EQ(files.bytes(kSavePath), original);

        files.faults = {};
        EXPECT_EQ(save.WriteSaveWindow(), Failure());
        // The retry carries both edits: the four bytes written at window offset 4 and the count
        // byte.
        EXPECT_EQ(
            changedOffsets(original, files.bytes(kSavePath)),
            (std::set<std::size_t>{kHeaderEnd + 4, kHeaderEnd + 5, kHeaderEnd + 6, kHeaderEnd + 7, editedByte()}));
        // Made before the failed write, and not again.
        EXPECT_EQ(files.bytes(kSavePath + ".bak"), original);
        // No temporary file is left behind by the failed attempt.
        EXPECT_EQ(files.paths(), (std::vector<std::string>{kSavePath, kSavePath + ".bak", kSavePath + ".written"}));
    }
}

// A failed write must not replace the remembered contents, so a change made on disk afterwards is
// still caught.
TEST_F(WriteBackTest, ForeignChangeAfterAFailedWriteIsStillSeen)
{
    loadAndEdit();
    files.faults.newFilesFor = kSavePath;
    files.faults.newFileFailsAfter = 100;
    ASSERT_EQ(save.WriteSaveWindow().kind, Failure::Kind::CannotWriteFile);
    files.faults = {};
    // This changes one byte 50 bytes into the window.
    files.changeBytes(kSavePath, kHeaderEnd + 50, {0xEE});
    EXPECT_EQ(save.WriteSaveWindow().kind, Failure::Kind::ChangedOnDisk);
}

TEST_F(WriteBackTest, FileChangedSinceTheLoadIsNotOverwritten)
{
    struct Case {
        const char* what;
        void (*change)(FakeFileSystem&, const std::vector<std::uint8_t>&);
        Failure::Kind result;
    };
    // Every case but the last makes the disk differ from the load. The replacement with identical
    // bytes counts as a change because it is a different file. Writing the same bytes into the
    // same file in place does not count.
    const Case cases[] = {
        {"a byte of the window changed",
         [](FakeFileSystem& f, const std::vector<std::uint8_t>&) {
             f.changeBytes(kSavePath, kHeaderEnd + 9999, {0x01});
         },
         Failure::Kind::ChangedOnDisk},
        {"the window's first byte changed",
         [](FakeFileSystem& f, const std::vector<std::uint8_t>&) { f.changeBytes(kSavePath, kHeaderEnd, {0x77}); },
         Failure::Kind::ChangedOnDisk},
        {"file replaced by an identical one",
         [](FakeFileSystem& f, const std::vector<std::uint8_t>& o) { f.replaceFile(kSavePath, o); },
         Failure::Kind::ChangedOnDisk},
        {"file removed", [](FakeFileSystem& f, const std::vector<std::uint8_t>&) { f.removeFile(kSavePath); },
         Failure::Kind::ChangedOnDisk},
        {"file cut inside the window",
         [](FakeFileSystem& f, const std::vector<std::uint8_t>&) { f.resizeFile(kSavePath, kHeaderEnd + 5000); },
         Failure::Kind::ChangedOnDisk},
        // The whole file is compared, as the whole file is written.
        {"file grown",
         [](FakeFileSystem& f, const std::vector<std::uint8_t>& o) { f.resizeFile(kSavePath, o.size() + 100); },
         Failure::Kind::ChangedOnDisk},
        {"header byte changed",
         [](FakeFileSystem& f, const std::vector<std::uint8_t>&) { f.changeBytes(kSavePath, 100, {0x00}); },
         Failure::Kind::ChangedOnDisk},
        {"byte after the window changed",
         [](FakeFileSystem& f, const std::vector<std::uint8_t>& o) { f.changeBytes(kSavePath, o.size() - 1, {0x5A}); },
         Failure::Kind::ChangedOnDisk},
        {"same bytes written again",
         [](FakeFileSystem& f, const std::vector<std::uint8_t>& o) {
             f.changeBytes(kSavePath, kHeaderEnd, std::vector<std::uint8_t>(o.begin() + kHeaderEnd, o.end()));
         },
         Failure::Kind::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        files = FakeFileSystem();
        builder = SaveBuilder();
        loadAndEdit();
        c.change(files, original);
        // This snapshot is taken after the change, to show that a refused write leaves it
        // untouched.
        std::vector<std::uint8_t> before =
            files.exists(kSavePath) ? files.bytes(kSavePath) : std::vector<std::uint8_t>{};

        EXPECT_EQ(save.WriteSaveWindow().kind, c.result);
        EXPECT_EQ(save.bytes().windowLength(), kFullWindow);
        if (c.result == Failure::Kind::ChangedOnDisk) {
            // A refusal writes nothing at all, not even the backup.
            EXPECT_TRUE(files.writes().empty());
            if (files.exists(kSavePath)) {
                EXPECT_EQ(files.bytes(kSavePath), before);
            }
        }
    }
}

TEST_F(WriteBackTest, NothingOpenNothingWritten)
{
    // Nothing was loaded, so there is no file to write to.
    EXPECT_EQ(save.WriteSaveWindow().kind, Failure::Kind::CannotWriteFile);
    SaveBuilder b;
    b.add(rope());
    const std::vector<std::uint8_t> window = b.window();
    // A window with no file behind it still has nowhere to go.
    save.setWindow(window.data(), window.size());
    EXPECT_EQ(save.WriteSaveWindow().kind, Failure::Kind::CannotWriteFile);
    EXPECT_TRUE(files.writes().empty());
}

} // namespace
} // namespace vrok::test
