#include "text/CaseFolding.h"

#include <gtest/gtest.h>

namespace vrok {
namespace {

TEST(CaseFolding, NamesCompareByTheirSimpleUpperCase)
{
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    for (const Case& c : {
             Case{"save.dat", "SAVE.DAT", true},
             Case{"Fallout 2 \u010ce\u0161tina", "FALLOUT 2 \u010cE\u0160TINA", true},
             Case{"\u0159\u00fd\u017e\u00e1\u00ed\u00e9\u016f\u00fa\u0148\u0165\u010f",
                  "\u0158\u00dd\u017d\u00c1\u00cd\u00c9\u016e\u00da\u0147\u0164\u010e", true},
             Case{"\u00ff", "\u0178", true},             // the pair lies far apart
             Case{"\u03c3\u03c2", "\u03a3\u03a3", true}, // both small sigmas
             Case{"\u017f", "S", true},                  // long s
             Case{"\u0456\u0457", "\u0406\u0407", true}, // Cyrillic
             Case{"\u1f80", "\u1f88", true},             // ypogegrammeni has a simple upper case
             Case{"stra\u00dfe", "STRASSE", false},      // no one-character upper case: left as it is
             Case{"\u212a", "k", false},                 // Kelvin sign is upper case already
             Case{"\U00010428", "\U00010400", false},    // beyond the BMP Wine folds nothing
             Case{"Cestina", "\u010ce\u0161tina", false}, Case{"a", "ab", false}, Case{"", "", true},
             Case{"\xff\xfe", "\xff\xfe", true}, // not UTF-8: byte by byte
             Case{"\xc4", "\xc4\x8c", false},
             Case{"\xed\xa0\x80", "\xed\xa0\x80", true}, // an encoded surrogate is no character
         }) {
        EXPECT_EQ(SameNameIgnoringCase(c.a, c.b), c.same) << c.a << " / " << c.b;
        EXPECT_EQ(SameNameIgnoringCase(c.b, c.a), c.same) << c.b << " / " << c.a;
        // The folded name is the key of the same rule.
        EXPECT_EQ(FoldedName(c.a) == FoldedName(c.b), c.same) << c.a << " / " << c.b;
    }
    EXPECT_EQ(FoldedName("Fallout 2 \u010ce\u0161tina \xff"), "FALLOUT 2 \u010cE\u0160TINA \xff");
}

TEST(CaseFolding, SimpleUpperCaseOfSingleCharacters)
{
    EXPECT_EQ(SimpleUpperCase(U'a'), U'A');
    EXPECT_EQ(SimpleUpperCase(U'A'), U'A');
    EXPECT_EQ(SimpleUpperCase(U'\u010d'), U'\u010c');
    EXPECT_EQ(SimpleUpperCase(U'\u00b5'), U'\u039c'); // micro sign
    EXPECT_EQ(SimpleUpperCase(U'\u0131'), U'I');      // dotless i
    EXPECT_EQ(SimpleUpperCase(U'\uff41'), U'\uff21'); // fullwidth
    EXPECT_EQ(SimpleUpperCase(U'\u00df'), U'\u00df');
    EXPECT_EQ(SimpleUpperCase(U'1'), U'1');
    EXPECT_EQ(SimpleUpperCase(U'\U00010428'), U'\U00010428');
}

} // namespace
} // namespace vrok
