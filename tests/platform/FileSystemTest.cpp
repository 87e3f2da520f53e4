/*
 * Tests the native file system's handles on the disk: opening an existing file to read and write
 * in place, read-only opening, reading whole files, creating new files beside a target and
 * renaming them over it, the names those new files take, and a lock that holds off other writers.
 * Each test works in its own TempFolder and checks results through std::filesystem or a fresh
 * read, so behaviour is seen from outside the handle. The POSIX part adds case-blind lookup of
 * path parts, carrying the file mode over, files renamed away, pipes, and short writes under a
 * file size limit. The Windows part adds sharing modes and long paths.
 */
#include "platform/FileSystem.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "testkit/FailurePrinter.h"
#include "testkit/TempFolder.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vrok {
namespace {

using test::fsPath;
using test::TempFolder;

// Different seeds give different contents, so a test can tell an original from bytes written over
// it. 131 is odd, so every value occurs once within any 256 consecutive bytes.
std::string bytesOf(std::size_t size, unsigned seed)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>((i * 131 + seed) & 0xFF);
    }
    return bytes;
}

// readAt returns how many bytes it read, and the buffer is cut to that count, so a read past the
// end gives a shorter or empty string rather than zeros.
std::string readBack(OpenFile& file, std::uint64_t offset, std::size_t size)
{
    std::vector<std::uint8_t> buffer(size);
    buffer.resize(file.readAt(offset, buffer.data(), size));
    return std::string(buffer.begin(), buffer.end());
}

bool writeText(OpenFile& file, std::uint64_t offset, const std::string& text)
{
    return file.writeAt(offset, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

TEST(OpenExisting, MissingFileIsReportedAndNotCreated)
{
    TempFolder folder;
    // openExisting must not create the file or the missing folder: after both attempts the
    // temporary folder is still empty.
    for (const std::string relative : {"save.dat", "no-such-folder/save.dat"}) {
        const std::string path = folder.path(relative);
        Failure failure;
        EXPECT_EQ(NativeFileSystem().openExisting(path, failure), nullptr);
        EXPECT_EQ(failure, Failure(Failure::Kind::CannotOpenFile, path));
        EXPECT_FALSE(std::filesystem::exists(fsPath(path)));
    }
    EXPECT_TRUE(std::filesystem::is_empty(fsPath(folder.path())));
}

TEST(OpenExisting, RefusesWhatIsNoWritableFile)
{
    TempFolder folder;
    // openExisting needs write access, so a read-only file is refused just as a folder is, and
    // both give the same failure kind.
    const std::string readOnly = folder.write("readonly.dat", "x");
    std::filesystem::permissions(fsPath(readOnly), std::filesystem::perms::owner_read |
                                                       std::filesystem::perms::group_read |
                                                       std::filesystem::perms::others_read);
    std::filesystem::create_directories(fsPath(folder.path("slot01")));
    for (const std::string& path : {readOnly, folder.path("slot01")}) {
        Failure failure;
        EXPECT_EQ(NativeFileSystem().openExisting(path, failure), nullptr) << path;
        EXPECT_EQ(failure, Failure(Failure::Kind::CannotOpenFile, path));
    }
    std::filesystem::permissions(fsPath(readOnly), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
}

TEST(OpenExisting, ReadsAndWritesInPlace)
{
    TempFolder folder;
    const std::string original = bytesOf(40000, 7);
    const std::string path = folder.write("save.dat", original);
    Failure failure;
    auto file = NativeFileSystem().openExisting(path, failure);
    ASSERT_NE(file, nullptr) << failure;

    // The reads cover a range inside the file, one that crosses the end (only 4416 bytes come
    // back), and ranges at and past the end. ~0 - 4 with 16 bytes checks that an offset plus size
    // wrapping past 2^64 is not turned into a read near the start.
    EXPECT_EQ(readBack(*file, 61, 32), original.substr(61, 32));
    EXPECT_EQ(readBack(*file, 35584, 10000), original.substr(35584)); // the file ends inside
    EXPECT_EQ(readBack(*file, 40000, 16), "");                        // at the end
    EXPECT_EQ(readBack(*file, 1ull << 40, 16), "");                   // far beyond it
    EXPECT_EQ(readBack(*file, ~0ull - 4, 16), "");                    // beyond any offset

    // 4416 is exactly 40000 - 35584, so the write fills the tail to the end without growing the
    // file. reset closes the handle before the file is read back from the disk.
    const std::string window = bytesOf(4416, 99);
    ASSERT_TRUE(writeText(*file, 35584, window));
    file.reset();
    std::string expected = original;
    expected.replace(35584, window.size(), window);
    EXPECT_EQ(folder.read("save.dat"), expected);
}

TEST(OpenExisting, SharesTheFileWithOtherOpeners)
{
    TempFolder folder;
    const std::string path = folder.write("save.dat", "0123456789");
    Failure failure;
    // Two handles are open on one file at the same time, and a write through the first is read
    // back through the second at once.
    auto first = NativeFileSystem().openExisting(path, failure);
    auto second = NativeFileSystem().openExisting(path, failure);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr) << failure;
    ASSERT_TRUE(writeText(*first, 2, "ab"));
    EXPECT_EQ(readBack(*second, 0, 10), "01ab456789");
}

TEST(OpenExisting, TakesNonAsciiPaths)
{
    TempFolder folder;
    // The path is UTF-8 with non-ASCII characters in both the folder and the file name, and
    // isNamedBy must accept the same spelling that opened the file.
    const std::string path = folder.write("Hry \xc4\x9b\xc5\xa1\xc4\x8d/SAVE \xc5\xbd.dat", "data");
    Failure failure;
    auto file = NativeFileSystem().openExisting(path, failure);
    ASSERT_NE(file, nullptr) << failure;
    EXPECT_EQ(readBack(*file, 0, 4), "data");
    EXPECT_TRUE(file->isNamedBy(path));
}

TEST(IsNamedBy, TellsWhetherThePathStillNamesTheOpenFile)
{
    TempFolder folder;
    const std::string path = folder.write("save.dat", "one");
    // other.dat has the same contents, so the answer depends on which file the path names, not on
    // its bytes. A missing path gives false, not an error.
    const std::string other = folder.write("other.dat", "one");
    Failure failure;
    auto file = NativeFileSystem().openExisting(path, failure);
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->isNamedBy(path));
    EXPECT_FALSE(file->isNamedBy(other));
    EXPECT_FALSE(file->isNamedBy(folder.path("missing.dat")));
}

// A read-only look: any plain file, the read-only one included, read where asked and never written.
TEST(OpenForReading, ReadsWhereAskedAndWritesNothing)
{
    TempFolder folder;
    const std::string content = bytesOf(50000, 7);
    const std::string path = folder.write("save.dat", content);
    // The file is made read-only for its owner to show that openForReading needs no write access.
    // writeAt through it fails, and readWhole afterwards confirms that nothing changed.
    std::filesystem::permissions(fsPath(path), std::filesystem::perms::owner_read);
    Failure failure;
    auto file = NativeFileSystem().openForReading(path, failure);
    ASSERT_NE(file, nullptr) << failure;
    EXPECT_EQ(readBack(*file, 40000, 100), content.substr(40000, 100));
    EXPECT_EQ(readBack(*file, 49990, 100), content.substr(49990));
    EXPECT_FALSE(writeText(*file, 0, "changed"));
    EXPECT_TRUE(file->isNamedBy(path));
    file.reset();
    std::string bytes;
    ASSERT_TRUE(NativeFileSystem().readWhole(path, bytes, failure));
    EXPECT_EQ(bytes, content);
    std::filesystem::permissions(fsPath(path), std::filesystem::perms::owner_write, std::filesystem::perm_options::add);

    std::filesystem::create_directories(fsPath(folder.path("folder.dat")));
    // A missing file and a folder are refused with the same failure kind, and the missing file is
    // not created.
    for (const std::string& refused : {folder.path("none.dat"), folder.path("folder.dat")}) {
        EXPECT_EQ(NativeFileSystem().openForReading(refused, failure), nullptr);
        EXPECT_EQ(failure, Failure(Failure::Kind::CannotOpenFile, refused));
    }
    EXPECT_FALSE(std::filesystem::exists(fsPath(folder.path("none.dat"))));
}

TEST(ReadWhole, ReadsEveryByte)
{
    TempFolder folder;
    // The bytes after the NUL catch a read that stops at the first zero byte. bytes starts as
    // "stale" so the result must replace it and not add to it.
    const std::string content = bytesOf(200000, 3) + std::string("\0tail", 5);
    const std::string path = folder.write("vrok2.inf", content);
    std::string bytes = "stale";
    Failure failure;
    ASSERT_TRUE(NativeFileSystem().readWhole(path, bytes, failure)) << failure;
    EXPECT_EQ(bytes, content);
}

TEST(ReadWhole, ReportsWhatCannotBeOpened)
{
    TempFolder folder;
    std::filesystem::create_directories(fsPath(folder.path("folder.inf")));
    // A missing file and a folder both fail with CannotOpenFile and leave bytes empty, so no stale
    // contents pass for what was read.
    for (const std::string& path : {folder.path("vrok2.inf"), folder.path("folder.inf")}) {
        std::string bytes = "stale";
        Failure failure;
        EXPECT_FALSE(NativeFileSystem().readWhole(path, bytes, failure));
        EXPECT_EQ(failure, Failure(Failure::Kind::CannotOpenFile, path));
        EXPECT_EQ(bytes, "");
    }
    EXPECT_FALSE(std::filesystem::exists(fsPath(folder.path("vrok2.inf"))));
}

TEST(ReadAll, ReadsTheWholeOpenFileAsItIsNow)
{
    TempFolder folder;
    const std::string original = bytesOf(200000, 5);
    const std::string path = folder.write("save.dat", original);
    Failure failure;
    auto file = NativeFileSystem().openExisting(path, failure);
    ASSERT_NE(file, nullptr) << failure;
    // The 7 bytes written at 199990 sit inside the 200000-byte file, so the whole read must show
    // them at 199990 to 199996 and the original bytes from 199997 on. It must also replace the
    // three bytes bytes starts with.
    ASSERT_TRUE(writeText(*file, 199990, "written"));

    std::vector<std::uint8_t> bytes = {1, 2, 3};
    ASSERT_TRUE(file->readAll(bytes, 200000));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
              original.substr(0, 199990) + "written" + original.substr(199997));
    EXPECT_EQ(readBack(*file, 0, 4), original.substr(0, 4)); // reading it all moved nothing for readAt
}

TEST(Name, IsTheFileNameAsTheFolderSpellsIt)
{
    TempFolder folder;
    folder.write("SLOT01/SAVE.DAT", "upper");
    Failure failure;
    // The file is asked for in lower case and exists in upper case; name() must give the spelling
    // the folder holds.
    auto file = NativeFileSystem().openExisting(folder.path("SLOT01/save.dat"), failure);
    ASSERT_NE(file, nullptr) << failure;
    EXPECT_EQ(file->name(), "SAVE.DAT");
}

// The backup's way into place: a new file beside the old one, written, then renamed over it.
TEST(NewFile, RenamedOverTheOldFileReplacesIt)
{
    TempFolder folder;
    const std::string first = folder.path("SAVE.DAT.bak");
    // There are two rounds on one target: the first creates it from nothing, the second replaces
    // 70000 bytes with 15, so no old bytes may remain past the new end. Each round the folder
    // holds exactly one entry, so no temporary file is left behind.
    for (const std::string& content : {bytesOf(70000, 1), std::string("second, shorter")}) {
        auto file = NativeFileSystem().createBeside(first);
        ASSERT_NE(file, nullptr);
        ASSERT_TRUE(file->write(reinterpret_cast<const std::uint8_t*>(content.data()), content.size()));
        ASSERT_TRUE(file->renameOver(first));
        EXPECT_FALSE(file->renameOver(first)); // once only
        file.reset();
        EXPECT_EQ(folder.read("SAVE.DAT.bak"), content);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(fsPath(folder.path())), {}), 1);
    }
}

TEST(NewFile, ReadsBackWhatWasWritten)
{
    TempFolder folder;
    auto file = NativeFileSystem().createBeside(folder.path("SAVE.DAT"));
    ASSERT_NE(file, nullptr);
    const std::string content = bytesOf(70000, 3);
    // Two writes follow each other in the file. readAll returns the whole new file, and the "end"
    // written afterwards lands after everything already written.
    ASSERT_TRUE(file->write(reinterpret_cast<const std::uint8_t*>(content.data()), 1000));
    ASSERT_TRUE(file->write(reinterpret_cast<const std::uint8_t*>(content.data()) + 1000, content.size() - 1000));
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(file->readAll(bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), content);
    ASSERT_TRUE(file->write(reinterpret_cast<const std::uint8_t*>("end"), 3)); // reading moved nothing
    ASSERT_TRUE(file->renameOver(folder.path("SAVE.DAT")));
    EXPECT_EQ(folder.read("SAVE.DAT"), content + "end");
}

TEST(NewFile, LeavesNothingBehindUnlessRenamed)
{
    TempFolder folder;
    const std::string target = folder.write("SAVE.DAT.bak", "old");
    {
        // This new file is dropped without a rename, so it must vanish along with its handle.
        auto dropped = NativeFileSystem().createBeside(target);
        ASSERT_NE(dropped, nullptr);
        ASSERT_TRUE(dropped->write(reinterpret_cast<const std::uint8_t*>("new"), 3));
    }
    {
        auto misplaced = NativeFileSystem().createBeside(target);
        ASSERT_NE(misplaced, nullptr);
        // A rename into a missing folder fails, and that file too must leave nothing behind.
        EXPECT_FALSE(misplaced->renameOver(folder.path("missing/SAVE.DAT.bak")));
    }
    EXPECT_EQ(NativeFileSystem().createBeside(folder.path("missing/SAVE.DAT.bak")), nullptr);
    // After all three attempts only the original file remains, and it still holds "old".
    EXPECT_EQ(folder.read("SAVE.DAT.bak"), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(fsPath(folder.path())), {}), 1);
}

// The names a new file beside another gets, and only those, are told as its own: leftovers are removed by them.
TEST(NewFileName, TellsTheNamesOfNewFilesBesideAFile)
{
    // The number is taken modulo 1000000, so 1000007 gives 7.
    EXPECT_EQ(NewFileName("SAVE.DAT", 123456), "SAVE.DAT.123456.tmp");
    EXPECT_EQ(NewFileName("SAVE.DAT", 1000007), "SAVE.DAT.7.tmp");
    // A name is owned only if it is the target name exactly (case included), a dot, a number from
    // 0 to 999999 in decimal digits, and ".tmp". Seven digits, letters, extra suffixes, a changed
    // prefix or a missing dot make it someone else's file.
    const struct {
        const char* candidate;
        bool own;
    } cases[] = {
        {"SAVE.DAT.0.tmp", true},       {"SAVE.DAT.999999.tmp", true}, {"SAVE.DAT.1000000.tmp", false},
        {"SAVE.DAT..tmp", false},       {"SAVE.DAT.12a.tmp", false},   {"SAVE.DAT.12.tmp.bak", false},
        {"SAVE.DAT.bak.12.tmp", false}, {"save.dat.12.tmp", false},    {"SAVE.DAT", false},
        {"SAVE.DAT.tmp", false},        {"XSAVE.DAT.12.tmp", false},   {"SAVE.DAT12.tmp", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsNewFileName("SAVE.DAT", c.candidate), c.own) << c.candidate;
}

// A second writer waits while the first holds the lock, and has it once the first lets go.
TEST(LockWriters, ASecondWriterWaitsForTheFirst)
{
    TempFolder folder;
    const std::string path = folder.write("SAVE.DAT", "save");
    std::unique_ptr<WriteLock> first = NativeFileSystem().lockWriters(path);
    ASSERT_NE(first, nullptr);
    std::atomic<bool> letGo{false};
    // The holder sets letGo before it releases the lock, so if the second lockWriters returned
    // while the first lock was held, letGo would still be false. The 300 ms sleep lets the main
    // thread reach its call while the lock is taken.
    std::thread holder([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        letGo = true;
        first.reset();
    });
    const std::unique_ptr<WriteLock> second = NativeFileSystem().lockWriters(path);
    EXPECT_TRUE(letGo);
    EXPECT_NE(second, nullptr);
    holder.join();
}

#ifndef _WIN32

// The first writer renames its new file over the save before it lets go: the one waiting locks that new file, the
// one the path names, and so holds off the next.
TEST(LockWriters, TheLockIsOnTheFileThePathNamesOnceHad)
{
    TempFolder folder;
    const std::string path = folder.write("SAVE.DAT", "old");
    std::unique_ptr<WriteLock> first = NativeFileSystem().lockWriters(path);
    ASSERT_NE(first, nullptr);
    // The rename makes the path name a new file, so a lock kept on the old one would not hold off
    // a later writer. The waiter must lock the file the path names once it gets the lock.
    std::thread writer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        std::filesystem::rename(fsPath(folder.write("new.tmp", "new")), fsPath(path));
        first.reset();
    });
    const std::unique_ptr<WriteLock> second = NativeFileSystem().lockWriters(path);
    writer.join();
    ASSERT_NE(second, nullptr);
    // The path is opened afresh, and flock on it fails with EWOULDBLOCK while second lives, which
    // shows that the lock sits on the renamed-in file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_NE(::flock(fd, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(errno, EWOULDBLOCK);
    ::close(fd);
}

TEST(OpenExisting, FindsComponentsWhateverTheirCase)
{
    TempFolder folder;
    // Every folder and the file are spelled in upper case on disk and asked for in lower case.
    // isNamedBy accepts any spelling that resolves to the same file.
    folder.write("DATA/SAVEGAME/SLOT01/SAVE.DAT", "upper");
    const std::string asked = folder.path("data/savegame/slot01/save.dat");
    Failure failure;
    auto file = NativeFileSystem().openExisting(asked, failure);
    ASSERT_NE(file, nullptr) << failure;
    EXPECT_EQ(readBack(*file, 0, 5), "upper");
    EXPECT_EQ(file->name(), "SAVE.DAT");
    EXPECT_TRUE(file->isNamedBy(asked));
    EXPECT_TRUE(file->isNamedBy(folder.path("Data/SaveGame/Slot01/Save.Dat")));

    std::string bytes;
    // Doubled separators and "." parts are also resolved before the lookup by case.
    EXPECT_TRUE(NativeFileSystem().readWhole(folder.path("data//SAVEgame/./slot01/save.dat"), bytes, failure));
    EXPECT_EQ(bytes, "upper");

    // Any other name that exists as given is taken as given.
    folder.write("DATA/VROK2.INF", "upper");
    folder.write("DATA/vrok2.inf", "lower");
    file = NativeFileSystem().openExisting(folder.path("DATA/vrok2.inf"), failure);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(readBack(*file, 0, 5), "lower");

    // slot02 exists in no spelling, so the lookup fails with the path as asked.
    const std::string missing = folder.path("data/savegame/slot02/save.dat");
    EXPECT_EQ(NativeFileSystem().openExisting(missing, failure), nullptr);
    EXPECT_EQ(failure, Failure(Failure::Kind::CannotOpenFile, missing));
}

// As Wine finds a file for the game: each name as the game spells it first (its save folders and file in upper
// case), then in any case.
TEST(OpenExisting, TakesTheGamesOwnSpellingFirst)
{
    TempFolder folder;
    folder.write("data/SAVEGAME/SLOT01/SAVE.DAT", "upper");
    folder.write("data/savegame/slot01/save.dat", "lower"); // a copy beside it, as after copying saves around
    folder.write("data/SAVEGAME/SLOT02/save.dat", "mixed");
    folder.write("data/savegame/slot02/SAVE.DAT", "other");
    struct Case {
        const char* asked;
        const char* found;
    };
    // For slot01 the upper-case spelling wins even when asked in lower case. For slot02 the
    // upper-case folders are taken first; SAVE.DAT is not in them, so save.dat is taken as asked
    // ("mixed"), not the SAVE.DAT in the lower-case folders. "DATA" exists only as "data", so it
    // is found in any case.
    for (const Case& c :
         {Case{"data/savegame/slot01/save.dat", "upper"}, Case{"data/SaveGame/Slot01/Save.Dat", "upper"},
          Case{"data/savegame/slot02/save.dat", "mixed"}, Case{"DATA/savegame/slot01/save.dat", "upper"}}) {
        Failure failure;
        auto file = NativeFileSystem().openExisting(folder.path(c.asked), failure);
        ASSERT_NE(file, nullptr) << c.asked << ": " << failure;
        EXPECT_EQ(readBack(*file, 0, 5), c.found) << c.asked;
        EXPECT_TRUE(file->isNamedBy(folder.path(c.asked))) << c.asked;
    }
}

// Case is folded as Windows folds it, beyond ASCII: the registry may spell the game's folder in capitals.
TEST(OpenExisting, FoldsCaseBeyondAscii)
{
    TempFolder folder;
    folder.write("Hry/Fallout 2 \u010ce\u0161tina/data/savegame/slot01/save.dat", "czech");
    folder.write("\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac/save.dat", "greek");
    // Upper and lower forms of Czech letters with a caron and of Greek letters, including an
    // accented one, must match the names written.
    for (const char* asked : {"HRY/FALLOUT 2 \u010cE\u0160TINA/data/savegame/slot01/save.dat",
                              "hry/fallout 2 \u010de\u0161tina/DATA/SAVEGAME/SLOT01/SAVE.DAT",
                              "\u0395\u039b\u039b\u0397\u039d\u0399\u039a\u0386/save.dat"}) {
        Failure failure;
        auto file = NativeFileSystem().openExisting(folder.path(asked), failure);
        EXPECT_NE(file, nullptr) << asked << ": " << failure;
    }
    Failure failure;
    // Case folding changes only case, not accents, so "Cestina" without its diacritics does not
    // match.
    EXPECT_EQ(
        NativeFileSystem().openExisting(folder.path("Hry/Fallout 2 Cestina/data/savegame/slot01/save.dat"), failure),
        nullptr);
}

TEST(NewFile, FindsItsFolderWhateverItsCase)
{
    TempFolder folder;
    folder.write("DATA/SAVEGAME/SLOT01/SAVE.DAT", "save");
    const std::string backup = folder.path("data/savegame/slot01/SAVE.DAT.bak");
    auto file = NativeFileSystem().createBeside(backup);
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(file->write(reinterpret_cast<const std::uint8_t*>("copy"), 4));
    ASSERT_TRUE(file->renameOver(backup));
    EXPECT_EQ(folder.read("DATA/SAVEGAME/SLOT01/SAVE.DAT.bak"), "copy");
}

// The file renamed over keeps its mode: a save only its owner may read stays so.
TEST(NewFile, TakesTheModeOfTheFileItIsGiven)
{
    // The modes include 0606 and 0660, which differ from the usual defaults, so the replaced file
    // keeps the target's bits only through takeAccessOf and not by chance of the creation mode.
    for (const std::filesystem::perms mode : {std::filesystem::perms(0600), std::filesystem::perms(0644),
                                              std::filesystem::perms(0660), std::filesystem::perms(0606)}) {
        TempFolder folder;
        const std::string target = folder.write("SAVE.DAT", "old");
        std::filesystem::permissions(fsPath(target), mode);
        auto file = NativeFileSystem().createBeside(target);
        ASSERT_NE(file, nullptr);
        ASSERT_TRUE(file->write(reinterpret_cast<const std::uint8_t*>("new"), 3));
        ASSERT_TRUE(file->takeAccessOf(target));
        ASSERT_TRUE(file->renameOver(target));
        EXPECT_EQ(std::filesystem::status(fsPath(target)).permissions(), mode) << static_cast<int>(mode);
        EXPECT_EQ(folder.read("SAVE.DAT"), "new");
    }
}

TEST(IsNamedBy, FalseOnceAnotherFileTookTheName)
{
    TempFolder folder;
    const std::string path = folder.write("save.dat", "old");
    Failure failure;
    auto file = NativeFileSystem().openExisting(path, failure);
    ASSERT_NE(file, nullptr);
    // Renaming another file over the path leaves the handle on the old file: isNamedBy becomes
    // false, yet the handle still reads "old".
    std::filesystem::rename(fsPath(folder.write("save.tmp", "new")), fsPath(path));
    EXPECT_FALSE(file->isNamedBy(path));
    EXPECT_EQ(readBack(*file, 0, 3), "old");
}

TEST(OpenExisting, PipeInPlaceOfTheFileIsRefusedWithoutWaiting)
{
    TempFolder folder;
    const std::string path = folder.path("save.dat");
    // Opening a FIFO blocks until a writer comes, so openExisting and readWhole must refuse it
    // instead of waiting.
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    Failure failure;
    EXPECT_EQ(NativeFileSystem().openExisting(path, failure), nullptr);
    EXPECT_EQ(failure, Failure(Failure::Kind::CannotOpenFile, path));
    std::string bytes;
    EXPECT_FALSE(NativeFileSystem().readWhole(path, bytes, failure));
}

// A file size limit makes the system stop a write part way, the way a full disk does.
TEST(WriteAt, ShortWriteThenFailureIsReported)
{
    TempFolder folder;
    const std::string path = folder.write("save.dat", std::string(100, 'o'));
    Failure failure;
    auto file = NativeFileSystem().openExisting(path, failure);
    ASSERT_NE(file, nullptr);

    // With RLIMIT_FSIZE at 150, the 100-byte write at 90 would reach 190, so the system writes
    // only the 60 bytes up to 150 and then fails. SIGXFSZ is ignored so that the write returns an
    // error instead of killing the process.
    rlimit saved;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct sigaction ignore {};
    struct sigaction previous {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, &previous);
    rlimit limit = saved;
    limit.rlim_cur = 150;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    const bool crossing = writeText(*file, 90, std::string(100, 'n'));
    // This write lies inside the limit and succeeds. The limit and the handler are restored before
    // any check that could end the test, so other tests run without them.
    const bool inside = writeText(*file, 0, "in");
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::sigaction(SIGXFSZ, &previous, nullptr);

    EXPECT_FALSE(crossing);
    EXPECT_TRUE(inside);
    // The result is "in" at 0 and 1, the 88 original 'o' from 2 to 89, and 60 'n' from 90 to 149:
    // 150 bytes, the limit.
    EXPECT_EQ(folder.read("save.dat"), "in" + std::string(88, 'o') + std::string(60, 'n'));
}

#else

TEST(OpenExisting, FileHeldWithoutWriteSharingCannotBeOpened)
{
    TempFolder folder;
    const std::string path = folder.write("save.dat", "held");
    const std::filesystem::path native = fsPath(path);
    // The holder shares only reading, so openExisting, which asks for write access, is refused
    // until the handle is closed.
    HANDLE holder = CreateFileW(native.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    Failure failure;
    EXPECT_EQ(NativeFileSystem().openExisting(path, failure), nullptr);
    EXPECT_EQ(failure, Failure(Failure::Kind::CannotOpenFile, path));
    CloseHandle(holder);
    EXPECT_NE(NativeFileSystem().openExisting(path, failure), nullptr);
}

TEST(OpenExisting, LongPathsOpen)
{
    TempFolder folder;
    std::string relative;
    // Six folders of 50 characters each push the path past 300 characters, beyond MAX_PATH, and
    // isNamedBy must still recognise it.
    for (int i = 0; i < 6; ++i) {
        relative += std::string(50, static_cast<char>('a' + i)) + "\\";
    }
    const std::string path = folder.write(relative + "save.dat", "deep");
    ASSERT_GT(path.size(), 300u);
    Failure failure;
    auto file = NativeFileSystem().openExisting(path, failure);
    ASSERT_NE(file, nullptr) << failure;
    EXPECT_EQ(readBack(*file, 0, 4), "deep");
    EXPECT_TRUE(file->isNamedBy(path));
}

#endif

} // namespace
} // namespace vrok
