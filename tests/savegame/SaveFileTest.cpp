// The save file: read whole once, checked whole before a write, replaced whole by a new file renamed over it.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <set>

#include "platform/FileSystem.h"
#include "savegame/SaveFile.h"
#include "testkit/FailurePrinter.h"
#include "testkit/FakeFileSystem.h"
#include "testkit/Fixtures.h"
#include "testkit/TempFolder.h"

namespace vrok::test {
namespace {

const std::string kPath = "/games/f2/data/savegame/slot01/SAVE.DAT";
const std::string kBackup = kPath + ".bak";
const std::string kRecord = kPath + ".written";

// 40,000 bytes of a pattern with no run of equal bytes, like a small real save.
std::vector<std::uint8_t> loadedBytes(std::size_t size = 40000)
{
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    return bytes;
}

// The loaded bytes with two changes far apart: near the start and near the end.
std::vector<std::uint8_t> editedBytes(std::vector<std::uint8_t> bytes = loadedBytes())
{
    bytes[100] ^= 0xFF;
    bytes[bytes.size() - 100] ^= 0xFF;
    return bytes;
}

class SaveFileTest : public testing::Test {
protected:
    void open(const std::vector<std::uint8_t>& bytes = loadedBytes())
    {
        files.addFile(kPath, bytes);
        Failure failure;
        ASSERT_TRUE(file.open(kPath, failure)) << failure;
    }

    // Every path but the save's, the backup's and the record's: new files left behind.
    std::set<std::string> strayFiles() const
    {
        std::set<std::string> stray;
        for (const std::string& path : files.paths())
            if (path != kPath && path != kBackup && path != kRecord)
                stray.insert(path);
        return stray;
    }

    FakeFileSystem files;
    SaveFile file{files};
};

TEST_F(SaveFileTest, ReadsTheWholeFileOnceAndBacksUpFromThatRead)
{
    open();
    EXPECT_EQ(file.bytes(), loadedBytes());
    EXPECT_TRUE(file.readWhole());
    EXPECT_EQ(files.readCount(), 1);

    ASSERT_EQ(file.write(editedBytes()), Failure());
    EXPECT_EQ(files.bytes(kBackup), loadedBytes());
    EXPECT_EQ(files.bytes(kPath), editedBytes());
    EXPECT_EQ(file.bytes(), editedBytes());
    // The check before the write and the read after the rename; none for the backup.
    EXPECT_EQ(files.readCount(), 3);
    // The backup, the save and the record, each whole into a new file; nothing written in place.
    ASSERT_EQ(files.writes().size(), 3u);
    EXPECT_EQ(files.writes()[0].path, kBackup);
    EXPECT_EQ(files.writes()[1].path, kPath);
    EXPECT_EQ(files.writes()[1].offset, 0u);
    EXPECT_EQ(files.writes()[1].size, loadedBytes().size());
    EXPECT_EQ(files.writes()[2].path, kRecord);
    EXPECT_TRUE(strayFiles().empty());
}

TEST_F(SaveFileTest, WritesAnySizeAndKeepsWorkingOnWhatItWrote)
{
    open();
    std::vector<std::uint8_t> longer = editedBytes();
    longer.insert(longer.begin() + 20000, 300, 0xAA);
    ASSERT_EQ(file.write(longer), Failure());
    EXPECT_EQ(files.bytes(kPath), longer);

    const std::vector<std::uint8_t> shorter(longer.begin(), longer.begin() + 38000);
    ASSERT_EQ(file.write(shorter), Failure());
    EXPECT_EQ(files.bytes(kPath), shorter);
    EXPECT_EQ(file.bytes(), shorter);
    EXPECT_EQ(files.bytes(kBackup), loadedBytes()); // made once, from the file as opened
    EXPECT_TRUE(strayFiles().empty());
}

// However the new file fails, the save stays byte for byte as it was, no new file is left, and the next write
// after the fault goes through.
struct ReplaceFaultCase {
    const char* name;
    std::function<void(FakeFileSystem::Faults&)> set;
};
void PrintTo(const ReplaceFaultCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReplaceFaultTest : public SaveFileTest, public testing::WithParamInterface<ReplaceFaultCase> {};

TEST_P(ReplaceFaultTest, LeavesTheOldFileWhole)
{
    open();
    files.faults.newFilesFor = kPath; // the backup is made
    GetParam().set(files.faults);
    EXPECT_EQ(file.write(editedBytes()).kind, Failure::Kind::CannotWriteFile);
    EXPECT_EQ(files.bytes(kPath), loadedBytes());
    EXPECT_EQ(file.bytes(), loadedBytes());
    EXPECT_EQ(files.bytes(kBackup), loadedBytes());
    EXPECT_TRUE(strayFiles().empty());

    files.faults = {};
    EXPECT_EQ(file.write(editedBytes()), Failure());
    EXPECT_EQ(files.bytes(kPath), editedBytes());
    EXPECT_EQ(files.bytes(kBackup), loadedBytes());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ReplaceFaultTest,
    testing::Values(ReplaceFaultCase{"CannotCreate", [](auto& f) { f.failCreate = true; }},
                    ReplaceFaultCase{"WriteFails", [](auto& f) { f.failNewWrites = true; }},
                    ReplaceFaultCase{"DiskFailsAfter600Bytes", [](auto& f) { f.newFileFailsAfter = 600; }},
                    ReplaceFaultCase{"DiskFailsBeforeTheLastByte", [](auto& f) { f.newFileFailsAfter = 39999; }},
                    ReplaceFaultCase{"FlushFails", [](auto& f) { f.failFlush = true; }},
                    ReplaceFaultCase{"ReadsBackOtherBytes", [](auto& f) { f.readBackDiffers = true; }},
                    ReplaceFaultCase{"RenameFails", [](auto& f) { f.failRename = true; }}),
    [](const auto& info) { return std::string(info.param.name); });

// The same faults on the backup: nothing is written beside the save.
TEST_F(SaveFileTest, FailedBackupWritesNothingToTheSave)
{
    for (const auto& set : std::vector<std::function<void(FakeFileSystem::Faults&)>>{
             [](auto& f) { f.failCreate = true; }, [](auto& f) { f.newFileFailsAfter = 600; },
             [](auto& f) { f.failFlush = true; }, [](auto& f) { f.failRename = true; }}) {
        files = FakeFileSystem();
        open();
        set(files.faults);
        EXPECT_EQ(file.write(editedBytes()).kind, Failure::Kind::CannotWriteBackup);
        EXPECT_EQ(files.bytes(kPath), loadedBytes());
        for (const FakeFileSystem::Write& write : files.writes())
            EXPECT_EQ(write.path, kBackup);
        EXPECT_TRUE(strayFiles().empty());
        EXPECT_FALSE(files.exists(kBackup));
    }
}

// Another program's change anywhere in the file, not only where the inventory lies, stops the write.
TEST_F(SaveFileTest, AChangeAnywhereInTheFileIsSeen)
{
    struct Case {
        const char* what;
        std::function<void(FakeFileSystem&)> change;
    };
    // The byte at `offset` given another value.
    const auto flip = [](std::uint64_t offset) {
        return [offset](FakeFileSystem& f) {
            f.changeBytes(kPath, offset, {static_cast<std::uint8_t>(~f.bytes(kPath)[offset])});
        };
    };
    const Case cases[] = {
        {"first byte", flip(0)},
        {"a header byte", flip(61)},
        {"last byte", flip(39999)},
        {"grown by a byte", [](FakeFileSystem& f) { f.resizeFile(kPath, 40001); }},
        {"cut by a byte", [](FakeFileSystem& f) { f.resizeFile(kPath, 39999); }},
        {"replaced by the same bytes", [](FakeFileSystem& f) { f.replaceFile(kPath, loadedBytes()); }},
        {"removed", [](FakeFileSystem& f) { f.removeFile(kPath); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        files = FakeFileSystem();
        open();
        c.change(files);
        const std::optional<std::vector<std::uint8_t>> before =
            files.exists(kPath) ? std::optional(files.bytes(kPath)) : std::nullopt;
        EXPECT_EQ(file.write(editedBytes()).kind, Failure::Kind::ChangedOnDisk);
        EXPECT_TRUE(files.writes().empty());
        EXPECT_FALSE(files.exists(kBackup));
        if (before) {
            EXPECT_EQ(files.bytes(kPath), *before);
        }
        EXPECT_EQ(file.bytes(), loadedBytes());
    }
}

TEST_F(SaveFileTest, AFileNotReadWholeIsNeverWritten)
{
    files.faults.readsEndAt = 30000;
    open();
    EXPECT_FALSE(file.readWhole());
    const std::vector<std::uint8_t> all = loadedBytes();
    EXPECT_EQ(file.bytes(), std::vector<std::uint8_t>(all.begin(), all.begin() + 30000));

    files.faults = {};
    EXPECT_EQ(file.write(editedBytes()).kind, Failure::Kind::CannotWriteFile);
    EXPECT_TRUE(files.writes().empty());
    EXPECT_EQ(files.bytes(kPath), loadedBytes());
}

TEST_F(SaveFileTest, AFailedCheckWritesNothing)
{
    open();
    files.faults.readsEndAt = 20000; // the check's read fails part-way
    EXPECT_EQ(file.write(editedBytes()).kind, Failure::Kind::CannotWriteFile);
    EXPECT_TRUE(files.writes().empty());
    files.faults = {};
    EXPECT_EQ(file.write(editedBytes()), Failure());
}

TEST_F(SaveFileTest, NothingOpenNothingWritten)
{
    EXPECT_EQ(file.write(editedBytes()).kind, Failure::Kind::CannotWriteFile);
    EXPECT_EQ(file.backupPath(), "");
    Failure failure;
    EXPECT_FALSE(file.open(kPath, failure));
    EXPECT_EQ(failure, Failure(Failure::Kind::CannotOpenFile, kPath));
    EXPECT_FALSE(file.isOpen());
    EXPECT_TRUE(files.writes().empty());
}

// On the system's own files.
namespace fs = std::filesystem;

std::string text(const std::vector<std::uint8_t>& bytes)
{
    return {bytes.begin(), bytes.end()};
}

TEST(NativeSaveFile, ReplacesTheSaveAndLeavesOnlyItAndTheBackup)
{
    TempFolder folder;
    const std::string path = folder.write("slot01/SAVE.DAT", text(loadedBytes()));
    SaveFile file(NativeFileSystem());
    Failure failure;
    ASSERT_TRUE(file.open(path, failure)) << failure;
    ASSERT_EQ(file.write(editedBytes()), Failure());
    ASSERT_EQ(file.write(loadedBytes(50000)), Failure()); // and again, through the file opened anew
    EXPECT_EQ(folder.read("slot01/SAVE.DAT"), text(loadedBytes(50000)));
    EXPECT_EQ(folder.read("slot01/SAVE.DAT.bak"), text(loadedBytes()));
    EXPECT_EQ(namesIn(fsPath(folder.path("slot01"))),
              (std::set<std::string>{"SAVE.DAT", "SAVE.DAT.bak", "SAVE.DAT.written"}));
}

#ifndef _WIN32

// The save keeps the mode it had, and its backup and the record take it: a save kept private stays so.
TEST(NativeSaveFile, KeepsTheFileMode)
{
    for (const fs::perms mode : {fs::perms(0600), fs::perms(0640), fs::perms(0664), fs::perms(0604)}) {
        SCOPED_TRACE(static_cast<int>(mode));
        TempFolder folder;
        const std::string path = folder.write("slot01/SAVE.DAT", text(loadedBytes()));
        fs::permissions(fsPath(path), mode);
        SaveFile file(NativeFileSystem());
        Failure failure;
        ASSERT_TRUE(file.open(path, failure)) << failure;
        ASSERT_EQ(file.write(editedBytes()), Failure());
        EXPECT_EQ(fs::status(fsPath(path)).permissions(), mode);
        EXPECT_EQ(fs::status(fsPath(path + ".bak")).permissions(), mode);
        EXPECT_EQ(fs::status(fsPath(path + ".written")).permissions(), mode);
        ASSERT_EQ(file.write(loadedBytes()), Failure());
        EXPECT_EQ(fs::status(fsPath(path)).permissions(), mode);
    }
}

// Asked for as save.dat, the game's SAVE.DAT is replaced, not joined by a second file.
TEST(NativeSaveFile, ReplacesTheFileAsTheFolderSpellsIt)
{
    TempFolder folder;
    folder.write("SLOT01/SAVE.DAT", text(loadedBytes()));
    SaveFile file(NativeFileSystem());
    Failure failure;
    ASSERT_TRUE(file.open(folder.path("slot01/save.dat"), failure)) << failure;
    ASSERT_EQ(file.write(editedBytes()), Failure());
    EXPECT_EQ(namesIn(fsPath(folder.path("SLOT01"))),
              (std::set<std::string>{"SAVE.DAT", "SAVE.DAT.bak", "SAVE.DAT.written"}));
    EXPECT_EQ(folder.read("SLOT01/SAVE.DAT"), text(editedBytes()));
}

// The game writes the slot anew while the file is open: seen also after the editor's own rename.
TEST(NativeSaveFile, SeesAFileRenamedOverItAfterItsOwnWrite)
{
    TempFolder folder;
    const std::string path = folder.write("slot01/SAVE.DAT", text(loadedBytes()));
    SaveFile file(NativeFileSystem());
    Failure failure;
    ASSERT_TRUE(file.open(path, failure)) << failure;
    ASSERT_EQ(file.write(editedBytes()), Failure());
    fs::rename(fsPath(folder.write("slot01/game.tmp", text(editedBytes()))), fsPath(path));
    EXPECT_EQ(file.write(loadedBytes()).kind, Failure::Kind::ChangedOnDisk);
    EXPECT_EQ(folder.read("slot01/SAVE.DAT"), text(editedBytes()));
}

#endif

} // namespace
} // namespace vrok::test
