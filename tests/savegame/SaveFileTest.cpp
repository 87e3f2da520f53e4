// The save file: read whole once, checked whole before a write, replaced whole by a new file renamed over it.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <set>

#ifndef _WIN32
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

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

// The editor's own leftovers of a Save killed before its rename (its new files' names beside the save, the backup
// and the record) go at the next Load and the next Save; nothing else beside them does.
TEST_F(SaveFileTest, LeftoversOfAKilledSaveGoAtTheNextLoadAndSave)
{
    const std::string folder = "/games/f2/data/savegame/slot01/";
    const std::vector<std::string> leftovers = {kPath + ".tmp3", kBackup + ".tmp12", kRecord + ".tmp1"};
    const std::vector<std::string> others = {kPath + ".tmp", kPath + ".tmpx", kPath + ".old", folder + "SAVE2.DAT.tmp4",
                                             kBackup + ".tmp1.tmp2"};
    for (const std::string& path : leftovers)
        files.addFile(path, {1, 2, 3});
    for (const std::string& path : others)
        files.addFile(path, {4});
    open();
    for (const std::string& path : leftovers)
        EXPECT_FALSE(files.exists(path)) << path;
    for (const std::string& path : others)
        EXPECT_TRUE(files.exists(path)) << path;

    files.addFile(kPath + ".tmp9", {5});
    ASSERT_EQ(file.write(editedBytes()), Failure());
    EXPECT_FALSE(files.exists(kPath + ".tmp9"));
    EXPECT_EQ(strayFiles(), std::set<std::string>(others.begin(), others.end()));
}

// While another writer holds the save's lock, its new files may be in the making: a Load leaves them, and a Save
// waits for the lock and, not getting it, writes nothing.
TEST_F(SaveFileTest, ALockHeldByAnotherWriterStopsTheWriteAndTheClearing)
{
    files.addFile(kPath + ".tmp3", {1});
    files.faults.lockHeld = true;
    open();
    EXPECT_TRUE(files.exists(kPath + ".tmp3"));
    EXPECT_EQ(file.write(editedBytes()), Failure(Failure::Kind::CannotWriteFile, kPath));
    EXPECT_TRUE(files.writes().empty());
    EXPECT_EQ(files.bytes(kPath), loadedBytes());

    files.faults = {};
    EXPECT_EQ(file.write(editedBytes()), Failure());
    EXPECT_FALSE(files.isLocked(kPath)); // let go after the write
}

// Where the new file cannot take the save's access, nothing is written; refused at once when known beforehand.
TEST_F(SaveFileTest, AccessThatCannotBeKeptWritesNothing)
{
    open();
    files.faults.accessNotKept = true;
    EXPECT_EQ(file.write(editedBytes()), Failure(Failure::Kind::AccessNotKept, kPath));
    EXPECT_TRUE(files.writes().empty());
    EXPECT_FALSE(files.exists(kBackup));

    files.faults = {};
    files.faults.newFilesFor = kPath;
    files.faults.failTakeAccess = true;
    EXPECT_EQ(file.write(editedBytes()), Failure(Failure::Kind::CannotWriteFile, kPath));
    EXPECT_EQ(files.bytes(kPath), loadedBytes());
    EXPECT_EQ(files.bytes(kBackup), loadedBytes());
    EXPECT_TRUE(strayFiles().empty());
}

// The backup is the save as someone other than the editor last wrote it: the record beside it names the editor's
// own last write, in this process or another.
TEST_F(SaveFileTest, TheBackupIsReplacedOnlyWhenTheSaveIsNotTheEditorsOwnWrite)
{
    const std::vector<std::uint8_t> byTheGame = loadedBytes(41000);
    const struct {
        const char* what;
        std::function<void(FakeFileSystem&)> between; // after the first write, before the next load
        std::vector<std::uint8_t> backup;             // after the next load's write
    } cases[] = {
        {"nothing in between", [](FakeFileSystem&) {}, loadedBytes()},
        {"the game saved", [&](FakeFileSystem& f) { f.replaceFile(kPath, byTheGame); }, byTheGame},
        {"the record is gone", [](FakeFileSystem& f) { f.removeFile(kRecord); }, editedBytes()},
        {"the record is garbled", [](FakeFileSystem& f) { f.changeBytes(kRecord, 0, {'x'}); }, editedBytes()},
        {"the backup is gone", [](FakeFileSystem& f) { f.removeFile(kBackup); }, editedBytes()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        files = FakeFileSystem();
        open();
        ASSERT_EQ(file.write(editedBytes()), Failure());
        file.close();
        c.between(files);
        SaveFile next(files);
        Failure failure;
        ASSERT_TRUE(next.open(kPath, failure)) << failure;
        std::vector<std::uint8_t> bytes = next.bytes();
        bytes[7] ^= 0x10;
        ASSERT_EQ(next.write(bytes), Failure());
        EXPECT_EQ(files.bytes(kBackup), c.backup);
        EXPECT_EQ(files.bytes(kPath), bytes);
    }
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

// The editor's own leftovers beside the save go at the Load; other names stay, a folder of such a name too.
TEST(NativeSaveFile, RemovesOnlyItsOwnLeftovers)
{
    TempFolder folder;
    const std::string path = folder.write("slot01/SAVE.DAT", text(loadedBytes()));
    for (const char* name : {"SAVE.DAT.123456.tmp", "SAVE.DAT.7.tmp", "SAVE.DAT.bak.42.tmp", "SAVE.DAT.written.9.tmp"})
        folder.write(std::string("slot01/") + name, "left");
    const std::set<std::string> others = {"SAVE.DAT.1234567.tmp", "SAVE.DAT.x1.tmp",    "SAVE.DAT..tmp",
                                          "SAVE2.DAT.5.tmp",      "SAVE.DAT.5.tmp.txt", "save.dat.5.tmp"};
    for (const std::string& name : others)
        folder.write("slot01/" + name, "keep");
    fs::create_directory(fsPath(folder.path("slot01/SAVE.DAT.8.tmp")));
    SaveFile file(NativeFileSystem());
    Failure failure;
    ASSERT_TRUE(file.open(path, failure)) << failure;
    std::set<std::string> expected = others;
    expected.insert({"SAVE.DAT", "SAVE.DAT.8.tmp"});
    EXPECT_EQ(namesIn(fsPath(folder.path("slot01"))), expected);
}

std::string aclOf(const std::string& path)
{
    const std::string command = "getfacl --omit-header --absolute-names '" + path + "' 2>/dev/null";
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
            out += buffer;
        ::pclose(pipe);
    }
    return out;
}

// A save shared with another user by its ACL stays shared, and the group gains nothing: the new file, its backup
// and the record take the ACL as it is, mask and all.
TEST(NativeSaveFile, KeepsTheAccessAcl)
{
    TempFolder folder;
    const std::string path = folder.write("slot01/SAVE.DAT", text(loadedBytes()));
    fs::permissions(fsPath(path), fs::perms(0640));
    if (std::system(("setfacl -m u:41002:rw- '" + path + "' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "no setfacl (the package acl), or no ACLs on this file system";
    const std::string acl = aclOf(path);
    ASSERT_NE(acl.find("user:41002:rw-"), std::string::npos) << acl;
    SaveFile file(NativeFileSystem());
    Failure failure;
    ASSERT_TRUE(file.open(path, failure)) << failure;
    ASSERT_EQ(file.write(editedBytes()), Failure());
    EXPECT_EQ(aclOf(path), acl);
    EXPECT_EQ(aclOf(path + ".bak"), acl);
    EXPECT_EQ(aclOf(path + ".written"), acl);

    // And a save without one gets none, whatever the folder's default ACL gives a new file.
    ASSERT_EQ(
        std::system(("setfacl -b '" + path + "' && setfacl -d -m u:41003:rwx '" + folder.path("slot01") + "'").c_str()),
        0);
    const std::string plain = aclOf(path);
    ASSERT_TRUE(file.open(path, failure)) << failure;
    ASSERT_EQ(file.write(loadedBytes()), Failure());
    EXPECT_EQ(aclOf(path), plain);
    EXPECT_EQ(plain.find("41003"), std::string::npos) << plain;
}

struct Owner {
    uid_t uid;
    gid_t gid;
    fs::perms mode;
};

Owner ownerOf(const std::string& path)
{
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return {st.st_uid, st.st_gid, fs::perms(st.st_mode & 07777)};
}

bool operator==(const Owner& a, const Owner& b)
{
    return a.uid == b.uid && a.gid == b.gid && a.mode == b.mode;
}

void PrintTo(const Owner& o, std::ostream* os)
{
    *os << o.uid << ':' << o.gid << " mode " << std::oct << static_cast<int>(o.mode) << std::dec;
}

// Root's Save (a player who runs the editor with sudo) leaves the save, its backup and the record the player's.
TEST(NativeSaveFile, AsRootTheSaveAndItsBackupStayTheOwners)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root: only root can give a file another owner";
    TempFolder folder;
    const std::string path = folder.write("slot01/SAVE.DAT", text(loadedBytes()));
    const Owner player{1, 1, fs::perms(0640)}; // daemon:daemon, a user that is not root
    ASSERT_EQ(::chown(path.c_str(), player.uid, player.gid), 0);
    fs::permissions(fsPath(path), player.mode);
    SaveFile file(NativeFileSystem());
    Failure failure;
    ASSERT_TRUE(file.open(path, failure)) << failure;
    ASSERT_EQ(file.write(editedBytes()), Failure());
    EXPECT_EQ(ownerOf(path), player);
    EXPECT_EQ(ownerOf(path + ".bak"), player);
    EXPECT_EQ(ownerOf(path + ".written"), player);
}

// Another user saves: run in a child as `uid`, first group `gid`, the other groups `groups`; the write's failure
// kind as its exit code (99: the open failed, 100: the user could not be taken).
int saveAs(uid_t uid, gid_t gid, const std::vector<gid_t>& groups, const std::string& path)
{
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgroups(groups.size(), groups.data()) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
            ::_exit(100);
        SaveFile file(NativeFileSystem());
        Failure failure;
        if (!file.open(path, failure))
            ::_exit(99);
        ::_exit(static_cast<int>(file.write(editedBytes()).kind));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A save shared through its group and saved by another member keeps its group; its owner keeps reading and writing
// it through the group, or the Save is refused before anything is written. Never more access than before.
TEST(NativeSaveFile, SavedByAnotherUserKeepsWhoMayUseIt)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root: a save owned by another user is made and saved as that user in a child";
    constexpr uid_t kSaver = 41002;
    constexpr gid_t kDaemon = 1; // the group of the user daemon (uid 1), known to the system as its first group
    const struct {
        const char* what;
        Owner save;                // the save before
        std::vector<gid_t> groups; // the saver's other groups
        Failure::Kind result;
        Owner after;              // when written
        bool groupFolder = false; // the folder gives new files the save's group (set-group-id)
    } cases[] = {
        {"the owner is in the shared group",
         {1, kDaemon, fs::perms(0660)},
         {kDaemon},
         Failure::Kind::None,
         {kSaver, kDaemon, fs::perms(0660)}},
        {"the owner is not known to be in the group",
         {41001, kDaemon, fs::perms(0660)},
         {kDaemon},
         Failure::Kind::AccessNotKept,
         {}},
        {"the saver is not in the group", {1, kDaemon, fs::perms(0666)}, {}, Failure::Kind::AccessNotKept, {}},
        {"the saver's own save in another of its groups",
         {kSaver, 41003, fs::perms(0640)},
         {41003},
         Failure::Kind::None,
         {kSaver, 41003, fs::perms(0640)}},
        {"the folder gives the group to a saver outside it",
         {1, kDaemon, fs::perms(0666)},
         {},
         Failure::Kind::None,
         {kSaver, kDaemon, fs::perms(0666)},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const std::string path = folder.write("slot01/SAVE.DAT", text(loadedBytes()));
        fs::permissions(fsPath(folder.path()), fs::perms(0755));
        fs::permissions(fsPath(folder.path("slot01")), fs::perms(0777));
        if (c.groupFolder) {
            ASSERT_EQ(::chown(folder.path("slot01").c_str(), 0, c.save.gid), 0);
            fs::permissions(fsPath(folder.path("slot01")), fs::perms::set_gid, fs::perm_options::add);
        }
        ASSERT_EQ(::chown(path.c_str(), c.save.uid, c.save.gid), 0);
        fs::permissions(fsPath(path), c.save.mode);

        EXPECT_EQ(saveAs(kSaver, kSaver, c.groups, path), static_cast<int>(c.result));
        if (c.result == Failure::Kind::None) {
            EXPECT_EQ(folder.read("slot01/SAVE.DAT"), text(editedBytes()));
            EXPECT_EQ(ownerOf(path), c.after);
            EXPECT_EQ(ownerOf(path + ".bak"), c.after);
        } else {
            EXPECT_EQ(folder.read("slot01/SAVE.DAT"), text(loadedBytes()));
            EXPECT_EQ(ownerOf(path), c.save);
            EXPECT_EQ(namesIn(fsPath(folder.path("slot01"))), std::set<std::string>{"SAVE.DAT"});
        }
    }
}

#endif

} // namespace
} // namespace vrok::test
