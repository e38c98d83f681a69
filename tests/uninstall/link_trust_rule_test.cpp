// Which links on the way the removal follows, asked in-process of the rule itself. Under Wine
// every file and link is owned by the user and every process is elevated, so the owner and the
// elevation the rule reads are put in through this program's own imports of GetSecurityInfo
// and GetTokenInformation (the rule is built into it).
#include <windows.h>
#include <aclapi.h>

#include <gtest/gtest.h>

#include "import_patch.h"
#include "scratch_folder.h"
#include "text_forms.h"
#include "uninstall/link_trust.h"
#include "uninstall/nt_file.h"

namespace {

// A SID of two sub-authorities in the NT authority: S-1-5-a-b.
struct TwoPartSid {
    BYTE revision, count;
    SID_IDENTIFIER_AUTHORITY authority;
    DWORD sub[2];
};
TwoPartSid reportedOwner;

// The real calls, found apart from this program's own import table, which the patches change.
template <class Call>
Call Real(Call, const char* name)
{
    return reinterpret_cast<Call>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("advapi32.dll"), name)));
}

DWORD WINAPI OwnedAsReported(HANDLE handle, SE_OBJECT_TYPE type, SECURITY_INFORMATION what, PSID* owner, PSID* group,
                             PACL* dacl, PACL* sacl, PSECURITY_DESCRIPTOR* descriptor)
{
    static auto real = Real(&GetSecurityInfo, "GetSecurityInfo");
    DWORD read = real(handle, type, what, owner, group, dacl, sacl, descriptor);
    if (read == ERROR_SUCCESS && owner)
        *owner = &reportedOwner;
    return read;
}

BOOL WINAPI NotElevated(HANDLE token, TOKEN_INFORMATION_CLASS what, void* area, DWORD bytes, DWORD* needed)
{
    static auto real = Real(&GetTokenInformation, "GetTokenInformation");
    BOOL read = real(token, what, area, bytes, needed);
    if (read && what == TokenElevation)
        static_cast<TOKEN_ELEVATION*>(area)->TokenIsElevated = 0;
    return read;
}

}  // namespace

TEST(LinkTrustRule, AnElevatedCallerFollowsOnlyLinksOfTheSystemsAccounts)
{
    ASSERT_TRUE(NtFileCallsReady());
    ScratchFolder scratch("trust-rule");
    scratch.Make({"real\\a.txt"});
    ASSERT_TRUE(scratch.MakeFolderLink("via", scratch / "real"));
    HANDLE folder = CreateFileW(Wide(scratch.Path()).c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, NULL);
    ASSERT_NE(folder, INVALID_HANDLE_VALUE);

    EXPECT_FALSE(MayFollowLink(folder, L"via", 3)) << "Wine: the user's link, an elevated process";
    struct Case {
        const char* owner;
        DWORD rid, subRid;
        bool followed;
    } const cases[] = {
        {"SYSTEM", SECURITY_LOCAL_SYSTEM_RID, 0, true},  // S-1-5-18, one sub-authority
        {"Administrators", SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, true},
        {"Users", SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_USERS, false},
        {"Authenticated Users", SECURITY_AUTHENTICATED_USER_RID, 0, false},
    };
    {
        ImportPatch owner(GetModuleHandleA(NULL), "advapi32.dll", "GetSecurityInfo",
                          reinterpret_cast<void*>(OwnedAsReported));
        ASSERT_TRUE(owner.Applied());
        for (const Case& c : cases) {
            SCOPED_TRACE(c.owner);
            reportedOwner = {SID_REVISION, static_cast<BYTE>(c.subRid ? 2 : 1), {SECURITY_NT_AUTHORITY}, {c.rid, c.subRid}};
            EXPECT_EQ(MayFollowLink(folder, L"via", 3), c.followed);
        }
    }
    {
        ImportPatch elevation(GetModuleHandleA(NULL), "advapi32.dll", "GetTokenInformation",
                              reinterpret_cast<void*>(NotElevated));
        ASSERT_TRUE(elevation.Applied());
        EXPECT_TRUE(MayFollowLink(folder, L"via", 3)) << "a caller that is not elevated follows as its user would";
    }
    CloseHandle(folder);
    scratch.RemoveLink("via");
}
