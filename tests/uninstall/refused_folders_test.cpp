// The refused set judged in-process: one table of folders of every kind, each judged by its
// handle and by its path alone, and the same folders reached through links, where the text is
// harmless and only the handle tells. The "other user" is a profile registered in the test
// prefix's own ProfileList, with its folders made in the prefix's C:\users and removed again.
#include <windows.h>
#include <shlobj.h>

#include <chrono>
#include <memory>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "library/library_lock.h"
#include "refused_fixture.h"
#include "scratch_folder.h"
#include "text_forms.h"
#include "uninstall/refused_folders.h"

// The DLL's lock, which DllMain sets up there.
LibraryLock removalLock;

namespace {

// Google Test calls SetUp before the first test and TearDown after the last, so the lock is ready
// whenever a test collects or judges.
class RemovalLockSetUp : public ::testing::Environment {
public:
    void SetUp() override { removalLock.SetUp(); }
    void TearDown() override { removalLock.Drop(); }
};
// The initializer of this variable registers the environment before main runs the tests. Google
// Test takes ownership of the object, so it must not be deleted here.
const ::testing::Environment* const lockSetUp = ::testing::AddGlobalTestEnvironment(new RemovalLockSetUp);

// A folder that is missing is created by the flag. On failure the result is an empty string, which
// SetUp checks for the bases it cannot do without.
std::wstring ShellFolder(int csidl)
{
    wchar_t folder[MAX_PATH] = L"";
    SHGetFolderPathW(NULL, csidl | CSIDL_FLAG_CREATE, NULL, SHGFP_TYPE_CURRENT, folder);
    return folder;
}

std::wstring KnownFolder(const KNOWNFOLDERID& id)
{
    wchar_t* path = NULL;
    std::wstring folder;
    if (SHGetKnownFolderPath(id, KF_FLAG_CREATE, NULL, &path) == S_OK)
        folder = path;
    // The path has to be freed whether or not the call succeeded, and freeing NULL does nothing.
    CoTaskMemFree(path);
    return folder;
}

std::wstring Environment(const wchar_t* name)
{
    wchar_t value[MAX_PATH] = L"";
    DWORD length = GetEnvironmentVariableW(name, value, MAX_PATH);
    // On success the length leaves out the terminator; for a buffer that is too small it is the
    // size needed. A value of 259 characters returns 259 and fits, one of 260 returns 261 and
    // gives an empty string, as does a variable that is not set.
    return length > 0 && length < MAX_PATH ? value : L"";
}

// Backup semantics are needed to open a folder at all. Links are followed, since
// FILE_FLAG_OPEN_REPARSE_POINT is not given, so the handle belongs to the folder a link leads to.
HANDLE OpenToJudge(const std::wstring& path)
{
    return CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, NULL);
}

// One folder and the judgement expected of it; the reason is shown when the row fails.
struct Row {
    std::wstring path;
    bool refused;
    const char* why;
    bool exists = true;  // made for the test; a missing one is judged with no handle
};

}  // namespace

// SetUp finds the base folders and registers the other user; a test then makes the folders it
// needs, collects the set and judges its rows against it. Keep that order, so that the set is
// collected with the profile registered and the folders in place.
class RefusedFoldersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes before anything that changes the machine: ShellFolder can create folders, and
        // OtherUser writes under HKEY_LOCAL_MACHINE.
        RequireSandbox();
        // "C:\windows" has the parent "C:"; cutting to two characters keeps just the drive if the
        // Windows folder lies deeper.
        system = ParentOf(ShellFolder(CSIDL_WINDOWS)).substr(0, 2);  // "C:"
        profile = ShellFolder(CSIDL_PROFILE);
        profiles = ParentOf(profile);
        other = profiles + L"\\lumaro-other-user";
        roaming = ShellFolder(CSIDL_APPDATA);
        local = ShellFolder(CSIDL_LOCAL_APPDATA);
        programData = ShellFolder(CSIDL_COMMON_APPDATA);
        programFiles = Environment(L"ProgramFiles");
        commonFiles = Environment(L"CommonProgramFiles");
        // An empty base would turn a row such as "\Microsoft\Credentials" into a path on the
        // current drive, and the test would make and judge the wrong folder.
        ASSERT_FALSE(programFiles.empty() || commonFiles.empty() || roaming.empty() || local.empty());
        // Registered after the checks above, so a failed check leaves no profile key behind.
        user.reset(new OtherUser(other));
    }

    // Judges `row` as the removal does (the set collected, the folder open) and by its path alone.
    void ExpectJudged(const RefusedFolders* set, const Row& row)
    {
        SCOPED_TRACE(Ansi(row.path) + " (" + row.why + ")");
        HANDLE folder = row.exists ? OpenToJudge(row.path) : INVALID_HANDLE_VALUE;
        // A folder that should be there but cannot be opened stops the row here; otherwise it
        // would be judged without a handle and could pass for the wrong reason.
        ASSERT_EQ(folder != INVALID_HANDLE_VALUE, row.exists) << "the row's folder is not as the table says";
        EXPECT_EQ(IsRefusedFolder(set, row.path.c_str(), folder), row.refused) << "judged by its handle";
        if (folder != INVALID_HANDLE_VALUE)
            CloseHandle(folder);
        EXPECT_EQ(JudgedByPath(row.path), row.refused) << "judged by its path";
    }

    // A fresh set, and `path` opened as its callers reach it (following links).
    static bool JudgedByPath(const std::wstring& path)
    {
        RefusedFolders* set = TheRefusedFolders();
        CollectRefusedFolders(set);
        // A path that cannot be opened is still judged, with the invalid handle passed on, so the
        // rows for folders yet to come go through here too.
        HANDLE folder = OpenToIdentify(path.c_str());
        bool refused = IsRefusedFolder(set, path.c_str(), folder);
        if (folder != INVALID_HANDLE_VALUE)
            CloseHandle(folder);
        return refused;
    }

    // Collects the set for a whole table and prints how long that took. An incomplete set is
    // reported here, so that it can be told from a wrong judgement in the rows that follow.
    RefusedFolders* Collected()
    {
        RefusedFolders* set = TheRefusedFolders();
        auto start = std::chrono::steady_clock::now();
        CollectRefusedFolders(set);
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        printf("collecting the refused set: %d folders with those above them, %.1f ms\n", set->folderCount, ms);
        EXPECT_FALSE(set->incomplete);
        return set;
    }

    // Members are destroyed in reverse order: the made folders are removed first, then the other
    // user's key.
    std::wstring system, profile, profiles, other, roaming, local, programData, programFiles, commonFiles;
    std::unique_ptr<OtherUser> user;
    MadeFolders made;
};

TEST_F(RefusedFoldersTest, EveryKindIsRefusedAndTheCallersOwnDataIsNot)
{
    // The refusals come in three kinds. Some folders are refused with everything below them, such
    // as another user's profile. Others are refused only themselves: ProgramData is, while
    // ProgramData\Kestrane\Lumaro is allowed. Holders are refused because a refused folder lies
    // inside them. The recycle bin is spelled in two ways because Windows compares names without
    // regard to case.
    std::vector<Row> rows = {
        // Refused with all they hold.
        {other, true, "another user's profile"},
        {other + L"\\Documents", true, "inside another user's profile"},
        {other + L"\\AppData\\Roaming\\Kestrane\\Lumaro", true, "even product data of another user"},
        {other + L"\\Not\\There", true, "a folder yet to come in another user's profile", false},
        {profiles + L"\\Default", true, "the Default profile"},
        {profiles + L"\\Default\\AppData", true, "inside the Default profile"},
        {system + L"\\$Recycle.Bin", true, "the recycle bin"},
        {system + L"\\$RECYCLE.BIN\\S-1-5-21-0-0-0-1000", true, "a user's folder in the recycle bin"},
        {system + L"\\RECYCLER\\Not\\There", true, "the older recycle bin", false},
        {L"Q:\\$Recycle.Bin", true, "the recycle bin of another volume"},
        {system + L"\\System Volume Information", true, "the volume's restore points"},
        {system + L"\\Config.Msi", true, "the installer service's rollback files"},
        {programData + L"\\Microsoft\\Crypto", true, "the system's keys in ProgramData"},
        {local + L"\\Microsoft", true, "the system's folder in the caller's AppData\\Local"},
        {roaming + L"\\Microsoft\\Credentials", true, "inside the system's folder in AppData\\Roaming"},
        {programFiles + L"\\Internet Explorer", true, "a component of Windows"},
        {programFiles + L"\\Internet Explorer\\Plugins", true, "inside a component of Windows"},
        {commonFiles + L"\\System", true, "the system's data access components"},
        // Refused themselves.
        {profiles, true, "the profiles' folder"},
        {profiles + L"\\Public", true, "the Public profile"},
        {profile, true, "the caller's profile"},
        {KnownFolder(FOLDERID_SavedGames), true, "the caller's Saved Games"},
        {KnownFolder(FOLDERID_Links), true, "the caller's Links"},
        {KnownFolder(FOLDERID_Contacts), true, "the caller's Contacts"},
        {KnownFolder(FOLDERID_LocalAppDataLow), true, "the caller's LocalLow"},
        {programData, true, "ProgramData"},
        // Refused as holders.
        {ParentOf(roaming), true, "AppData, which holds Roaming and Local"},
        {system + L"\\", true, "the drive, which holds them all"},
        // Allowed: the product's data, wherever a caller keeps it.
        {programData + L"\\Kestrane\\Lumaro", false, "the machine's data folder"},
        {roaming + L"\\Kestrane\\Lumaro", false, "the caller's roaming data folder"},
        {local + L"\\Kestrane\\Lumaro", false, "the caller's local data folder"},
        {local + L"\\Kestrane\\Not\\There", false, "a data folder yet to come", false},
        {profiles + L"\\Public\\Documents\\Kestrane\\Lumaro", false, "data shared by all users"},
        {L"Q:\\LumaroScratch\\Lumaro", false, "a folder on a scratch drive"},
    };
    // Not every system sets this variable, so the row is added only where it names a folder.
    std::wstring x86 = Environment(L"ProgramFiles(x86)");
    if (!x86.empty())
        rows.push_back({x86 + L"\\Windows NT", true, "a component of Windows in the x86 view"});
    // In a 32-bit process on 64-bit Windows ProgramFiles names the x86 folder and this variable
    // the native one. In a 64-bit process the two are equal, and the row would only repeat one
    // from the table.
    std::wstring native = Environment(L"ProgramW6432");
    if (!native.empty() && native != programFiles)
        rows.push_back({native + L"\\Internet Explorer", true, "a component of Windows in the native view"});
    // Folders already present are left as they are and are not removed afterwards. The rows marked
    // as missing are skipped, since they test the judgement of a path with nothing at its end.
    for (const Row& row : rows)
        if (row.exists)
            made.Make(row.path);

    const RefusedFolders* set = Collected();
    for (const Row& row : rows)
        ExpectJudged(set, row);
}

TEST_F(RefusedFoldersTest, ALinkAboveLeadsTheJudgementToWhereTheFolderReallyLies)
{
    // Being local to the test, this goes before the fixture's made folders do, so the links are
    // not left standing while their targets are removed.
    ScratchFolder scratch("refused-links");
    made.Make(other + L"\\Documents");
    made.Make(profiles + L"\\Default");
    made.Make(system + L"\\$Recycle.Bin\\S-1-5-21-0-0-0-1000");
    made.Make(programData + L"\\Microsoft\\Crypto");
    made.Make(programData + L"\\Kestrane\\Lumaro");
    ASSERT_TRUE(scratch.MakeFolderLink("to-users", Ansi(profiles)));
    ASSERT_TRUE(scratch.MakeFolderLink("to-programdata", Ansi(programData)));
    ASSERT_TRUE(scratch.MakeFolderLink("to-recycle-bin", Ansi(system + L"\\$Recycle.Bin")));
    ASSERT_TRUE(scratch.MakeFolderLink("to-other-user", Ansi(other)));
    std::wstring links = Wide(scratch.Path());
    const std::wstring otherName = other.substr(profiles.size() + 1);

    const RefusedFolders* set = Collected();
    // Each path lies in the scratch folder as far as its text goes.
    // "to-users\lumaro-other-user\Documents" really is the other user's Documents and is refused.
    // The row without a folder has no handle of its own, so the link above the missing part has to
    // be followed. The last row shows that passing through a link is no reason to refuse.
    for (const Row& row : std::vector<Row>{
             {links + L"\\to-users\\" + otherName + L"\\Documents", true, "another user's folder"},
             {links + L"\\to-users\\Default", true, "the Default profile"},
             {links + L"\\to-users", true, "the profiles' folder"},
             {links + L"\\to-other-user", true, "another user's profile"},
             {links + L"\\to-other-user\\Not\\There", true, "a folder yet to come there", false},
             {links + L"\\to-recycle-bin\\S-1-5-21-0-0-0-1000", true, "a folder in the recycle bin"},
             {links + L"\\to-programdata\\Microsoft\\Crypto", true, "the system's keys"},
             {links + L"\\to-programdata", true, "ProgramData"},
             {links + L"\\to-programdata\\Kestrane\\Lumaro", false, "the machine's data folder"},
         })
        ExpectJudged(set, row);
}

TEST_F(RefusedFoldersTest, TheHandleDecidesWhereTheTextNamesAHarmlessFolder)
{
    // What a removal holds is judged, not what it was told: the text of a scratch folder
    // with the handle of a refused one, as after a swap between the name and the open.
    ScratchFolder scratch("refused-handle");
    scratch.MakeFolder("harmless");
    const std::wstring harmless = Wide(scratch / "harmless");
    made.Make(other + L"\\Documents");
    made.Make(programData + L"\\Microsoft\\Crypto");
    made.Make(programData + L"\\Kestrane\\Lumaro");

    const RefusedFolders* set = Collected();
    // The text given to the judgement is the same in each case and just the opened folder changes,
    // so a difference in the results can only come from the handle. The last case pairs the text
    // with its own folder and shows that the text is indeed harmless.
    struct Case {
        std::wstring opened;
        bool refused;
    } const cases[] = {
        {other + L"\\Documents", true},
        {programData + L"\\Microsoft\\Crypto", true},
        {profiles, true},
        {ShellFolder(CSIDL_WINDOWS) + L"\\Fonts", true},
        {programData + L"\\Kestrane\\Lumaro", false},
        {harmless, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Ansi(c.opened));
        HANDLE folder = OpenToJudge(c.opened);
        ASSERT_NE(folder, INVALID_HANDLE_VALUE);
        // With Documents of the other user open, the text still says "harmless" and the answer
        // must be a refusal; with the product's data folder open it must not be.
        EXPECT_EQ(IsRefusedFolder(set, harmless.c_str(), folder), c.refused);
        CloseHandle(folder);
    }
}

