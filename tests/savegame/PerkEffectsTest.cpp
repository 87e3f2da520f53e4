#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "savegame/PerkEffects.h"
#include "testkit/Fixtures.h"

namespace vrok::test {
namespace {

// The table in the program is made by tools/make-perk-effects from the shared perk facts; it must still say what
// they say, row for row.
TEST(PerkEffects, TheTableMatchesThePerkFacts)
{
    if (!hasSharedData())
        GTEST_SKIP() << "no item facts at " << sharedDir();
    std::ifstream in(sharedDir() / "items" / "perk-effects.tsv");
    ASSERT_TRUE(in);
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(line, "perk\tmax_rank\tstat\tstat_modifier\tst\tpe\ten\tch\tin\tag\tlu");
    std::size_t rows = 0;
    while (std::getline(in, line)) {
        if (line.empty())
            continue;
        std::istringstream fields(line);
        PerkEffect want;
        fields >> want.perk >> want.maxRank >> want.stat >> want.statModifier;
        for (std::int32_t& value : want.primary)
            fields >> value;
        ASSERT_TRUE(fields) << line;
        SCOPED_TRACE(line);
        const PerkEffect* got = FindPerkEffect(want.perk);
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(got->maxRank, want.maxRank);
        EXPECT_EQ(got->stat, want.stat);
        EXPECT_EQ(got->statModifier, want.statModifier);
        EXPECT_EQ(got->primary, want.primary);
        ++rows;
    }
    EXPECT_EQ(PerkEffects().size(), rows);
}

// The armor perks that reach a primary stat are the ones whose armor the editor leaves to the game.
TEST(PerkEffects, PowerArmorsAndArmorCharismaReachPrimaryStats)
{
    for (const std::int32_t perk : {62, 68, 69, 72})
        EXPECT_TRUE(ChangesPrimaryStats(*FindPerkEffect(perk))) << perk;
    for (const std::int32_t perk : {11, 63})
        EXPECT_FALSE(ChangesPrimaryStats(*FindPerkEffect(perk))) << perk;
    EXPECT_EQ(FindPerkEffect(-1), nullptr);
}

} // namespace
} // namespace vrok::test
