// What a file system says is at a path, what a folder holds and a file's bytes mapped: on the disk and in memory
// by one table, then what only the disk has (pipes, devices, links).
#include "platform/FileSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "testkit/FileTrees.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vrok {
namespace {

using test::FileTree;
using test::TreeKind;

// The i/256 term raises each 256-byte block by one over the plain i*37 ramp, so a piece read 256
// bytes off its place shows up as a mismatch.
std::string bytesOf(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>((i * 37 + i / 256) & 0xFF);
    }
    return bytes;
}

// The names are sorted because list returns them in whatever order the folder yields them. A
// failed list is recorded as a test failure, but the names are still returned.
std::vector<std::string> sortedList(FileSystem& files, const std::string& folder)
{
    std::vector<std::string> names;
    EXPECT_TRUE(files.list(folder, names)) << folder;
    std::sort(names.begin(), names.end());
    return names;
}

// Every byte through readAt, in pieces that cross each other's ends, and the one piece when there is one.
std::string readAll(ByteSource& source)
{
    std::string bytes(static_cast<std::size_t>(source.size()), '\0');
    // 4093 is not a power of two, so piece ends fall across page and block boundaries. The last
    // piece is whatever is left: 200000 bytes give 48 pieces of 4093 and a final one of 3536.
    for (std::size_t at = 0; at < bytes.size(); at += 4093) {
        const std::size_t count = std::min<std::size_t>(4093, bytes.size() - at);
        EXPECT_TRUE(source.readAt(at, bytes.data() + at, count)) << at;
    }
    // When the source also exposes its bytes as one block, that block must agree with what readAt
    // returned.
    if (source.contiguous() != nullptr) {
        EXPECT_EQ(std::string(source.contiguous(), bytes.size()), bytes);
    }
    return bytes;
}

// As in the case-blind tests, each test gets a fresh tree of the kind under test.
class FileSystemLook : public testing::TestWithParam<TreeKind> {
protected:
    void SetUp() override { m_tree = test::MakeTree(GetParam()); }
    FileSystem& files() { return m_tree->files(); }
    std::unique_ptr<FileTree> m_tree;
};

TEST_P(FileSystemLook, StatusTellsAFileAndItsSizeAFolderAndNothing)
{
    m_tree->write("top/a.txt", "hello");
    m_tree->write("top/sub/empty.txt", "");
    struct Case {
        std::string path;
        FileKind kind;
        std::uint64_t size;
    };
    // A trailing separator still names the folder. A file used as a folder, a cut-short folder
    // name and the empty path all give None with size 0, so a caller can test the kind alone.
    const Case cases[] = {
        {m_tree->path("top/a.txt"), FileKind::PlainFile, 5},
        {m_tree->path("top/sub/empty.txt"), FileKind::PlainFile, 0},
        {m_tree->path("top/sub"), FileKind::Folder, 0},
        {m_tree->path("top") + kPathSeparator, FileKind::Folder, 0},
        {m_tree->path("top/none"), FileKind::None, 0},
        {m_tree->path("top/a.txt/x"), FileKind::None, 0},
        {m_tree->path("to"), FileKind::None, 0}, // a folder's name cut short is none
        {"", FileKind::None, 0},
    };
    for (const Case& c : cases) {
        const FileStatus status = files().status(c.path);
        EXPECT_EQ(status.kind, c.kind) << c.path;
        EXPECT_EQ(status.size, c.size) << c.path;
    }
}

TEST_P(FileSystemLook, ListGivesTheNamesAsTheyStandInTheFolder)
{
    m_tree->write("top/a.txt", "a");
    m_tree->write("top/\u010ce\u0161tina.TXT", "cz");
    m_tree->write("top/sub/b.txt", "b");
    m_tree->write("top/sub/deeper/c.txt", "c");
    m_tree->write("topmost/d.txt", "d");
    // Only direct children are listed, with deeper files left out. The sibling folder "topmost"
    // shows that "top" is not matched as a prefix.
    const std::vector<std::string> expected = {"a.txt", "sub", "\u010ce\u0161tina.TXT"};
    EXPECT_EQ(sortedList(files(), m_tree->path("top")), expected);
    EXPECT_EQ(sortedList(files(), m_tree->path("top") + kPathSeparator), expected);
    EXPECT_EQ(sortedList(files(), m_tree->path("top/sub")), (std::vector<std::string>{"b.txt", "deeper"}));

    // On a file, a missing path or the empty path, list returns false and also empties names, so
    // stale contents never pass for a result.
    for (const std::string& none : {m_tree->path("top/a.txt"), m_tree->path("top/none"), std::string()}) {
        std::vector<std::string> names = {"left over"};
        EXPECT_FALSE(files().list(none, names)) << none;
        EXPECT_TRUE(names.empty()) << none;
    }
}

TEST_P(FileSystemLook, MapGivesThePlainFilesBytesAndRefusesTheRest)
{
    const std::string bytes = bytesOf(200000);
    const std::string path = m_tree->write("top/archive.dat", bytes);
    std::unique_ptr<ByteSource> source = files().map(path);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->size(), bytes.size());
    EXPECT_NE(source->contiguous(), nullptr);
    EXPECT_EQ(readAll(*source), bytes);
    // readAt is all or nothing: a 4-byte read running one byte past the end fails instead of
    // returning 3 bytes. A zero-byte read is allowed exactly at the end but not one byte beyond
    // it.
    char piece[4] = {};
    EXPECT_TRUE(source->readAt(bytes.size() - 4, piece, 4));
    EXPECT_EQ(std::string(piece, 4), bytes.substr(bytes.size() - 4));
    EXPECT_FALSE(source->readAt(bytes.size() - 3, piece, 4));
    EXPECT_FALSE(source->readAt(bytes.size() + 1, piece, 0));
    EXPECT_TRUE(source->readAt(bytes.size(), piece, 0));

    // Folders, missing paths and the empty path all map to nullptr rather than to an empty source.
    for (const std::string& refused : {m_tree->path("top"), m_tree->path("top/none"), std::string()}) {
        EXPECT_EQ(files().map(refused), nullptr) << refused;
    }
}

TEST_P(FileSystemLook, AnEmptyFileMapsToNoBytes)
{
    // An empty file gives a source of size 0, not a failure: a zero-byte read at 0 succeeds and a
    // one-byte read fails.
    std::unique_ptr<ByteSource> source = files().map(m_tree->write("empty.dat", ""));
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->size(), 0u);
    char byte = 0;
    EXPECT_TRUE(source->readAt(0, &byte, 0));
    EXPECT_FALSE(source->readAt(0, &byte, 1));
}

INSTANTIATE_TEST_SUITE_P(Both, FileSystemLook, testing::Values(TreeKind::Disk, TreeKind::Memory),
                         [](const testing::TestParamInfo<TreeKind>& info) { return test::TreeKindName(info.param); });

// The mapped source holds the bytes it saw. Changing a byte, replacing the file with a longer one
// and removing it all leave the source at the same five bytes.
TEST(MemoryFileSystemMap, KeepsTheBytesTheFileHadWhenMapped)
{
    test::MemoryFileSystem files;
    files.addTextFile("game/master.dat", "first");
    std::unique_ptr<ByteSource> source = files.map("game/master.dat");
    ASSERT_NE(source, nullptr);
    files.changeBytes("game/master.dat", 0, {'F'});
    files.addTextFile("game/master.dat", "second, longer");
    EXPECT_EQ(files.status("game/master.dat").size, 14u);
    files.removeFile("game/master.dat");
    // With its only file gone, "game" is no longer a folder, because an in-memory folder exists
    // only through the files under it.
    EXPECT_EQ(files.status("game").kind, FileKind::None);
    ASSERT_EQ(source->size(), 5u);
    EXPECT_EQ(std::string(source->contiguous(), 5), "first");
}

// A folder in memory is any path a file's path runs through, up to either separator.
TEST(MemoryFileSystemFolders, RunUpToEitherSeparator)
{
    test::MemoryFileSystem files;
    // Both separators can appear in one path, so "C:\game\data/proto" is a folder that holds
    // proto, and "C:" lists "game".
    files.addTextFile("C:\\game\\data/proto\\x.pro", "x");
    files.addTextFile("/save/SLOT01/SAVE.DAT", "s");
    EXPECT_EQ(files.status("C:\\game").kind, FileKind::Folder);
    EXPECT_EQ(files.status("C:\\game\\data/proto").kind, FileKind::Folder);
    // "/" is a folder because a file's path runs through it.
    EXPECT_EQ(files.status("/").kind, FileKind::Folder);
    std::vector<std::string> names;
    EXPECT_TRUE(files.list("C:\\game\\data", names));
    EXPECT_EQ(names, std::vector<std::string>{"proto"});
    EXPECT_TRUE(files.list("/", names));
    EXPECT_EQ(names, std::vector<std::string>{"save"});
    EXPECT_TRUE(files.list("C:", names));
    EXPECT_EQ(names, std::vector<std::string>{"game"});
}

TEST(FileSystemLookOnDisk, AnEmptyFolderListsNoNames)
{
    // Only the disk can hold an empty folder; in memory a folder needs a file under it.
    test::TempFolder folder;
    std::filesystem::create_directories(test::fsPath(folder.path("empty")));
    std::vector<std::string> names = {"left over"};
    EXPECT_TRUE(NativeFileSystem().list(folder.path("empty"), names));
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(NativeFileSystem().status(folder.path("empty")).kind, FileKind::Folder);
}

TEST(FileSystemLookOnDisk, AFileHeldOpenForWritingStillMaps)
{
    test::TempFolder folder;
    const std::string path = folder.write("master.dat", "held");
    Failure failure;
    // openExisting opens the file for reading and writing, and map must still succeed while that
    // handle is open.
    std::unique_ptr<OpenFile> held = NativeFileSystem().openExisting(path, failure);
    ASSERT_NE(held, nullptr) << failure.subject;
    std::unique_ptr<ByteSource> source = NativeFileSystem().map(path);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(std::string(source->contiguous(), 4), "held");
}

#ifndef _WIN32

TEST(FileSystemLookOnDisk, APipeIsOtherAndRefusedWithoutWaiting)
{
    test::TempFolder folder;
    const std::string path = folder.path("master.dat");
    // Opening a FIFO for reading blocks until a writer opens it, so map must refuse it without
    // that wait. Listing the folder still shows its name.
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    EXPECT_EQ(NativeFileSystem().status(path).kind, FileKind::Other);
    EXPECT_EQ(NativeFileSystem().map(path), nullptr); // no writer ever comes: a wait would hang here
    EXPECT_EQ(sortedList(NativeFileSystem(), folder.path()), std::vector<std::string>{"master.dat"});
    // /dev/null is a character device: it counts as Other and cannot be mapped.
    EXPECT_EQ(NativeFileSystem().status("/dev/null").kind, FileKind::Other);
    EXPECT_EQ(NativeFileSystem().map("/dev/null"), nullptr);
}

TEST(FileSystemLookOnDisk, LinksAreFollowedToWhatTheyName)
{
    test::TempFolder folder;
    const std::string file = folder.write("real/patch000.dat", "patch");
    // status and map follow a link to its target. A dangling link counts as None, yet list still
    // names it, because list reports the folder's entries and not what they point to.
    ASSERT_EQ(::symlink(file.c_str(), folder.path("file-link").c_str()), 0);
    ASSERT_EQ(::symlink(folder.path("real").c_str(), folder.path("folder-link").c_str()), 0);
    ASSERT_EQ(::symlink(folder.path("nothing").c_str(), folder.path("dangling").c_str()), 0);

    const FileStatus linked = NativeFileSystem().status(folder.path("file-link"));
    EXPECT_EQ(linked.kind, FileKind::PlainFile);
    EXPECT_EQ(linked.size, 5u);
    std::unique_ptr<ByteSource> source = NativeFileSystem().map(folder.path("file-link"));
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(readAll(*source), "patch");

    EXPECT_EQ(NativeFileSystem().status(folder.path("folder-link")).kind, FileKind::Folder);
    EXPECT_EQ(sortedList(NativeFileSystem(), folder.path("folder-link")), std::vector<std::string>{"patch000.dat"});

    EXPECT_EQ(NativeFileSystem().status(folder.path("dangling")).kind, FileKind::None);
    EXPECT_EQ(NativeFileSystem().map(folder.path("dangling")), nullptr);
    EXPECT_EQ(sortedList(NativeFileSystem(), folder.path()),
              (std::vector<std::string>{"dangling", "file-link", "folder-link", "real"}));
}

#else

TEST(FileSystemLookOnDisk, ADeviceIsOtherAndRefused)
{
    // NUL is the Windows null device, so it is neither a file nor a folder, and it cannot be
    // mapped.
    EXPECT_EQ(NativeFileSystem().status("NUL").kind, FileKind::Other);
    EXPECT_EQ(NativeFileSystem().map("NUL"), nullptr);
}

TEST(FileSystemLookOnDisk, LongPathsAreSeenListedAndMapped)
{
    test::TempFolder folder;
    std::string relative;
    // Six folders of 50 characters each push the path past 300 characters, beyond the
    // 260-character MAX_PATH limit of classic Windows paths.
    for (int i = 0; i < 6; ++i) {
        relative += std::string(50, static_cast<char>('a' + i)) + "\\";
    }
    const std::string path = folder.write(relative + "master.dat", "deep");
    ASSERT_GT(path.size(), 300u);
    EXPECT_EQ(NativeFileSystem().status(path).kind, FileKind::PlainFile);
    EXPECT_EQ(NativeFileSystem().status(folder.path(relative)).kind, FileKind::Folder);
    EXPECT_EQ(sortedList(NativeFileSystem(), folder.path(relative)), std::vector<std::string>{"master.dat"});
    std::unique_ptr<ByteSource> source = NativeFileSystem().map(path);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(readAll(*source), "deep");
}

#endif

} // namespace
} // namespace vrok
