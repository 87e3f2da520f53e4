/*
 * Checks LoadItemCatalog over a FakeFileSystem: the file at kPath is read whole, and the catalog
 * is built from what the read gave, together with the read's failure. A missing file reports
 * CannotOpenFile and gives no items. A read that fails partway keeps the complete lines before the
 * failure.
 */
#include "app/LoadItemCatalog.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "testkit/FailurePrinter.h"
#include "testkit/FakeFileSystem.h"

namespace vrok::test {
namespace {

constexpr const char* kPath = "/opt/vrok/vrok2.inf";
const std::string kThreeLines = "ARMOR \"Coat\" 0 0\r\nKEY \"Key\" 0 0\r\nWEAPON \"Sling\" 7 39\r\n";

// The file at the path is read, and what the read gave is handed to the catalog with the read's failure.
struct LoaderCase {
    const char* name;
    bool present;
    // How many bytes the fake read hands over before it fails; unset means the read succeeds.
    std::optional<std::size_t> failAfter;
    // The failure the fake read reports; the row with Failure{} shows one without a kind reported
    // as CannotOpenFile for the path.
    std::optional<Failure> readFailure;
    Failure expected;
    int expectedCount;
};

void PrintTo(const LoaderCase& c, std::ostream* os)
{
    *os << c.name;
}

const LoaderCase kLoaderCases[] = {
    {"Read", true, std::nullopt, std::nullopt, {}, 3},
    {"Missing", false, std::nullopt, std::nullopt, {Failure::Kind::CannotOpenFile, kPath}, 0},
    {"FailsAfterTwoLines", true, kThreeLines.find("WEAPON"), std::nullopt, {Failure::Kind::CannotReadFile, kPath}, 2},
    {"FailureWithoutAKind", true, 0, Failure{}, {Failure::Kind::CannotOpenFile, kPath}, 0},
};

class LoadItemCatalogCase : public testing::TestWithParam<LoaderCase> {};

TEST_P(LoadItemCatalogCase, ReadsThePathAndReports)
{
    const LoaderCase& c = GetParam();
    FakeFileSystem files;
    if (c.present)
        files.addTextFile(kPath, kThreeLines);
    if (c.failAfter) {
        files.faults.failReadWhole = true;
        files.faults.readWholeKeeps = *c.failAfter;
        files.faults.readWholeFailure = c.readFailure;
    }
    ItemCatalog catalog;
    EXPECT_EQ(LoadItemCatalog(kPath, files, catalog), c.expected);
    EXPECT_EQ(catalog.ItemCount(), c.expectedCount);
    ASSERT_NE(catalog.exchangeList(ItemCategory::KEY), nullptr);
    // KEY is the second line, so its list holds one number once two items are read.
    EXPECT_EQ(catalog.exchangeList(ItemCategory::KEY)->ItemNumbers.size(), c.expectedCount >= 2 ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, LoadItemCatalogCase, testing::ValuesIn(kLoaderCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vrok::test
