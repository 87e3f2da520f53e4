/*
 * Checks that LoadItemCatalog reads its file through the FileSystem it is given and returns the
 * failure message, or an empty string on success. On a read failure it must keep the items of each
 * whole line read; on a parse error it must return a message naming the line, with no items and no
 * exchange lists. A fake file system hands back a prefix of fixed content, records the path it was
 * asked for, and lets a table of cases drive one parameterised test.
 */
#include "catalog/ItemCatalog.h"
#include "platform/FileSystem.h"

#include "CaseName.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace vrok {
namespace {

constexpr const char* kPath = "/opt/vrok/vrok2.inf";

// A file system holding one file whose reading can fail after a given number of bytes.
class FakeFileSystem : public FileSystem {
public:
    FakeFileSystem(std::string content, std::optional<std::size_t> failAfter, std::string failMessage)
        : m_content(std::move(content)), m_failAfter(failAfter), m_failMessage(std::move(failMessage))
    {}

    // Every open fails, so the successful "read" case can pass only through readWhole.
    std::unique_ptr<OpenFile> openExisting(const std::string& path, std::string& message) override
    {
        message = "Cannot open file " + path;
        return nullptr;
    }

    // With no failAfter the whole content comes back; otherwise only the first failAfter bytes
    // come back, with the failure message and false, e.g. failAfter 33 returns the first two lines
    // of kThreeLines.
    bool readWhole(const std::string& path, std::string& bytes, std::string& message) override
    {
        readPath = path;
        if (!m_failAfter) {
            bytes = m_content;
            return true;
        }
        bytes = m_content.substr(0, *m_failAfter);
        message = m_failMessage;
        return false;
    }

    std::unique_ptr<NewFile> createBeside(const std::string&) override { return nullptr; }

    std::string readPath;

private:
    std::string m_content;
    std::optional<std::size_t> m_failAfter;
    std::string m_failMessage;
};

// Three CR LF lines: ARMOR is 18 bytes, KEY 15 and WEAPON 21, 54 in all.
const std::string kThreeLines = "ARMOR \"Coat\" 0 0\r\nKEY \"Key\" 0 0\r\nWEAPON \"Sling\" 7 39\r\n";
// Offset where the third line starts: 18 + 15 = 33.
const std::size_t kTwoLinesLength = kThreeLines.find("WEAPON");

// One row: the bytes read, where the read stops (none for a full read), the file system's message,
// the message LoadItemCatalog must return, the items kept, and whether exchange lists exist.
struct LoadCase {
    const char* label;
    std::string content;
    std::optional<std::size_t> failAfter;
    std::string failMessage;
    std::string expectedMessage;
    int expectedCount;
    bool listsBuilt;
};

// Lets gtest print a case by its label alone in failure output.
void PrintTo(const LoadCase& c, std::ostream* os)
{
    *os << c.label;
}

// Stopping at 33 bytes keeps two lines. At 51 the last line stops at "7 3" and must be dropped. At
// 32 the KEY line ends on its CR and still counts. Zero bytes stands for a file that could not be
// opened, and an empty failure message is replaced by the open message for the path. A read error
// outranks the parse error in the bytes read, keeping no item but still building the lists. A full
// parse error (CLOTH is no category) keeps neither items nor lists.
const LoadCase kLoadCases[] = {
    {"read", kThreeLines, std::nullopt, "", "", 3, true},
    {"cannot open", kThreeLines, 0, "Cannot open file /opt/vrok/vrok2.inf", "Cannot open file /opt/vrok/vrok2.inf", 0,
     true},
    {"fails after two lines", kThreeLines, kTwoLinesLength, "Read error", "Read error", 2, true},
    // "WEAPON \"Sling\" 7 3" would pass as an item with a wrong number.
    {"fails inside a line", kThreeLines, kThreeLines.size() - 3, "Read error", "Read error", 2, true},
    {"fails between CR and LF", kThreeLines, kTwoLinesLength - 1, "Read error", "Read error", 2, true},
    {"read lines hold a parse error", "ARMOR \"\" 0 0\r\nKEY \"Key\" 0 0\r\n", 20, "Read error", "Read error", 0, true},
    {"failure without a message", kThreeLines, 0, "", "Cannot open file /opt/vrok/vrok2.inf", 0, true},
    {"parse error", "ARMOR \"Coat\" 0 0\r\nCLOTH \"Shirt\" 0 0\r\n", std::nullopt, "",
     "Item info file parse error on line #2", 0, false},
};

class LoadItemCatalogCase : public testing::TestWithParam<LoadCase> {};

TEST_P(LoadItemCatalogCase, ReportsAndKeepsWhatWasRead)
{
    const LoadCase& c = GetParam();
    FakeFileSystem files(c.content, c.failAfter, c.failMessage);
    ItemCatalog catalog;
    // The message is the only result value; an empty string means the load succeeded.
    EXPECT_EQ(LoadItemCatalog(kPath, files, catalog), c.expectedMessage);
    // The path must reach readWhole unchanged, whether or not the read fails.
    EXPECT_EQ(files.readPath, kPath);
    EXPECT_EQ(catalog.ItemCount, c.expectedCount);
    const ExchangeList* keys = catalog.exchangeList(ItemCategory::KEY);
    // ASSERT stops here when the lists' presence differs from the case, so the lists below are
    // read only when they were built; the WEAPON list is taken to exist whenever the KEY list
    // does.
    ASSERT_EQ(keys != nullptr, c.listsBuilt);
    if (keys != nullptr) {
        // KEY is the second line and WEAPON the third, so each list holds its one item only when
        // at least that many lines were kept.
        EXPECT_EQ(keys->ItemNumbers.size(), c.expectedCount >= 2 ? 1u : 0u);
        EXPECT_EQ(catalog.exchangeList(ItemCategory::WEAPON)->ItemNumbers.size(), c.expectedCount >= 3 ? 1u : 0u);
    }
}

// Each case's test name comes from caseName applied to its label.
INSTANTIATE_TEST_SUITE_P(Reads, LoadItemCatalogCase, testing::ValuesIn(kLoadCases),
                         [](const testing::TestParamInfo<LoadCase>& info) { return caseName(info.param.label); });

TEST(LoadItemCatalog, ParseErrorOnLine12NamesTheLine)
{
    std::string text;
    for (int k = 1; k <= 11; ++k) {
        text += "DRUG \"Pill " + std::to_string(k) + "\" 0 0\r\n";
    }
    text += "DRUG \"Pill 12\" 0\r\nDRUG \"Pill 13\" 0 0\r\n";
    FakeFileSystem files(text, std::nullopt, "");
    ItemCatalog catalog;
    EXPECT_EQ(LoadItemCatalog(kPath, files, catalog), "Item info file parse error on line #12");
    EXPECT_EQ(catalog.ItemCount, 0);
    // A parse error anywhere leaves no item and no list of any line, the ones before it included.
    EXPECT_EQ(catalog.exchangeList(ItemCategory::DRUG), nullptr);
}

} // namespace
} // namespace vrok
