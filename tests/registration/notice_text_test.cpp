// Notices that name a path are composed in a fixed area; a long path is cut to fit.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "registration/notice_text.h"

TEST(NoticeText, AWholeTextOrAPathCutWithAMarkAndNothingPastTheArea)
{
    const char kMarker = '\xcf';
    struct Case {
        int areaSize;
        const char* before;
        const char* path;
        const char* after;
        bool whole;
        const char* text;
    } const cases[] = {
        {16, "<", "C:\\a.dll", ">", true, "<C:\\a.dll>"},
        {11, "<", "C:\\a.dll", ">", true, "<C:\\a.dll>"},      // exactly: ten and the zero
        {10, "<", "C:\\a.dll", ">", false, "<C:\\a...>"},      // one short: the path is cut
        {7, "<", "C:\\a.dll", ">", false, "<C...>"},
        {6, "<", "C:\\a.dll", ">", false, "<...>"},            // nothing of the path is left
        {5, "<", "C:\\a.dll", ">", false, ""},                 // not even the frame fits
        {8, "", "", " failed", true, " failed"},
        {1, "", "", "", true, ""},
        {0, "", "", "", false, nullptr},                       // no area: nothing written
    };
    for (const Case& c : cases) {
        char area[32];
        std::memset(area, kMarker, sizeof area);
        EXPECT_EQ(ComposeNotice(area, c.areaSize, c.before, c.path, c.after), c.whole) << c.areaSize;
        if (c.text)
            EXPECT_STREQ(area, c.text) << c.areaSize;
        for (int i = c.areaSize; i < static_cast<int>(sizeof area); ++i)
            EXPECT_EQ(area[i], kMarker) << "byte " << i << " written past an area of " << c.areaSize;
    }
}

TEST(NoticeText, APathLongerThanTheFormattersLimitStillFits)
{
    const std::string path(5000, 'p');
    const std::string after = " Did Not Successfully Register\n";
    char area[360];
    EXPECT_FALSE(ComposeNotice(area, sizeof area, "", path.c_str(), after.c_str()));
    EXPECT_EQ(std::string(area), std::string(359 - 3 - after.size(), 'p') + "..." + after);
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
