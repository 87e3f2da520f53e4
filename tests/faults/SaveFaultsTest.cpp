// A save file that is short, unreadable, read-only, or changed under the editor while it is loaded.

#include <signal.h>
#include <sys/resource.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <set>

#include "FaultsFixture.h"
#include "testkit/FakeFileSystem.h"
#include "testkit/TempFolder.h"

namespace vrok::test {
namespace {

namespace fs = std::filesystem;

const std::string kChangedOnDisk = "Save file was changed by another program; load it again";

std::string cannotWrite(const std::string& path)
{
    return "Cannot write file " + path + "\nThe save is unchanged and the edits are kept.";
}

// Rope x 3 at window offset 326 (96 bytes), then the sword at 422 (100 bytes), ending at 522.
SaveBuilder twoEntries()
{
    SaveBuilder save;
    save.name("Short").add(Entry::of(ItemCategory::MISC, 5, 3)).add(Entry::of(ItemCategory::WEAPON, 3));
    return save;
}
const std::vector<std::string> kTwoRows = {"Rope (5) x 3", "Rusty Sword (3)"};

struct ShortFileCase {
    const char* name;
    std::size_t size;
    std::string message;
    std::vector<std::string> rows;
};
void PrintTo(const ShortFileCase& c, std::ostream* os)
{
    *os << c.name;
}

class ShortFileTest : public RealFilesTest, public testing::WithParamInterface<ShortFileCase> {};

// However the file ends, the load says so or lists what is wholly there, and nothing is written.
TEST_P(ShortFileTest, LoadsWhatIsThereAndWritesNothing)
{
    const ShortFileCase& c = GetParam();
    const std::vector<std::uint8_t> file = SaveBuilder(twoEntries()).fileSize(c.size).build();
    writeSave(file);
    start();
    load();

    EXPECT_EQ(view.nameLabel, "Short");
    EXPECT_EQ(view.messages, c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
    EXPECT_EQ(view.inventory, c.rows);
    EXPECT_EQ(editor->saveGame().bytes().windowLength(), c.size > kHeaderEnd ? c.size - kHeaderEnd : 0);

    editor->Button2Click();
    editor->FormClose();
    EXPECT_EQ(readFile(savePath()), file);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, ShortFileTest,
    testing::Values(ShortFileCase{"BeforeTheWindow", kHeaderEnd - 1, "Cannot locate inventory data", {}},
                    ShortFileCase{"WhereTheWindowBegins", kHeaderEnd, "Cannot locate inventory data", {}},
                    ShortFileCase{"InsideTheMarker", kHeaderEnd + 202, "Cannot locate inventory data", {}},
                    ShortFileCase{"OnTheCountByte", kHeaderEnd + 273, "Cannot locate inventory data", {}},
                    ShortFileCase{"InsideTheFirstPattern", kHeaderEnd + 400, "Cannot locate inventory data", {}},
                    ShortFileCase{"InsideTheFirstEntry", kHeaderEnd + 421, "Inventory data corrupted", {}},
                    ShortFileCase{"InsideTheLastEntry", kHeaderEnd + 521, "Inventory data corrupted", {}},
                    ShortFileCase{"RightAfterTheLastEntry", kHeaderEnd + 522, "", kTwoRows},
                    ShortFileCase{"InsideTheWindowAfterTheEntries", kHeaderEnd + 600, "", kTwoRows}),
    [](const auto& info) { return std::string(info.param.name); });

// The write-back of a window that the file ends inside puts back exactly the bytes read: the file keeps its size.
TEST_F(RealFilesTest, SaveIntoAFileEndingInsideTheWindowKeepsItsSize)
{
    const std::vector<std::uint8_t> file = twoEntries().fileSize(kHeaderEnd + 600).build();
    writeSave(file);
    start();
    load();
    changeCount(0, "4");
    editor->Button2Click();

    EXPECT_TRUE(view.messages.empty());
    EXPECT_FALSE(editor->Modified());
    std::vector<std::uint8_t> expected = file;
    expected[kHeaderEnd + 326 + 3] = 4;
    EXPECT_EQ(readFile(savePath()), expected);
}

// A file size limit stops the system's write at a chosen byte, as a full disk does.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        ::sigaction(SIGXFSZ, &ignore, &m_signal);
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        m_set = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        ::sigaction(SIGXFSZ, &m_signal, nullptr);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool set() const { return m_set; }

private:
    rlimit m_saved{};
    struct sigaction m_signal {};
    bool m_set = false;
};

struct DiskFullCase {
    const char* name;
    std::size_t windowBytesThatFit;
};
void PrintTo(const DiskFullCase& c, std::ostream* os)
{
    *os << c.name;
}

class DiskFullTest : public RealFilesTest, public testing::WithParamInterface<DiskFullCase> {};

TEST_P(DiskFullTest, SaveIsReportedKeepsTheEditAndCanBeRetried)
{
    const std::vector<std::uint8_t> file = twoEntries().build();
    writeSave(file);
    start();
    load();
    changeCount(1, "6");
    editor->Button2Click(); // the backup is made while there is room
    ASSERT_EQ(readFile(savePath() + ".bak"), file);
    changeCount(1, "7");
    {
        const FileSizeLimit limit(kHeaderEnd + GetParam().windowBytesThatFit);
        ASSERT_TRUE(limit.set());
        editor->Button2Click();
    }
    EXPECT_EQ(view.messages, std::vector<std::string>{cannotWrite(savePath())});
    EXPECT_TRUE(editor->Modified());
    EXPECT_EQ(readFile(savePath()).size(), file.size());

    view.messages.clear();
    editor->Button2Click();
    EXPECT_TRUE(view.messages.empty());
    EXPECT_FALSE(editor->Modified());
    std::vector<std::uint8_t> expected = file;
    expected[kHeaderEnd + 422 + 3] = 7;
    EXPECT_EQ(readFile(savePath()), expected);
    EXPECT_EQ(readFile(savePath() + ".bak"), file);
}

INSTANTIATE_TEST_SUITE_P(Writes, DiskFullTest,
                         testing::Values(DiskFullCase{"NothingFits", 0}, DiskFullCase{"PartFits", 100},
                                         DiskFullCase{"AllButTheEditFits", 424}),
                         [](const auto& info) { return std::string(info.param.name); });

// The rope first and the sword last, twelve pills between them: two rows more than 600 bytes apart.
SaveBuilder rowsFarApart()
{
    SaveBuilder save;
    save.name("Far").add(Entry::of(ItemCategory::MISC, 5, 3));
    for (int i = 0; i < 12; ++i)
        save.add(Entry::of(ItemCategory::DRUG, 4, 1));
    save.add(Entry::of(ItemCategory::WEAPON, 3));
    return save;
}

class StoppedPartWayTest : public RealFilesTest, public testing::WithParamInterface<bool> {};

// The disk takes 600 bytes of the Save, then stops it (a file size limit gives the error a full disk gives): the
// save stays as it was, whole, and the edits wait. Then either a Save once the disk works writes both changes, or
// closing with "No" leaves the save as it was.
TEST_P(StoppedPartWayTest, LeavesTheSaveWhole)
{
    const bool retry = GetParam();
    const SaveBuilder builder = rowsFarApart();
    const std::vector<std::uint8_t> file = builder.build();
    writeSave(file);
    start();
    load();
    ASSERT_EQ(view.inventory.size(), 14u);
    changeCount(0, "4");
    editor->Button2Click(); // with room: the backup is made
    ASSERT_TRUE(view.messages.empty());
    const std::vector<std::uint8_t> saved = readFile(savePath());

    changeCount(0, "9");
    changeCount(13, "2");
    {
        const FileSizeLimit limit(kHeaderEnd + 600);
        ASSERT_TRUE(limit.set());
        editor->Button2Click();
    }
    EXPECT_EQ(view.messages, std::vector<std::string>{cannotWrite(savePath())});
    EXPECT_TRUE(editor->Modified());
    EXPECT_EQ(readFile(savePath()), saved);
    EXPECT_EQ(readFile(savePath() + ".bak"), file);
    EXPECT_EQ(view.inventory.front(), "Rope (5) x 9");
    EXPECT_EQ(view.inventory.back(), "Rusty Sword (3) x 2");
    EXPECT_EQ(namesIn(fs::path(savePath()).parent_path()),
              (std::set<std::string>{"save.dat", "save.dat.bak", "save.dat.written"}));

    view.messages.clear();
    if (!retry) {
        view.answers.push_back(false);
        EXPECT_TRUE(editor->FormClose());
        EXPECT_EQ(readFile(savePath()), saved);
        return;
    }
    editor->Button2Click();
    EXPECT_TRUE(view.messages.empty());
    EXPECT_FALSE(editor->Modified());
    const std::vector<int> at = builder.entryOffsets();
    std::vector<std::uint8_t> expected = file;
    expected[kHeaderEnd + static_cast<std::size_t>(at.front()) + 3] = 9;
    expected[kHeaderEnd + static_cast<std::size_t>(at.back()) + 3] = 2;
    EXPECT_EQ(readFile(savePath()), expected);
    EXPECT_EQ(readFile(savePath() + ".bak"), file);
}

INSTANTIATE_TEST_SUITE_P(Then, StoppedPartWayTest, testing::Values(true, false),
                         [](const auto& info) { return std::string(info.param ? "SaveAgain" : "CloseWithNo"); });

// What another program may do to the file while the editor holds it open with an edit not yet saved.
struct ChangedFileCase {
    const char* name;
    void (*change)(const std::string& path);
    bool fileAtPathAfterwards;
};
void PrintTo(const ChangedFileCase& c, std::ostream* os)
{
    *os << c.name;
}

void removeFile(const std::string& path)
{
    fs::remove(path);
}

void replaceFile(const std::string& path)
{
    writeFile(path + ".new", SaveBuilder(twoEntries()).name("Newer").build());
    fs::rename(path + ".new", path);
}

void rewriteInPlace(const std::string& path)
{
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(static_cast<std::streamoff>(kHeaderEnd + 20));
    file.put('\x7F');
}

void renameTheSlotFolder(const std::string& path)
{
    const fs::path folder = fs::path(path).parent_path();
    fs::rename(folder, folder.string() + ".old");
}

class ChangedFileTest : public RealFilesTest, public testing::WithParamInterface<ChangedFileCase> {};

TEST_P(ChangedFileTest, SaveRefusesAndWritesNothing)
{
    const ChangedFileCase& c = GetParam();
    writeSave(twoEntries().build());
    start();
    load();
    changeCount(0, "9");
    c.change(savePath());
    const std::optional<std::vector<std::uint8_t>> atPath =
        fs::exists(savePath()) ? std::optional(readFile(savePath())) : std::nullopt;

    editor->Button2Click();
    view.answers.push_back(true); // Yes at closing tries once more
    editor->FormClose();

    EXPECT_EQ(view.messages, std::vector<std::string>(2, kChangedOnDisk));
    EXPECT_TRUE(editor->Modified());
    EXPECT_EQ(fs::exists(savePath()), c.fileAtPathAfterwards); // never made anew
    if (atPath) {
        EXPECT_EQ(readFile(savePath()), *atPath);
    }
}

INSTANTIATE_TEST_SUITE_P(WhileLoaded, ChangedFileTest,
                         testing::Values(ChangedFileCase{"Removed", removeFile, false},
                                         ChangedFileCase{"Replaced", replaceFile, true},
                                         ChangedFileCase{"RewrittenInPlace", rewriteInPlace, true},
                                         ChangedFileCase{"SlotFolderRenamed", renameTheSlotFolder, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A read-only save file cannot be loaded, so nothing can be written into it.
struct ReadOnlyCase {
    const char* name;
    const char* makeReadOnly; // shell command, %s the path
    const char* undo;
};
void PrintTo(const ReadOnlyCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReadOnlyTest : public RealFilesTest, public testing::WithParamInterface<ReadOnlyCase> {};

std::string command(const char* format, const std::string& path)
{
    std::string text = format;
    text.replace(text.find("%s"), 2, "'" + path + "'");
    return text + " 2>/dev/null";
}

TEST_P(ReadOnlyTest, CannotBeOpened)
{
    const std::vector<std::uint8_t> file = twoEntries().build();
    writeSave(file);
    if (std::system(command(GetParam().makeReadOnly, savePath()).c_str()) != 0)
        GTEST_SKIP() << "this file system cannot make a file " << GetParam().name;
    struct Undo {
        std::string line;
        ~Undo() { [[maybe_unused]] int rc = std::system(line.c_str()); }
    } undo{command(GetParam().undo, savePath())};

    start();
    load();
    EXPECT_EQ(view.messages, std::vector<std::string>{"Cannot open file " + savePath()});
    EXPECT_EQ(view.nameLabel, "");
    EXPECT_TRUE(view.inventory.empty());
    EXPECT_FALSE(editor->saveGame().isOpen());
    EXPECT_EQ(readFile(savePath()), file);
}

// Root writes through missing write permission, so the editor's own check of the mode is what holds here;
// the immutable flag stops root too, where the file system has it (not on tmpfs or overlay).
INSTANTIATE_TEST_SUITE_P(Files, ReadOnlyTest,
                         testing::Values(ReadOnlyCase{"WithoutWritePermission", "chmod 0444 %s", "chmod 0644 %s"},
                                         ReadOnlyCase{"Immutable", "chattr +i %s", "chattr -i %s"}),
                         [](const auto& info) { return std::string(info.param.name); });

class BackupFaultsTest : public RealFilesTest {
protected:
    // After a Save whose backup could not be made: the save as it was, the edit kept, no copy left behind.
    // Once `allow` lets the backup be made, Save goes through.
    void expectRefusedThenMade(const std::vector<std::uint8_t>& file, const std::function<void()>& allow)
    {
        const fs::path folder = fs::path(savePath()).parent_path();
        EXPECT_EQ(view.messages, std::vector<std::string>{"Cannot write backup file " + savePath() + ".bak"});
        EXPECT_TRUE(editor->Modified());
        EXPECT_EQ(view.inventory.at(0), "Rope (5) x 4");
        EXPECT_EQ(readFile(savePath()), file);
        EXPECT_EQ(namesIn(folder), std::set<std::string>{"save.dat"});

        allow();
        view.messages.clear();
        editor->Button2Click();
        EXPECT_TRUE(view.messages.empty());
        EXPECT_FALSE(editor->Modified());
        EXPECT_EQ(readFile(savePath() + ".bak"), file);
        EXPECT_EQ(readFile(savePath())[kHeaderEnd + 326 + 3], 4);
        EXPECT_EQ(namesIn(folder), (std::set<std::string>{"save.dat", "save.dat.bak", "save.dat.written"}));
    }
};

TEST_F(BackupFaultsTest, BackupThatDoesNotFitWritesNothing)
{
    const std::vector<std::uint8_t> file = twoEntries().build();
    writeSave(file);
    start();
    load();
    changeCount(0, "4");
    {
        const FileSizeLimit limit(file.size() - 1);
        ASSERT_TRUE(limit.set());
        editor->Button2Click();
    }
    expectRefusedThenMade(file, [] {});
}

// A slot folder in which no file can be made.
struct LockedFolderCase {
    const char* name;
    const char* lock; // shell command, %s the folder
    const char* unlock;
};
void PrintTo(const LockedFolderCase& c, std::ostream* os)
{
    *os << c.name;
}

class LockedFolderTest : public BackupFaultsTest, public testing::WithParamInterface<LockedFolderCase> {};

TEST_P(LockedFolderTest, BackupIsRefusedAndNothingWritten)
{
    const std::vector<std::uint8_t> file = twoEntries().build();
    writeSave(file);
    const std::string folder = fs::path(savePath()).parent_path().string();
    if (std::system(command(GetParam().lock, folder).c_str()) != 0)
        GTEST_SKIP() << "this file system cannot make a folder " << GetParam().name;
    const std::string unlock = command(GetParam().unlock, folder);
    struct Undo {
        std::string line;
        ~Undo() { [[maybe_unused]] int rc = std::system(line.c_str()); }
    } undo{unlock};
    if (std::ofstream(folder + "/probe")) {
        fs::remove(folder + "/probe");
        GTEST_SKIP() << "files can still be made in a folder " << GetParam().name << " (root ignores it)";
    }

    start();
    load();
    changeCount(0, "4");
    editor->Button2Click();
    expectRefusedThenMade(file, [&] { [[maybe_unused]] int rc = std::system(unlock.c_str()); });
}

// Root writes into a folder without write permission; the immutable flag stops root too, where the file system
// has it (not on tmpfs or overlay).
INSTANTIATE_TEST_SUITE_P(Folders, LockedFolderTest,
                         testing::Values(LockedFolderCase{"WithoutWritePermission", "chmod 0555 %s", "chmod 0755 %s"},
                                         LockedFolderCase{"Immutable", "chattr +i %s", "chattr -i %s"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The slot folder on a small disk of its own (a tmpfs; mounting one needs root), so a Save meets a full disk.
class SmallDisk {
public:
    SmallDisk(const fs::path& folder, const std::string& size) : m_folder(folder.string())
    {
        m_mounted =
            std::system(("mount -t tmpfs -o size=" + size + " vrok-test '" + m_folder + "' 2>/dev/null").c_str()) == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted) {
            [[maybe_unused]] int rc = std::system(("umount '" + m_folder + "'").c_str());
        }
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return m_mounted; }
    bool resize(const std::string& size) const
    {
        return std::system(("mount -o remount,size=" + size + " '" + m_folder + "'").c_str()) == 0;
    }

private:
    std::string m_folder;
    bool m_mounted = false;
};

// 128 KiB hold the save (46 KB) and its backup, but not a new file of the save as well: the disk is full part-way
// through it ("no space"). The save stays whole; once there is room, Save writes both changes.
TEST_F(RealFilesTest, SaveOnAFullDiskLeavesTheSaveWhole)
{
    const fs::path folder = fs::path(savePath()).parent_path();
    fs::create_directories(folder);
    const SmallDisk disk(folder, "128k");
    if (!disk.mounted())
        GTEST_SKIP() << "no small tmpfs can be mounted here (it needs root)";
    const SaveBuilder builder = rowsFarApart();
    const std::vector<std::uint8_t> file = builder.build();
    writeSave(file);
    start();
    load();
    changeCount(0, "9");
    changeCount(13, "2");
    editor->Button2Click();

    EXPECT_EQ(view.messages, std::vector<std::string>{cannotWrite(savePath())});
    EXPECT_TRUE(editor->Modified());
    EXPECT_EQ(readFile(savePath()), file);
    EXPECT_EQ(readFile(savePath() + ".bak"), file);
    EXPECT_EQ(namesIn(folder), (std::set<std::string>{"save.dat", "save.dat.bak"}));

    ASSERT_TRUE(disk.resize("1m"));
    view.messages.clear();
    editor->Button2Click();
    EXPECT_TRUE(view.messages.empty());
    EXPECT_FALSE(editor->Modified());
    const std::vector<int> at = builder.entryOffsets();
    std::vector<std::uint8_t> expected = file;
    expected[kHeaderEnd + static_cast<std::size_t>(at.front()) + 3] = 9;
    expected[kHeaderEnd + static_cast<std::size_t>(at.back()) + 3] = 2;
    EXPECT_EQ(readFile(savePath()), expected);
    EXPECT_EQ(namesIn(folder), (std::set<std::string>{"save.dat", "save.dat.bak", "save.dat.written"}));
}

// Reads that fail: the name and the window hold what came before the failure.
struct ReadFaultCase {
    const char* name;
    bool failReads;
    std::optional<std::uint64_t> readsEndAt;
    std::string nameLabel;
    std::string message;
};
void PrintTo(const ReadFaultCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReadFaultTest : public testing::Test, public testing::WithParamInterface<ReadFaultCase> {};

TEST_P(ReadFaultTest, LoadReportsAndSaveWritesNothing)
{
    const ReadFaultCase& c = GetParam();
    const std::string path = "C:\\Games\\Fallout2\\data\\savegame\\slot01\\save.dat";
    FakeFileSystem files;
    files.addTextFile("C:\\Tools\\vrok2.inf", kFaultCatalog);
    files.addFile(path, SaveBuilder(twoEntries()).name("Vault City").build());
    files.faults.failReads = c.failReads;
    files.faults.readsEndAt = c.readsEndAt;
    FakeView view;
    Editor editor(view,
                  StartUpPlatform(files, AppPathsLookup("C:\\Games\\Fallout2", '\\'), "C:\\Tools\\vrok2.inf", '\\'));
    editor.FormCreate();
    view.pickSlot("01");
    editor.ComboBox1Change();
    editor.Button1Click();

    EXPECT_EQ(view.nameLabel, c.nameLabel);
    EXPECT_EQ(view.messages, std::vector<std::string>{c.message});
    EXPECT_TRUE(view.inventory.empty());
    editor.Button2Click();
    EXPECT_TRUE(files.writes().empty());
}

INSTANTIATE_TEST_SUITE_P(Reads, ReadFaultTest,
                         testing::Values(ReadFaultCase{"EveryReadFails", true, std::nullopt, "",
                                                       "Cannot locate inventory data"},
                                         ReadFaultCase{"FailsInsideTheName", false, kNameOffset + 5, "Vault",
                                                       "Cannot locate inventory data"},
                                         ReadFaultCase{"FailsInsideTheLastEntry", false, kHeaderEnd + 500, "Vault City",
                                                       "Inventory data corrupted"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The check before a write-back reads the file again; when that read fails nothing is written over it.
TEST(SaveReadFault, FailedCheckWritesNothingAndCanBeRetried)
{
    const std::string path = "C:\\Games\\Fallout2\\data\\savegame\\slot01\\save.dat";
    const std::vector<std::uint8_t> file = twoEntries().build();
    FakeFileSystem files;
    files.addTextFile("C:\\Tools\\vrok2.inf", kFaultCatalog);
    files.addFile(path, file);
    FakeView view;
    Editor editor(view,
                  StartUpPlatform(files, AppPathsLookup("C:\\Games\\Fallout2", '\\'), "C:\\Tools\\vrok2.inf", '\\'));
    editor.FormCreate();
    view.pickSlot("01");
    editor.ComboBox1Change();
    editor.Button1Click();
    view.inventorySelection = 0;
    editor.ListBox1Click();
    view.count = "8";
    editor.Button5Click();

    files.faults.failReads = true;
    editor.Button2Click();
    EXPECT_EQ(view.messages.size(), 1u);
    EXPECT_TRUE(editor.Modified());
    EXPECT_TRUE(files.writes().empty());
    EXPECT_EQ(files.bytes(path), file);

    files.faults = {};
    view.messages.clear();
    editor.Button2Click();
    EXPECT_TRUE(view.messages.empty());
    EXPECT_FALSE(editor.Modified());
    std::vector<std::uint8_t> expected = file;
    expected[kHeaderEnd + 326 + 3] = 8;
    EXPECT_EQ(files.bytes(path), expected);
}

} // namespace
} // namespace vrok::test
