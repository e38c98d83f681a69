// Which registry-named folders may be handed to the shell's delete, and their parents.
#include <string>

#include <gtest/gtest.h>

#include "uninstall/data_folder_path.h"

TEST(DataFolderPath, OnlyFoldersBelowARootMayBeDeleted)
{
    struct Case {
        const char* path;
        bool removable;
    } const cases[] = {
        {"C:\\Users\\me\\Application Data\\Kestrane\\Lumaro", true},
        {"c:\\Lumaro", true},
        {"C:\\Kestrane\\Lumaro\\", true},  // one trailing backslash
        {"\\\\server\\share\\Lumaro", true},
        {"\\\\server\\share\\Kestrane\\Lumaro\\", true},
        {"C:\\a.b\\..c", true},  // dots inside a name are ordinary
        {"", false},
        {"C:", false},
        {"C:\\", false},
        {"C:\\\\", false},
        {"C:/", false},
        {"C:Lumaro", false},  // relative to the drive's current folder
        {"Lumaro", false},
        {"\\Lumaro", false},
        {"\\\\server", false},
        {"\\\\server\\", false},
        {"\\\\server\\share", false},
        {"\\\\server\\share\\", false},
        {"\\\\\\share\\x", false},
        {"\\\\?\\C:\\Lumaro", false},
        {"C:\\Lumaro\\*", false},
        {"C:\\Lu?aro", false},
        {"C:\\.", false},
        {"C:\\..", false},
        {"C:\\Lumaro\\..", false},
        {"C:\\Lumaro\\..\\", false},
        {"C:\\Lumaro/..", false},
        {"C:\\Lumaro\\...", false},
        {"C:\\ ", false},
        {"C:\\Lumaro\\ . ", false},
        {"C:\\Lumaro\\\\Data", false},
        {"1:\\Lumaro", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsRemovableDataFolder(c.path), c.removable) << '"' << c.path << '"';
}

TEST(DataFolderPath, StripLastComponentKeepsTheTextBeforeTheLastBackslash)
{
    struct Case {
        const char* path;
        bool stripped;
        const char* result;
    } const cases[] = {
        {"C:\\Kestrane\\Lumaro", true, "C:\\Kestrane"},
        {"C:\\Kestrane\\Lumaro\\", true, "C:\\Kestrane\\Lumaro"},  // loses only the backslash
        {"C:\\Lumaro", true, "C:"},
        {"\\\\server\\share\\Lumaro", true, "\\\\server\\share"},
        {"Lumaro", false, "Lumaro"},
        {"\\Lumaro", false, "\\Lumaro"},  // no backslash after the first character
        {"", false, ""},
    };
    for (const Case& c : cases) {
        std::string path = c.path;
        path.push_back('\0');
        EXPECT_EQ(StripLastComponent(&path[0]), c.stripped) << c.path;
        EXPECT_STREQ(path.c_str(), c.result) << c.path;
    }
}
