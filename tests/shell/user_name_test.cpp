// GetCurrentUserName against the platform's own GetUserNameA.
#include <windows.h>

#include <string.h>

#include <string>

#include <gtest/gtest.h>

#include "import_patch.h"
#include "lumaro_dll.h"

namespace {

typedef int(__cdecl* UserNameExport)(char* area);

const unsigned char kMarker = 0xCF;

UserNameExport GetCurrentUserNameExport()
{
    return LumaroFunction<UserNameExport>("GetCurrentUserName");
}

// The recorder in place of the DLL's GetUserNameA: notes the capacity it was told.
DWORD capacityTold;
BOOL platformSucceeds;

BOOL WINAPI RecordGetUserName(LPSTR area, LPDWORD size)
{
    capacityTold = *size;
    if (!platformSucceeds) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    memcpy(area, "tester", 7);
    *size = 7;
    return TRUE;
}

}  // namespace

TEST(GetCurrentUserName, StoresThePlatformsNameZeroTerminatedAndNothingAfterIt)
{
    char expected[MAX_PATH + 1];
    DWORD expectedSize = sizeof expected;
    ASSERT_TRUE(GetUserNameA(expected, &expectedSize));
    const size_t length = strlen(expected);
    ASSERT_GT(length, 0u);

    UserNameExport getCurrentUserName = GetCurrentUserNameExport();
    ASSERT_NE(getCurrentUserName, nullptr);
    unsigned char area[MAX_PATH + 40];
    memset(area, kMarker, sizeof area);
    EXPECT_EQ(getCurrentUserName(reinterpret_cast<char*>(area)), 1);

    EXPECT_EQ(std::string(reinterpret_cast<char*>(area), length), expected);
    EXPECT_EQ(area[length], 0);
    for (size_t i = length + 1; i < sizeof area; ++i)
        ASSERT_EQ(area[i], kMarker) << "byte " << i << " was written";
}

TEST(GetCurrentUserName, TellsThePlatformACapacityOf260AndReportsItsFailure)
{
    struct Case {
        BOOL platformSucceeds;
        int expected;
    };
    for (const Case& c : {Case{TRUE, 1}, Case{FALSE, 0}}) {
        SCOPED_TRACE(c.platformSucceeds ? "platform succeeds" : "platform fails");
        ImportPatch patch(LumaroModule(), "advapi32.dll", "GetUserNameA", (const void*)RecordGetUserName);
        ASSERT_TRUE(patch.Applied());
        platformSucceeds = c.platformSucceeds;
        capacityTold = 0;

        char small[16];  // the capacity stays 260 whatever the caller's area is
        EXPECT_EQ(GetCurrentUserNameExport()(small), c.expected);
        EXPECT_EQ(capacityTold, 260u);
    }
}
