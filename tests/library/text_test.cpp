// The bounded copy helpers every fixed area is written through.
#include <algorithm>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "library/text.h"

namespace {

const char kMarker = '\xcf';  // shows which bytes a helper wrote

struct CopyCase {
    int areaSize;
    const char* source;
    bool fits;
};

}  // namespace

TEST(Text, CopyFitsOnlyWithItsZeroAndNeverWritesPastTheArea)
{
    const CopyCase cases[] = {
        {1, "", true}, {1, "a", false}, {4, "abc", true}, {4, "abcd", false}, {3, "abcdef", false},
    };
    for (const CopyCase& c : cases) {
        char area[16];
        std::memset(area, kMarker, sizeof area);
        EXPECT_EQ(CopyTextA(area, c.areaSize, c.source), c.fits) << c.areaSize << " " << c.source;
        EXPECT_STREQ(area, c.fits ? c.source : "");
        for (int i = c.areaSize; i < 16; ++i)
            EXPECT_EQ(area[i], kMarker) << "byte " << i << " written past an area of " << c.areaSize;
    }
    char none[1] = {kMarker};
    EXPECT_FALSE(CopyTextA(none, 0, ""));
    EXPECT_EQ(none[0], kMarker);
}

TEST(Text, AppendLeavesTheAreaAsItWasWhenTheResultWouldNotFit)
{
    char area[8];
    std::memset(area, kMarker, sizeof area);
    ASSERT_TRUE(CopyTextA(area, 6, "ab"));
    EXPECT_TRUE(AppendTextA(area, 6, "cde"));  // 5 characters and the zero: exactly 6
    EXPECT_STREQ(area, "abcde");
    EXPECT_FALSE(AppendTextA(area, 6, "f"));
    EXPECT_STREQ(area, "abcde");
    EXPECT_EQ(area[6], kMarker);
}

TEST(Text, EqualityIsByteForByte)
{
    EXPECT_TRUE(TextsEqualA("Error!", "Error!"));
    EXPECT_FALSE(TextsEqualA("Error!", "error!"));
    EXPECT_FALSE(TextsEqualA("Error!", "Error"));
    EXPECT_FALSE(TextsEqualA("", "x"));
    EXPECT_TRUE(TextsEqualA("", ""));
}

// ANSI texts reach the wide implementation whole, or are refused: a text too long is never
// taken cut, though its beginning is kept for a notice, and nothing is written past the area.
TEST(Text, WideningFitsOnlyWithItsZeroAndKeepsTheBeginningOfALongerText)
{
    struct Case {
        int areaSize;
        const char* source;
        bool fits;
        const wchar_t* area;
    } const cases[] = {
        {4, "abc", true, L"abc"}, {4, "abcd", false, L"abc"}, {1, "", true, L""},
        {1, "a", false, L""},     {4, "\xe9t\xe9", true, L"\x00e9t\x00e9"},  // code page 1252
    };
    for (const Case& c : cases) {
        wchar_t area[16];
        std::fill(area, area + 16, L'\xcfcf');
        EXPECT_EQ(WidenText(area, c.areaSize, c.source), c.fits) << c.source;
        EXPECT_EQ(std::wstring(area), c.area) << c.source;
        for (int i = c.areaSize; i < 16; ++i)
            EXPECT_EQ(area[i], L'\xcfcf') << "unit " << i << " written past an area of " << c.areaSize;
    }
}

TEST(Text, WideHelpersCountCharacters)
{
    wchar_t area[6];
    EXPECT_TRUE(CopyText(area, 6, L"\x0436\x0436"));
    EXPECT_TRUE(AppendText(area, 6, L"abc"));  // 5 characters and the zero: exactly 6
    EXPECT_FALSE(AppendText(area, 6, L"d"));
    EXPECT_EQ(TextLength(area), 5);
    EXPECT_TRUE(TextsEqual(area, L"\x0436\x0436" L"abc"));
    EXPECT_FALSE(TextsEqual(area, L"\x0436\x0436" L"ab"));
}
