// Which paths are taken as they are, never against the current drive or folder.
#include <gtest/gtest.h>

#include "library/path.h"

TEST(Path, OnlyDrivePathsAndSharePathsAreAbsolute)
{
    struct Case {
        const char* path;
        bool absolute;
    } const cases[] = {
        {"C:\\Program Files\\Lumaro", true}, {"c:\\", true},   {"\\\\server\\share", true},
        {"\\\\server", true},                {"", false},      {"C:", false},
        {"C:Lumaro", false},                 {"Lumaro", false}, {".\\Lumaro", false},
        {"\\Lumaro", false},                 {"\\\\", false},  {"\\\\\\x", false},
        {"Error!", false},                   {"1:\\x", false}, {"C:/x", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsAbsolutePath(c.path), c.absolute) << '"' << c.path << '"';
}
