// What a root is, and the separator rules every path test of the library stands on.
#include <string>

#include <gtest/gtest.h>

#include "library/path.h"

TEST(Path, RootsAreDriveRootsAndShares)
{
    struct Case {
        const char* path;
        int root;
    } const cases[] = {
        {"C:\\Program Files\\Lumaro", 3}, {"c:\\", 3},  {"\\\\server\\share", 14}, {"\\\\server\\share\\x", 15},
        {"\\\\server\\share/x", 15},      {"\\\\server", 0}, {"\\\\server\\", 0},   {"", 0},
        {"C:", 0},                        {"C:Lumaro", 0}, {"Lumaro", 0},          {".\\Lumaro", 0},
        {"\\Lumaro", 0},                  {"\\\\", 0},    {"\\\\\\x", 0},         {"\\\\server\\\\x", 0},
        {"Error!", 0},                    {"1:\\x", 0},   {"C:/x", 0},            {"\\\\?\\C:\\x", 0},
        {"\\\\.\\C:\\x", 0},
    };
    for (const Case& c : cases) {
        std::wstring wide(c.path, c.path + std::char_traits<char>::length(c.path));
        EXPECT_EQ(PathRootLength(wide.c_str()), c.root) << '"' << c.path << '"';
        bool device = c.path[0] == '\\' && c.path[1] == '\\' && (c.path[2] == '?' || c.path[2] == '.');
        EXPECT_EQ(IsAbsolutePath(wide.c_str()), c.root > 0 || device) << '"' << c.path << '"';
    }
}

TEST(Path, ATrailingSeparatorIsDroppedAndAParentFoundOnlyBelowTheRoot)
{
    struct Case {
        const wchar_t* path;
        const wchar_t* stripped;
        const wchar_t* parent;  // NULL: no parent below a root
    } const cases[] = {
        {L"C:\\Kestrane\\Lumaro", L"C:\\Kestrane\\Lumaro", L"C:\\Kestrane"},
        {L"C:\\Kestrane\\Lumaro\\", L"C:\\Kestrane\\Lumaro", L"C:\\Kestrane"},  // the same folder, the same parent
        {L"C:\\Lumaro", L"C:\\Lumaro", NULL},
        {L"C:\\Lumaro\\", L"C:\\Lumaro", NULL},
        {L"C:\\", L"C:\\", NULL},
        {L"\\\\server\\share\\Lumaro", L"\\\\server\\share\\Lumaro", NULL},
        {L"\\\\server\\share\\Kestrane\\Lumaro", L"\\\\server\\share\\Kestrane\\Lumaro", L"\\\\server\\share\\Kestrane"},
        {L"\\\\server\\share\\", L"\\\\server\\share\\", NULL},
        {L"Kestrane\\Lumaro", L"Kestrane\\Lumaro", NULL},
        {L"", L"", NULL},
        // Windows takes either separator below the root.
        {L"C:\\Kestrane/Lumaro", L"C:\\Kestrane/Lumaro", L"C:\\Kestrane"},
        {L"C:\\Kestrane\\Lumaro/", L"C:\\Kestrane\\Lumaro", L"C:\\Kestrane"},
        {L"C:\\Kestrane/Lumaro/", L"C:\\Kestrane/Lumaro", L"C:\\Kestrane"},
        {L"C:\\Lumaro/", L"C:\\Lumaro", NULL},
        {L"\\\\server\\share/Kestrane/Lumaro", L"\\\\server\\share/Kestrane/Lumaro", L"\\\\server\\share/Kestrane"},
        {L"\\\\server\\share/Lumaro", L"\\\\server\\share/Lumaro", NULL},
    };
    for (const Case& c : cases) {
        std::wstring path = c.path;
        path.push_back(0);
        StripTrailingSeparator(&path[0]);
        EXPECT_EQ(std::wstring(path.c_str()), c.stripped) << testing::PrintToString(std::wstring(c.path));
        path = c.path;
        path.push_back(0);
        EXPECT_EQ(StripLastComponent(&path[0]), c.parent != NULL) << testing::PrintToString(std::wstring(c.path));
        EXPECT_EQ(std::wstring(path.c_str()), c.parent ? c.parent : c.path);
    }
}

TEST(Path, StepsAreResolvedAsTheWin32CallsResolveThem)
{
    struct Case {
        const wchar_t* path;
        const wchar_t* resolved;  // NULL: no root, or too long
    } const cases[] = {
        {L"C:\\Windows", L"C:\\Windows"},
        {L"C:\\Windows\\", L"C:\\Windows"},
        {L"c:/windows/system32/", L"c:\\windows\\system32"},
        {L"C:\\Windows\\\\System32", L"C:\\Windows\\System32"},
        {L"C:\\Windows\\.\\System32", L"C:\\Windows\\System32"},
        {L"C:\\Windows\\Fonts\\..\\System32", L"C:\\Windows\\System32"},
        {L"C:\\Windows\\..\\..\\..\\Windows", L"C:\\Windows"},  // never above the root
        {L"C:\\Windows.", L"C:\\Windows"},
        {L"C:\\Windows. . \\System32 ", L"C:\\Windows\\System32"},
        {L"C:\\Windows\\...", L"C:\\Windows"},
        {L"C:\\Windows\\.. ", L"C:\\"},
        {L"C:\\a.b\\..c", L"C:\\a.b\\..c"},
        {L"\\\\?\\C:\\Windows", L"C:\\Windows"},
        {L"\\\\.\\C:\\Windows\\", L"C:\\Windows"},
        {L"\\??\\C:\\Windows", L"C:\\Windows"},
        {L"//?/C:/Windows", L"C:\\Windows"},
        {L"\\\\?\\UNC\\server\\share\\x\\..\\y", L"\\\\server\\share\\y"},
        {L"\\\\server\\share\\x\\..", L"\\\\server\\share\\"},
        {L"\\\\server\\share", L"\\\\server\\share"},
        {L"C:\\", L"C:\\"},
        {L"C:\\..", L"C:\\"},
        {L"C:", NULL},
        {L"Windows\\System32", NULL},
        {L"\\Windows", NULL},
        {L"\\\\?\\Volume{00000000-0000-0000-0000-000000000000}\\x", NULL},
        {L"", NULL},
    };
    for (const Case& c : cases) {
        wchar_t area[64];
        wmemset(area, 0xcfcf, 64);
        EXPECT_EQ(ResolvePathSteps(c.path, area, 64), c.resolved != NULL) << testing::PrintToString(std::wstring(c.path));
        if (c.resolved)
            EXPECT_EQ(std::wstring(area), c.resolved) << testing::PrintToString(std::wstring(c.path));
    }
    // Bounded by the area, the zero included.
    wchar_t small[11];
    EXPECT_TRUE(ResolvePathSteps(L"C:\\abcdefg", small, 11));
    EXPECT_FALSE(ResolvePathSteps(L"C:\\abcdefgh", small, 11));
}
