// A link on the way to the data folder, in an elevated process: followed only when it is owned
// by SYSTEM, TrustedInstaller or the Administrators group; in a process that is not elevated,
// followed as before. Under Wine every file and link is owned by the user and every process is
// elevated, so the owner and the elevation the DLL reads are put in through its imports of
// GetSecurityInfo and GetTokenInformation; the refused case is Wine's own answer.
#include <aclapi.h>

#include "import_patch.h"
#include "uninstall_fixture.h"

namespace {

// The Administrators group (S-1-5-32-544), reported as the owner of everything asked.
struct {
    BYTE revision = SID_REVISION, count = 2;
    SID_IDENTIFIER_AUTHORITY authority = {SECURITY_NT_AUTHORITY};
    DWORD sub[2] = {SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS};
} administrators;

DWORD WINAPI OwnedByAdministrators(HANDLE handle, SE_OBJECT_TYPE type, SECURITY_INFORMATION what, PSID* owner,
                                   PSID* group, PACL* dacl, PACL* sacl, PSECURITY_DESCRIPTOR* descriptor)
{
    DWORD read = GetSecurityInfo(handle, type, what, owner, group, dacl, sacl, descriptor);
    if (read == ERROR_SUCCESS && owner)
        *owner = &administrators;
    return read;
}

BOOL WINAPI NotElevated(HANDLE token, TOKEN_INFORMATION_CLASS what, void* area, DWORD bytes, DWORD* needed)
{
    BOOL read = GetTokenInformation(token, what, area, bytes, needed);
    if (read && what == TokenElevation)
        static_cast<TOKEN_ELEVATION*>(area)->TokenIsElevated = 0;
    return read;
}

}  // namespace

class LinkTrust : public UninstallTest {};

TEST_F(LinkTrust, ALinkOnTheWayIsFollowedOnlyWhenTrusted)
{
    struct Case {
        const char* name;
        const char* import;  // patched for the case, or none
        const void* replacement;
        bool followed;
    } const cases[] = {
        {"owned by the user, elevated", nullptr, nullptr, false},
        {"owned by the Administrators group, elevated", "GetSecurityInfo", reinterpret_cast<void*>(OwnedByAdministrators),
         true},
        {"owned by the user, not elevated", "GetTokenInformation", reinterpret_cast<void*>(NotElevated), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImportPatch patch(LumaroModule(), "advapi32.dll", c.import ? c.import : "GetSecurityInfo",
                          c.import ? c.replacement : reinterpret_cast<void*>(GetSecurityInfo));
        ASSERT_TRUE(patch.Applied());
        for (int choices : {1, 6}) {
            SCOPED_TRACE(choices);
            ScratchFolder scratch("trust");
            scratch.Make({"real\\Lumaro\\Sites\\s.txt", "real\\Lumaro\\GateScripts\\g.gs", "real\\Lumaro\\x.ini",
                          "real\\Lumaro\\keep.txt", "real\\sentinel.txt"});
            ASSERT_TRUE(scratch.MakeFolderLink("via", scratch / "real"));
            SetDataDirA(HKEY_CURRENT_USER, scratch / "via\\Lumaro");
            ui.notices.clear();

            EXPECT_EQ(LumaroFunction<ChoicesExport>("UninstRemoveData")(choices), 0);
            std::vector<int> expected;
            if (!c.followed)
                expected = choices == 1 ? std::vector<int>{IDS_DATA_FOLDER_NOT_DELETED}
                                        : std::vector<int>{IDS_SITES_NOT_DELETED, IDS_INI_FILES_NOT_DELETED,
                                                           IDS_GATESCRIPTS_NOT_DELETED};
            expected.push_back(IDS_DATA_FOLDER_NOT_FOUND);
            ExpectMessages(ui, expected);
            EXPECT_TRUE(scratch.Exists("real\\sentinel.txt"));
            EXPECT_TRUE(scratch.Exists("via")) << "the link itself";
            EXPECT_EQ(scratch.Exists("real\\Lumaro\\x.ini"), !c.followed);
            EXPECT_EQ(scratch.Exists("real\\Lumaro\\keep.txt"), !c.followed || choices == 6);
            scratch.RemoveLink("via");
        }
    }
}
