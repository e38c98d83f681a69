// The bounded copy helpers every fixed area is written through.
#include <algorithm>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "library/text.h"

namespace {

const wchar_t kMarker = L'\xcfcf';  // shows which units a helper wrote

struct CopyCase {
    int areaSize;
    const wchar_t* source;
    bool fits;
};

}  // namespace

TEST(Text, CopyFitsOnlyWithItsZeroAndNeverWritesPastTheArea)
{
    const CopyCase cases[] = {
        {1, L"", true}, {1, L"a", false}, {4, L"abc", true}, {4, L"abcd", false}, {3, L"abcdef", false},
    };
    for (const CopyCase& c : cases) {
        wchar_t area[16];
        std::fill(area, area + 16, kMarker);
        EXPECT_EQ(CopyText(area, c.areaSize, c.source), c.fits) << c.areaSize;
        EXPECT_EQ(std::wstring(area), c.fits ? c.source : L"");
        for (int i = c.areaSize; i < 16; ++i)
            EXPECT_EQ(area[i], kMarker) << "unit " << i << " written past an area of " << c.areaSize;
    }
    wchar_t none[1] = {kMarker};
    EXPECT_FALSE(CopyText(none, 0, L""));
    EXPECT_EQ(none[0], kMarker);
}

// Both widths append through one implementation; the ANSI form for the SSL library's paths.
TEST(Text, AppendLeavesTheAreaAsItWasWhenTheResultWouldNotFit)
{
    wchar_t area[8];
    std::fill(area, area + 8, kMarker);
    ASSERT_TRUE(CopyText(area, 6, L"ab"));
    EXPECT_TRUE(AppendText(area, 6, L"cde"));  // 5 characters and the zero: exactly 6
    EXPECT_EQ(std::wstring(area), L"abcde");
    EXPECT_FALSE(AppendText(area, 6, L"f"));
    EXPECT_EQ(std::wstring(area), L"abcde");
    EXPECT_EQ(area[6], kMarker);

    char bytes[8];
    std::memset(bytes, '\xcf', sizeof bytes);
    bytes[0] = 0;
    EXPECT_TRUE(AppendTextA(bytes, 6, "abcde"));
    EXPECT_STREQ(bytes, "abcde");
    EXPECT_FALSE(AppendTextA(bytes, 6, "f"));
    EXPECT_STREQ(bytes, "abcde");
    EXPECT_EQ(bytes[6], '\xcf');
}

TEST(Text, EqualityIsUnitForUnit)
{
    EXPECT_TRUE(TextsEqual(L"Error!", L"Error!"));
    EXPECT_FALSE(TextsEqual(L"Error!", L"error!"));
    EXPECT_FALSE(TextsEqual(L"Error!", L"Error"));
    EXPECT_FALSE(TextsEqual(L"", L"x"));
    EXPECT_TRUE(TextsEqual(L"", L""));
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

// A name is listed only whole, the case not counting: a listed name's beginning, or a longer
// name that starts with one, is not.
TEST(Text, ANameIsListedWholeAndTheCaseDoesNotCount)
{
    static const wchar_t kNames[] = L"CON\0CONIN$\0Register\0";
    const struct {
        const wchar_t* text;
        int length;
        bool listed;
    } cases[] = {
        {L"CON", 3, true},       {L"con", 3, true},  {L"CONIN$", 6, true}, {L"REGISTER", 8, true},
        {L"CONIN", 5, false},    {L"CO", 2, false},  {L"CONX", 4, false},  {L"", 0, false},
        {L"CONSOLE", 3, true},  // only `length` characters count
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsListedName(kNames, c.text, c.length), c.listed) << testing::PrintToString(std::wstring(c.text));
    EXPECT_FALSE(IsListedName(L"", L"CON", 3));
}

TEST(Text, DecimalIsOneToNineDigitsAndNothingElse)
{
    const struct {
        const wchar_t* text;
        bool read;
        int number;
    } cases[] = {
        {L"0", true, 0},           {L"7", true, 7},        {L"007", true, 7},
        {L"999999999", true, 999999999},
        {L"1000000000", false, 0},  // ten digits
        {L"", false, 0},           {L" 1", false, 0},      {L"1 ", false, 0},
        {L"+1", false, 0},         {L"-1", false, 0},      {L"1a", false, 0},
        {L"\x0661", false, 0},  // an Arabic-Indic one is no decimal digit here
    };
    for (const auto& c : cases) {
        int number = -5;
        EXPECT_EQ(ParseDecimal(c.text, &number), c.read) << "case " << (&c - cases);
        EXPECT_EQ(number, c.read ? c.number : -5) << "case " << (&c - cases) << ": untouched unless read";
    }
}
