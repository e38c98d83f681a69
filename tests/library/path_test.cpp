// What a root is, and the separator rules every path test of the library stands on.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "library/path.h"

// Checks path functions with tables of inputs, each row holding the expected answer beside the
// path. The first test fixes how long a root is, and the later ones expect nothing to be cut,
// resolved or prefixed above it. A slash counts as a separator below the root, but "C:/x" has no
// root here; only ResolvePathSteps accepts that spelling and rewrites it. The two strip functions
// edit the caller's text in place, while ResolvePathSteps and LongPathForm fill an area whose size
// is passed in and return false when the result does not fit.
TEST(Path, RootsAreDriveRootsAndShares)
{
    struct Case {
        const char* path;
        // Length of the root in characters, 0 for none. A share's root takes in the separator
        // after it when there is one: "\\server\share" is 2 + 6 + 1 + 5 = 14, and
        // "\\server\share\x" gives 15.
        int root;
        bool device;  // a device-namespace or long-path prefix, in any spelling
    } const cases[] = {
        {"C:\\Program Files\\Lumaro", 3}, {"c:\\", 3},  {"\\\\server\\share", 14}, {"\\\\server\\share\\x", 15},
        {"\\\\server\\share/x", 15},      {"\\\\server", 0}, {"\\\\server\\", 0},   {"", 0},
        {"C:", 0},                        {"C:Lumaro", 0}, {"Lumaro", 0},          {".\\Lumaro", 0},
        {"\\Lumaro", 0},                  {"\\\\", 0},    {"\\\\\\x", 0},         {"\\\\server\\\\x", 0},
        {"Error!", 0},                    {"1:\\x", 0},   {"C:/x", 0},            {"\\\\?\\C:\\x", 0, true},
        {"\\\\.\\C:\\x", 0, true},
        // Every spelling of the prefixes is one: Windows reads "/" as "\" before it looks.
        {"\\??\\C:\\x", 0, true},         {"\\\\./C:/x", 0, true},  {"\\\\?/C:/x", 0, true},
        {"//./C:/x", 0, true},            {"//?/C:/x", 0, true},    {"/\\.\\C:\\x", 0, true},
        {"\\/?/C:\\x", 0, true},          {"/?\?/C:\\x", 0, true},   {"\\\\./pipe/x", 0, true},
        {"\\\\.", 0},                     {"\\\\?", 0},             {"\\??", 0},
        {"\\\\.x\\share", 10},  // a server named ".x": a share, no device
    };
    for (const Case& c : cases) {
        // Widens character by character, which is exact only because every path in this table is
        // plain ASCII.
        std::wstring wide(c.path, c.path + std::char_traits<char>::length(c.path));
        EXPECT_EQ(PathRootLength(wide.c_str()), c.root) << '"' << c.path << '"';
        // All prefixes are four characters long, the closing separator included, so "\\." and
        // "\\?" alone give 0.
        EXPECT_EQ(DevicePrefixLength(wide.c_str()), c.device ? 4 : 0) << '"' << c.path << '"';
        // A device path has root 0 and is still absolute, so a root of 0 alone does not mean a
        // relative path.
        EXPECT_EQ(IsAbsolutePath(wide.c_str()), c.root > 0 || c.device) << '"' << c.path << '"';
    }
}

// What can only name a file: no device namespace in any spelling, no device name in any
// folder, with any extension or stream, in any case; the superscript ports too.
TEST(Path, DeviceNamesAndDevicePathsAreNoFilePaths)
{
    struct Case {
        // A \x escape swallows every hex digit that follows it. Here the end of the literal or a
        // dot stops it; a name going on with a letter from a to f would need the literal split.
        const wchar_t* path;
        // Relative names such as "a.dll" pass, so a true result says nothing about the path being
        // absolute.
        bool file;
    } const cases[] = {
        {L"C:\\Program Files\\Lumaro\\a.dll", true}, {L"a.dll", true}, {L"sub\\a.dll", true},
        {L"\\\\server\\share\\a.dll", true},          {L"C:\\x\\COM10", true}, {L"C:\\x\\console.log", true},
        {L"C:\\x\\nullable.dll", true},               {L"LPT", true},          {L"my NUL.log", true},
        {L"C:\\NUL\\a.dll", true},  // only the last component is read as a device
        {L"COM\x00B4", true},       // an acute accent is no digit
        {L"", false},
        {L"AUX", false},            {L"aux", false},             {L"C:\\x\\NUL.dll", false},
        {L"C:\\x\\nul .txt", false}, {L"C:\\x\\COM1:", false},    {L"C:\\x\\Com3.log", false},
        {L"C:\\x/lpt2", false},     {L"C:\\x\\CONOUT$", false},  {L"C:\\x\\conin$.dll", false},
        {L"C:AUX", false},          {L"PRN.ini", false},         {L"C:\\x\\COM0", false},
        {L"C:\\x\\COM\x00B9", false}, {L"COM\x00B2.dll", false}, {L"lpt\x00B3", false},
        {L"\\\\.\\pipe\\x", false}, {L"//./pipe/x", false},      {L"\\\\?\\C:\\a.dll", false},
        {L"\\??\\C:\\a.dll", false}, {L"\\\\?/C:/a.dll", false}, {L"/\\./C:\\a.dll", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsFilePathText(c.path), c.file) << testing::PrintToString(std::wstring(c.path));
}

TEST(Path, ATrailingSeparatorIsDroppedAndAParentFoundOnlyBelowTheRoot)
{
    // A parent that would be the root itself does not count, so "C:\Lumaro" has none, and neither
    // has "\\server\share\Lumaro".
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
        // The functions write into the buffer, so the zero is made an element of the string. That
        // also gives the empty path one character to point at.
        path.push_back(0);
        StripTrailingSeparator(&path[0]);
        // Going through c_str() ends the text at the first zero; path itself keeps its old size
        // after the cut.
        EXPECT_EQ(std::wstring(path.c_str()), c.stripped) << testing::PrintToString(std::wstring(c.path));
        // Starts again from the untouched input, so StripLastComponent meets the trailing
        // separator itself and must not take the empty piece behind it for the last component.
        path = c.path;
        path.push_back(0);
        EXPECT_EQ(StripLastComponent(&path[0]), c.parent != NULL) << testing::PrintToString(std::wstring(c.path));
        // Without a parent the text must stay exactly as given: "C:\Lumaro\" even keeps its
        // trailing separator.
        EXPECT_EQ(std::wstring(path.c_str()), c.parent ? c.parent : c.path);
    }
}

// Every parser of the library stands on these steps: an empty step between two separators
// is a step (the data-folder check refuses it), one trailing separator is none.
TEST(Path, StepsAreTheTextsBetweenSeparatorsOfEitherKind)
{
    struct Case {
        const wchar_t* path;
        int from;
        std::vector<std::wstring> steps;  // the last one is the one IsLastPathStep names
    } const cases[] = {
        {L"C:\\a\\b", 3, {L"a", L"b"}},
        {L"C:\\a/b\\", 3, {L"a", L"b"}},
        {L"C:\\a\\\\b", 3, {L"a", L"", L"b"}},
        {L"C:\\a\\\\", 3, {L"a", L""}},
        {L"C:\\", 3, {}},
        {L"..\\x/.\\y", 0, {L"..", L"x", L".", L"y"}},
        {L"\\a", 0, {L"", L"a"}},
        {L"", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.path)));
        std::vector<std::wstring> read;
        PathSteps steps = PathStepsFrom(c.path, c.from);
        while (NextPathStep(&steps)) {
            read.push_back(std::wstring(c.path + steps.at, steps.chars));
            EXPECT_EQ(IsLastPathStep(steps), read.size() == c.steps.size()) << read.size();
        }
        EXPECT_EQ(read, c.steps);
        EXPECT_FALSE(NextPathStep(&steps));  // the end stays the end
    }
}

TEST(Path, StepsAreResolvedAsTheWin32CallsResolveThem)
{
    // Dots and spaces at the end of a component are dropped, so "..." vanishes and ".. " still
    // steps up, while "..c" is an ordinary name. A device prefix is removed when a drive or UNC
    // share follows it; a volume name behind it is refused.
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
        {L"\\\\./C:/Windows", L"C:\\Windows"},
        {L"/?\?/C:\\Windows", L"C:\\Windows"},
        {L"\\/?\\unc/server/share", L"\\\\server\\share"},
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
        // Filler instead of zeros, so a result written without its closing zero does not pass by
        // luck.
        wmemset(area, 0xcfcf, 64);
        EXPECT_EQ(ResolvePathSteps(c.path, area, 64), c.resolved != NULL) << testing::PrintToString(std::wstring(c.path));
        // After a refusal the content of the area is not looked at; callers get no promise about
        // it.
        if (c.resolved)
            EXPECT_EQ(std::wstring(area), c.resolved) << testing::PrintToString(std::wstring(c.path));
    }
    // Bounded by the area, the zero included.
    wchar_t small[11];
    // Three characters of root and seven letters make 10, and the zero fills the eleventh place.
    // The next path is one letter longer and must be refused rather than cut.
    EXPECT_TRUE(ResolvePathSteps(L"C:\\abcdefg", small, 11));
    EXPECT_FALSE(ResolvePathSteps(L"C:\\abcdefgh", small, 11));
}

TEST(Path, TheLongFormKeepsTheRootAndWritesEverySeparatorAsABackslash)
{
    struct Case {
        const wchar_t* path;
        const wchar_t* longForm;  // NULL: refused
    } const cases[] = {
        {L"C:\\Kestrane/Lumaro\\", L"\\\\?\\C:\\Kestrane\\Lumaro\\"},
        {L"\\\\server\\share/Lumaro", L"\\\\?\\UNC\\server\\share\\Lumaro"},  // one of the share's two backslashes
        {L"Lumaro\\x", NULL},
        {L"C:/Lumaro", NULL},  // no root: "/" counts only below one
        {L"\\\\?\\C:\\x", NULL},
    };
    for (const Case& c : cases) {
        wchar_t area[64];
        bool made = LongPathForm(c.path, area, 64);
        EXPECT_EQ(made, c.longForm != NULL) << std::wstring(c.path);
        if (made && c.longForm)
            EXPECT_EQ(std::wstring(area), c.longForm);
    }
    // Bounded by the area, the zero included: "\\?\C:\ab" is 9 characters.
    wchar_t small[10];
    EXPECT_TRUE(LongPathForm(L"C:\\ab", small, 10));
    EXPECT_FALSE(LongPathForm(L"C:\\abc", small, 10));
}
