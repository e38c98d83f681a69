// Which registry-named folders the uninstall road may act on.
#include <string>

#include <gtest/gtest.h>

#include "uninstall/data_folder_path.h"

// A path needs a full root, either a drive letter with colon and backslash or a server and share,
// and at least one named step below it. The steps may be parted by either slash, and one separator
// may trail. Wildcards, empty steps, steps of dots or spaces alone, and steps ending in a dot or
// space are refused.
TEST(DataFolderPath, OnlyFoldersBelowARootMayBeDeleted)
{
    struct Case {
        const wchar_t* path;
        bool removable;
    } const cases[] = {
        {L"C:\\Users\\me\\Application Data\\Kestrane\\Lumaro", true},
        {L"c:\\Lumaro", true},
        {L"C:\\Kestrane\\Lumaro\\", true},  // one trailing backslash
        {L"\\\\server\\share\\Lumaro", true},
        {L"\\\\server\\share\\Kestrane\\Lumaro\\", true},
        {L"C:\\a.b\\..c", true},  // dots inside a name are ordinary
        {L"", false},
        {L"C:", false},
        {L"C:\\", false},
        {L"C:\\\\", false},
        {L"C:/", false},
        {L"C:/Lumaro", false},  // a root is read with backslashes only
        {L"//server/share/Lumaro", false},
        {L"C:Lumaro", false},  // relative to the drive's current folder
        {L"Lumaro", false},
        {L"\\Lumaro", false},
        {L"\\\\server", false},
        {L"\\\\server\\", false},
        {L"\\\\server\\share", false},
        {L"\\\\server\\share\\", false},
        {L"\\\\\\share\\x", false},
        {L"\\\\?\\C:\\Lumaro", false},
        {L"C:\\Lumaro\\*", false},
        {L"C:\\Lu?aro", false},
        {L"C:\\.", false},
        {L"C:\\..", false},
        {L"C:\\Lumaro\\..", false},
        {L"C:\\Lumaro\\..\\", false},
        {L"C:\\Lumaro/..", false},
        {L"C:\\Lumaro\\...", false},
        {L"C:\\ ", false},
        {L"C:\\Lumaro\\ . ", false},
        {L"C:\\Lumaro\\\\Data", false},
        {L"C:\\Lumaro\\\\", false},  // two trailing separators: an empty step
        {L"C:\\Lumaro/\\", false},
        {L"C:\\Lumaro.", false},  // Windows reads "C:\Lumaro", the long form another name
        {L"C:\\Windows.\\Lumaro", false},
        {L"C:\\Lumaro \\Data", false},
        {L"C:\\Lumaro/", true},
        {L"1:\\Lumaro", false},
    };
    // The path goes into the failure text because nothing else tells which row failed.
    for (const Case& c : cases)
        EXPECT_EQ(IsRemovableDataFolder(c.path), c.removable) << testing::PrintToString(std::wstring(c.path));
}

// Accepted values come out with backslashes throughout and no trailing separator, so the steps
// that follow need not handle other spellings.
TEST(DataFolderPath, EveryStepTakesTheValueInOneForm)
{
    struct Case {
        const wchar_t* value;
        const wchar_t* taken;  // NULL: refused
    } const cases[] = {
        {L"C:\\Kestrane\\Lumaro", L"C:\\Kestrane\\Lumaro"},
        {L"C:\\Kestrane\\Lumaro\\", L"C:\\Kestrane\\Lumaro"},
        {L"C:\\Kestrane/Lumaro/", L"C:\\Kestrane\\Lumaro"},
        {L"\\\\server\\share\\Lumaro\\", L"\\\\server\\share\\Lumaro"},
        {L"\\\\server\\share/Kestrane/Lumaro/", L"\\\\server\\share\\Kestrane\\Lumaro"},
        {L"C:\\Kestrane\\Lumaro\\\\", NULL},
        {L"C:\\Kestrane\\Lumaro\\/", NULL},
        {L"C:\\", NULL},
    };
    for (const Case& c : cases) {
        wchar_t area[260];
        // The area is filled with a non-zero pattern, so the empty string expected after a refusal
        // can only come from TakeDataFolder writing the terminator itself.
        wmemset(area, 0xcfcf, 260);
        EXPECT_EQ(TakeDataFolder(c.value, area, 260), c.taken != NULL) << testing::PrintToString(std::wstring(c.value));
        EXPECT_EQ(std::wstring(area), c.taken ? c.taken : L"") << testing::PrintToString(std::wstring(c.value));
    }
    // "C:\abcd" has 7 characters and fills the 8 places exactly with its terminator. "C:\abcde\"
    // still has 8 once its trailing backslash is dropped, so it would need 9.
    wchar_t small[8];
    EXPECT_TRUE(TakeDataFolder(L"C:\\abcd", small, 8));
    EXPECT_FALSE(TakeDataFolder(L"C:\\abcde\\", small, 8)) << "refused, never cut";
}
