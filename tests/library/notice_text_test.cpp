// Notices that name a path are composed in a fixed area; a long path is cut to fit.
#include <algorithm>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "library/notice_text.h"

TEST(NoticeText, AWholeTextOrAPathCutWithAMarkAndNothingPastTheArea)
{
    const wchar_t kMarker = 0xcfcf;
    struct Case {
        int areaSize;
        const wchar_t* before;
        const wchar_t* path;
        const wchar_t* after;
        bool whole;
        const wchar_t* text;
    } const cases[] = {
        {16, L"<", L"C:\\a.dll", L">", true, L"<C:\\a.dll>"},
        {11, L"<", L"C:\\a.dll", L">", true, L"<C:\\a.dll>"},      // exactly: ten and the zero
        {10, L"<", L"C:\\a.dll", L">", false, L"<C:\\a...>"},      // one short: the path is cut
        {7, L"<", L"C:\\a.dll", L">", false, L"<C...>"},
        {6, L"<", L"C:\\a.dll", L">", false, L"<...>"},            // nothing of the path is left
        {5, L"<", L"C:\\a.dll", L">", false, L""},                 // not even the frame fits
        {8, L"", L"", L" failed", true, L" failed"},
        {1, L"", L"", L"", true, L""},
        {0, L"", L"", L"", false, nullptr},                        // no area: nothing written
    };
    for (const Case& c : cases) {
        wchar_t area[32];
        std::fill(std::begin(area), std::end(area), kMarker);
        EXPECT_EQ(ComposeNotice(area, c.areaSize, c.before, c.path, c.after), c.whole) << c.areaSize;
        if (c.text)
            EXPECT_STREQ(area, c.text) << c.areaSize;
        for (int i = c.areaSize; i < static_cast<int>(sizeof area / sizeof area[0]); ++i)
            EXPECT_EQ(area[i], kMarker) << "unit " << i << " written past an area of " << c.areaSize;
    }
}

TEST(NoticeText, APathLongerThanTheFormattersLimitStillFits)
{
    const std::wstring path(5000, L'p');
    const std::wstring after = L" Did Not Successfully Register\n";
    wchar_t area[360];
    EXPECT_FALSE(ComposeNotice(area, 360, L"", path.c_str(), after.c_str()));
    EXPECT_EQ(std::wstring(area), std::wstring(359 - 3 - after.size(), L'p') + L"..." + after);
}

// A cut falls between whole characters: never after the high half of a surrogate pair.
TEST(NoticeText, AWideCutKeepsSurrogatePairsWhole)
{
    const wchar_t path[] = L"ab\U0001F600cdefgh";  // a, b, a surrogate pair, then five more
    struct Case {
        int areaSize;
        const wchar_t* text;
    } const cases[] = {
        {7, L"ab..."},              // room for 3 units: the pair would be cut, so it goes
        {8, L"ab\U0001F600..."},    // room for 4 units: the pair is whole
        {6, L"ab..."},
    };
    for (const Case& c : cases) {
        wchar_t area[16];
        EXPECT_FALSE(ComposeNotice(area, c.areaSize, L"", path, L""));
        EXPECT_STREQ(area, c.text) << c.areaSize;
    }
}
