// GetCurrentUserName and its wide twin against the platform's own GetUserNameW.
#include <windows.h>

#include <string.h>

#include <string>

#include <gtest/gtest.h>

#include "import_patch.h"
#include "lumaro_dll.h"
#include "text_forms.h"

namespace {

const unsigned char kMarker = 0xCF;

// The recorder in place of the DLL's GetUserNameW: notes the capacity it was told.
DWORD capacityTold;
BOOL platformSucceeds;

BOOL WINAPI RecordGetUserName(LPWSTR area, LPDWORD size)
{
    capacityTold = *size;
    if (!platformSucceeds) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    memcpy(area, L"tester", 7 * sizeof(wchar_t));
    *size = 7;
    return TRUE;
}

// Checks that `area` holds `expected` (in `unit`-byte units), its zero, and nothing written after.
void ExpectStoredAlone(const unsigned char* area, size_t areaBytes, const void* expected, size_t expectedBytes,
                       size_t unit)
{
    EXPECT_EQ(memcmp(area, expected, expectedBytes), 0);
    for (size_t i = expectedBytes; i < expectedBytes + unit; ++i)
        EXPECT_EQ(area[i], 0) << "byte " << i << " of the zero";
    for (size_t i = expectedBytes + unit; i < areaBytes; ++i)
        ASSERT_EQ(area[i], kMarker) << "byte " << i << " was written";
}

}  // namespace

TEST(GetCurrentUserName, StoresThePlatformsNameZeroTerminatedAndNothingAfterIt)
{
    char expected[MAX_PATH + 1];
    DWORD expectedSize = sizeof expected;
    ASSERT_TRUE(GetUserNameA(expected, &expectedSize));
    ASSERT_GT(strlen(expected), 0u);

    unsigned char area[MAX_PATH + 40];
    memset(area, kMarker, sizeof area);
    EXPECT_EQ(LumaroFunction<TextAreaExportA>("GetCurrentUserName")(reinterpret_cast<char*>(area)), 1);
    ExpectStoredAlone(area, sizeof area, expected, strlen(expected), 1);
}

TEST(GetCurrentUserName, TheWideTwinStoresThePlatformsWideName)
{
    wchar_t expected[MAX_PATH + 1];
    DWORD expectedSize = MAX_PATH + 1;
    ASSERT_TRUE(GetUserNameW(expected, &expectedSize));
    ASSERT_GT(wcslen(expected), 0u);

    unsigned char area[(MAX_PATH + 40) * sizeof(wchar_t)];
    memset(area, kMarker, sizeof area);
    EXPECT_EQ(LumaroFunction<TextAreaExport>("GetCurrentUserNameW")(reinterpret_cast<wchar_t*>(area)), 1);
    ExpectStoredAlone(area, sizeof area, expected, wcslen(expected) * sizeof(wchar_t), sizeof(wchar_t));
}

// A name outside the ANSI code page reaches the twin whole; the ANSI form gets "?" for what
// the code page lacks, as the platform's own ANSI call gives it.
TEST(GetCurrentUserName, ANonAnsiNameIsWholeOnlyInTheWideTwin)
{
    static const wchar_t kName[] = L"\x0418\x0432\x0430\x043d \x5c71\x7530";  // Cyrillic and CJK
    struct Recorder {
        static BOOL WINAPI Name(LPWSTR area, LPDWORD size)
        {
            memcpy(area, kName, sizeof kName);
            *size = sizeof kName / sizeof kName[0];
            return TRUE;
        }
    };
    ImportPatch patch(LumaroModule(), "advapi32.dll", "GetUserNameW", (const void*)Recorder::Name);
    ASSERT_TRUE(patch.Applied());

    wchar_t wide[MAX_PATH];
    EXPECT_EQ(LumaroFunction<TextAreaExport>("GetCurrentUserNameW")(wide), 1);
    EXPECT_EQ(std::wstring(wide), kName);

    char ansi[MAX_PATH];
    EXPECT_EQ(LumaroFunction<TextAreaExportA>("GetCurrentUserName")(ansi), 1);
    EXPECT_STREQ(ansi, Ansi(kName).c_str());
}

TEST(GetCurrentUserName, TellsThePlatformACapacityOf260AndReportsItsFailure)
{
    struct Case {
        BOOL platformSucceeds;
        int expected;
    };
    for (const Case& c : {Case{TRUE, 1}, Case{FALSE, 0}}) {
        SCOPED_TRACE(c.platformSucceeds ? "platform succeeds" : "platform fails");
        ImportPatch patch(LumaroModule(), "advapi32.dll", "GetUserNameW", (const void*)RecordGetUserName);
        ASSERT_TRUE(patch.Applied());
        platformSucceeds = c.platformSucceeds;

        // The capacity stays 260 whatever the caller's area is.
        capacityTold = 0;
        char small[16];
        EXPECT_EQ(LumaroFunction<TextAreaExportA>("GetCurrentUserName")(small), c.expected);
        EXPECT_EQ(capacityTold, 260u);
        capacityTold = 0;
        wchar_t smallWide[16];
        EXPECT_EQ(LumaroFunction<TextAreaExport>("GetCurrentUserNameW")(smallWide), c.expected);
        EXPECT_EQ(capacityTold, 260u);
    }
}

// No area is refused by both forms; the platform is never handed a NULL area to write into.
TEST(GetCurrentUserName, NoAreaReturnsZero)
{
    EXPECT_EQ(LumaroFunction<TextAreaExportA>("GetCurrentUserName")(NULL), 0);
    EXPECT_EQ(LumaroFunction<TextAreaExport>("GetCurrentUserNameW")(NULL), 0);
}
