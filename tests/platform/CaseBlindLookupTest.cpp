/*
 * Tests finding a path under a root when the case of each part may differ from how the folder
 * spells it, run once on a disk tree and once on an in-memory tree through the same FileSystem
 * interface. FindCaseBlind resolves a whole relative path, and FindNameIgnoringCase resolves one
 * name inside a folder. JoinPath is checked on its own.
 */
#include "platform/CaseBlindLookup.h"

#include <gtest/gtest.h>

#include <string>

#include "testkit/FileTrees.h"

namespace vrok {
namespace {

using test::FileTree;
using test::TreeKind;

// SetUp gives each test a fresh tree from MakeTree, so files written in one test never reach
// another.
class CaseBlindLookup : public testing::TestWithParam<TreeKind> {
protected:
    void SetUp() override { m_tree = test::MakeTree(GetParam()); }
    FileSystem& files() { return m_tree->files(); }
    std::unique_ptr<FileTree> m_tree;
};

TEST_P(CaseBlindLookup, FindsEachPartInAnyCase)
{
    const std::string order = m_tree->write("Game/MODS/Mods_Order.TXT", "x");
    const std::string czech = m_tree->write("Game/MODS/\u010cE\u0160TINA.DAT", "cz");
    const std::string root = m_tree->root();
    // A system that ignores case itself finds the name as asked for; either way it is the one file.
    const bool apart = m_tree->keepsNamesApartByCase();
    struct Case {
        std::string relative;
        std::string found;
    };
    // An empty result means nothing was found, and an empty relative path gives the root itself.
    // Backslashes, doubled separators and "." parts are accepted. A name that differs by a
    // diacritic ("cestina") is not a case variant, and a path that runs through a file finds
    // nothing.
    const Case cases[] = {
        {"Game/MODS/Mods_Order.TXT", order},
        {"game/mods/mods_order.txt", apart ? order : m_tree->path("game/mods/mods_order.txt")},
        {"GAME\\Mods\\MODS_ORDER.txt", apart ? order : m_tree->path("GAME/Mods/MODS_ORDER.txt")},
        {"./game//mods/./mods_order.txt", apart ? order : m_tree->path("game/mods/mods_order.txt")},
        {"game/mods/\u010de\u0161tina.dat", apart ? czech : m_tree->path("game/mods/\u010de\u0161tina.dat")},
        {"game/mods/cestina.dat", ""},
        {"game/mods_order.txt", ""},
        {"game/mods/mods_order.txt/x", ""},
        {"", root},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindCaseBlind(files(), root, c.relative), c.found) << c.relative;
    }
}

// Of names the same but for case the exact one, else the smallest in byte order, whatever order the folder lists
// them in.
TEST_P(CaseBlindLookup, TheExactNameElseTheSmallestOfTheSameNames)
{
    // The test needs four sibling folders that differ only in case, which a file system that
    // ignores case would merge into one.
    if (!m_tree->keepsNamesApartByCase()) {
        GTEST_SKIP() << "this file system keeps no two names apart by case";
    }
    for (const char* name : {"data", "Data", "DATA", "dATA"}) {
        m_tree->write(std::string("game/") + name + "/x", name);
    }
    const std::string game = m_tree->path("game");
    EXPECT_EQ(FindNameIgnoringCase(files(), game, "Data"), "Data");
    EXPECT_EQ(FindNameIgnoringCase(files(), game, "dATA"), "dATA");
    // "DaTa" matches none of them exactly, so the smallest in byte order wins: upper-case letters
    // sort before lower-case ones, which puts "DATA" before "Data", "dATA" and "data".
    EXPECT_EQ(FindNameIgnoringCase(files(), game, "DaTa"), "DATA");
    // The same rule holds for each part of a longer path: "daTA" resolves to DATA, then "X" to the
    // only file in it, x.
    EXPECT_EQ(FindCaseBlind(files(), game, "daTA/X"), m_tree->path("game/DATA/x"));
}

INSTANTIATE_TEST_SUITE_P(Both, CaseBlindLookup, testing::Values(TreeKind::Disk, TreeKind::Memory),
                         [](const testing::TestParamInfo<TreeKind>& info) { return test::TreeKindName(info.param); });

TEST(JoinPath, PutsOneSeparatorBetween)
{
    const std::string separator(1, kPathSeparator);
    EXPECT_EQ(JoinPath("game", "mods"), "game" + separator + "mods");
    // A base that already ends in either separator gets no second one, and an empty base gives the
    // name alone.
    EXPECT_EQ(JoinPath("game/", "mods"), "game/mods");
    EXPECT_EQ(JoinPath("game\\", "mods"), "game\\mods");
    EXPECT_EQ(JoinPath("", "mods"), "mods");
}

} // namespace
} // namespace vrok
