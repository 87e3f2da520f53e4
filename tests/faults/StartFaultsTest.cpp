// Start-up against an item info file that cannot be read and a Wine registry file that is broken.

#include <sys/stat.h>

#include "FaultsFixture.h"
#include "testkit/FakeFileSystem.h"
#include "testkit/FakeRegistry.h"
#include "testkit/ScopedEnv.h"

namespace vrok::test {
namespace {

namespace fs = std::filesystem;

// An empty catalog after a failed start-up must still give each of the kCategoryCount categories a
// non-null exchange list with no texts. ASSERT_NE ends only this helper, not the calling test.
void expectEmptyCatalogWithLists(const ItemCatalog& catalog)
{
    EXPECT_EQ(catalog.ItemCount(), 0);
    for (int c = 0; c < kCategoryCount; ++c) {
        const ExchangeList* list = catalog.exchangeList(static_cast<ItemCategory>(c));
        ASSERT_NE(list, nullptr) << "category " << c;
        EXPECT_TRUE(list->Texts.empty());
    }
}

struct UnreadableCatalogCase {
    const char* name;
    // Puts something other than a readable file at the given path.
    void (*make)(const std::string& path);
};
void PrintTo(const UnreadableCatalogCase& c, std::ostream* os)
{
    *os << c.name;
}

class UnreadableCatalogTest : public RealFilesTest, public testing::WithParamInterface<UnreadableCatalogCase> {};

// Neither a folder nor a pipe under the catalog's name makes start-up wait or fail in any other way.
TEST_P(UnreadableCatalogTest, IsReportedAndEndsTheProgram)
{
    // start(nullptr) keeps the catalog text from being written over what `make` created.
    GetParam().make(catalogPath());
    start(nullptr);
    EXPECT_EQ(view.messages, std::vector<std::string>{"Cannot open file " + catalogPath()});
    EXPECT_TRUE(view.terminateRequested);
    expectEmptyCatalogWithLists(editor->catalog());
}

// A dangling symlink fails to open just like a folder or a pipe does.
INSTANTIATE_TEST_SUITE_P(
    InPlaceOfTheFile, UnreadableCatalogTest,
    testing::Values(UnreadableCatalogCase{"Folder", [](const std::string& p) { fs::create_directory(p); }},
                    UnreadableCatalogCase{"Pipe", [](const std::string& p) { ::mkfifo(p.c_str(), 0644); }},
                    UnreadableCatalogCase{"DanglingLink",
                                          [](const std::string& p) { fs::create_symlink(p + ".gone", p); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UnreadableCatalog, ReadFailureAfterTheOpenIsReported)
{
    FakeFileSystem files;
    files.addTextFile("C:\\Tools\\vrok2.inf", kFaultCatalog);
    // The open succeeds and only the whole-file read fails, which gives "Cannot read" instead of
    // "Cannot open".
    files.faults.failReadWhole = true;
    FakeView view;
    Editor editor(view, StartUpPlatform(files, AppPathsLookup("C:\\Games", '\\'), "C:\\Tools\\vrok2.inf", '\\'));
    editor.FormCreate();
    EXPECT_EQ(view.messages, std::vector<std::string>{"Cannot read file C:\\Tools\\vrok2.inf"});
    EXPECT_TRUE(view.terminateRequested);
    expectEmptyCatalogWithLists(editor.catalog());
}

// The backslashes in the literal come out doubled in the file text, as the registry file format
// escapes them.
const std::string kKey =
    "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\App Paths\\\\fallout2.exe] 1797370283\n";
// A complete, well-formed file; the broken cases below are cut from it or derived from it.
const std::string kGood = "WINE REGISTRY Version 2\n\n" + kKey + "\"Path\"=\"C:\\\\Games\\\\Fallout2\"\n";

std::string utf16(const std::string& ascii)
{
    // A UTF-16 little-endian byte order mark, then each ASCII character followed by a zero byte.
    std::string out = "\xFF\xFE"; // as regedit exports
    for (char c : ascii) {
        out.push_back(c);
        out.push_back('\0');
    }
    return out;
}

std::string everyByte()
{
    std::string out;
    // Four rounds of 256 bytes; since 7 is odd, b * 7 + round takes each byte value once per
    // round.
    for (int round = 0; round < 4; ++round)
        for (int b = 0; b < 256; ++b)
            out.push_back(static_cast<char>(b * 7 + round));
    return out;
}

struct BrokenRegistryCase {
    const char* name;
    std::string text;
};
void PrintTo(const BrokenRegistryCase& c, std::ostream* os)
{
    *os << c.name;
}

class BrokenRegistryTest : public testing::TestWithParam<BrokenRegistryCase> {};

TEST_P(BrokenRegistryTest, GivesNoInstallPath)
{
    // Each case gets its own prefix folder, and WINEPREFIX points there only while `scope` lives.
    const TempDir prefix;
    writeTextFile(prefix / "system.reg", GetParam().text);
    const ScopedEnv scope("WINEPREFIX", prefix.path().string().c_str());
    EXPECT_EQ(NativeRegistryLookup('/')().gameFolder, "");
}

// Each cut ends the file before the key, the value or its closing quote is whole; a hex value
// continued with a trailing backslash ends with no next line.
INSTANTIATE_TEST_SUITE_P(
    Files, BrokenRegistryTest,
    testing::Values(BrokenRegistryCase{"Empty", ""},
                    BrokenRegistryCase{"CutInsideTheKey", kGood.substr(0, kGood.find("App Paths"))},
                    BrokenRegistryCase{"CutInsideTheValue", kGood.substr(0, kGood.find("Fallout2\""))},
                    BrokenRegistryCase{"CutAfterTheKey", kGood.substr(0, kGood.find("\"Path\""))},
                    BrokenRegistryCase{"CutInsideAContinuedHexValue",
                                       "WINE REGISTRY Version 2\n" + kKey + "\"Path\"=hex(2):43,00,3a,00,\\\n"},
                    BrokenRegistryCase{"Utf16", utf16(kGood)}, BrokenRegistryCase{"Binary", everyByte()}),
    [](const auto& info) { return std::string(info.param.name); });

// A registry file that is text only up to some point still gives the value written before that point.
TEST(BrokenRegistry, GarbageAfterTheValueKeepsIt)
{
    const TempDir prefix;
    writeTextFile(prefix / "system.reg", kGood + everyByte());
    const ScopedEnv scope("WINEPREFIX", prefix.path().string().c_str());
    // The C: path from the value is mapped to drive_c under the prefix.
    EXPECT_EQ(NativeRegistryLookup('/')().gameFolder, (prefix / "drive_c/Games/Fallout2").string());
}

} // namespace
} // namespace vrok::test
