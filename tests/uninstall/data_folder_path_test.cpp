// Which registry-named folders the uninstall road may act on.
#include <string>

#include <gtest/gtest.h>

#include "uninstall/data_folder_path.h"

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
        {L"1:\\Lumaro", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsRemovableDataFolder(c.path), c.removable) << testing::PrintToString(std::wstring(c.path));
}
