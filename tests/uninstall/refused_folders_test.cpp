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

// This program has its own `removalLock` and no DllMain to prepare it, so the lock is set up once
// before the first test and dropped after the last one.
class RemovalLockSetUp : public ::testing::Environment {
public:
    void SetUp() override { removalLock.SetUp(); }
    void TearDown() override { removalLock.Drop(); }
};
// The initializer runs before main, which puts the registration ahead of RUN_ALL_TESTS. GoogleTest
// owns the environment from then on and deletes it, so nothing here may. The constant itself is
// never read.
const ::testing::Environment* const lockSetUp = ::testing::AddGlobalTestEnvironment(new RemovalLockSetUp);

// Asks the shell for the folder, creating it if it is missing. The result of the call is not
// looked at: the buffer starts as an empty text, so a failure is meant to show as an empty path,
// which SetUp checks for the folders it cannot do without.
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
    // Freed on both outcomes, as the shell asks of its callers even after a failure; CoTaskMemFree
    // accepts NULL.
    CoTaskMemFree(path);
    return folder;
}

// Gives an empty text for a variable that is unset, empty or too long. When the buffer is too
// small the call returns the size it needs, which is MAX_PATH or more, and the buffer's content
// cannot be used; hence the upper bound on `length`.
std::wstring Environment(const wchar_t* name)
{
    wchar_t value[MAX_PATH] = L"";
    DWORD length = GetEnvironmentVariableW(name, value, MAX_PATH);
    return length > 0 && length < MAX_PATH ? value : L"";
}

// Opens a folder only to ask what it is. FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW open
// a directory at all, and sharing everything keeps the handle from blocking others. Without
// FILE_FLAG_OPEN_REPARSE_POINT a link is followed, so the handle is that of the link's target. The
// caller closes it.
HANDLE OpenToJudge(const std::wstring& path)
{
    return CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, NULL);
}

// One line of a test's table: the folder, the expected judgement, and the words that name the row
// in a failure's trace.
struct Row {
    std::wstring path;
    bool refused;
    const char* why;
    bool exists = true;  // made for the test; a missing one is judged with no handle
};

}  // namespace

// SetUp finds the real folders of the test prefix and records one other user; the tests build rows
// from those paths, and MakeAndJudge or ExpectJudged checks them. GoogleTest makes a new fixture
// for each test, so the recorded user and the made folders never outlast the test they belong to.
class RefusedFoldersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RequireSandbox();
        // Only the drive is kept, without a backslash, so rows append their own: "C:\windows"
        // gives "C:", and `system` + "\Config.Msi" gives "C:\Config.Msi".
        system = ParentOf(ShellFolder(CSIDL_WINDOWS)).substr(0, 2);  // "C:"
        profile = ShellFolder(CSIDL_PROFILE);
        profiles = ParentOf(profile);
        // Only a name at this point: the profile is recorded below, but its folder exists only in
        // tests that make it or something inside it.
        other = profiles + L"\\lumaro-other-user";
        roaming = ShellFolder(CSIDL_APPDATA);
        local = ShellFolder(CSIDL_LOCAL_APPDATA);
        programData = ShellFolder(CSIDL_COMMON_APPDATA);
        programFiles = Environment(L"ProgramFiles");
        commonFiles = Environment(L"CommonProgramFiles");
        // A row built on an empty prefix would start with a bare backslash and name a folder at
        // the root of the current drive. A fatal failure in SetUp keeps the test's body from
        // running.
        ASSERT_FALSE(programFiles.empty() || commonFiles.empty() || roaming.empty() || local.empty());
        user.reset(new OtherUser(other));
    }

    // Judges `row` as the removal does (the set collected, the folder open) and by its path alone.
    void ExpectJudged(RefusedFolders* set, const Row& row)
    {
        SCOPED_TRACE(Ansi(row.path) + " (" + row.why + ")");
        HANDLE folder = row.exists ? OpenToJudge(row.path) : INVALID_HANDLE_VALUE;
        // Catches a row that should exist but cannot be opened, which would otherwise be judged by
        // its text alone and might pass for the wrong reason. The assertion leaves only this
        // method, so the caller's loop goes on with the next row.
        ASSERT_EQ(folder != INVALID_HANDLE_VALUE, row.exists) << "the row's folder is not as the table says";
        EXPECT_EQ(IsRefusedFolder(set, row.path.c_str(), folder), row.refused) << "judged by its handle";
        if (folder != INVALID_HANDLE_VALUE)
            CloseHandle(folder);
        // Judged a second time through a newly collected set and a handle opened by
        // OpenToIdentify, so both routes to a judgement must agree on every row.
        EXPECT_EQ(JudgedByPath(row.path), row.refused) << "judged by its path";
    }

    // Makes the rows' folders that are to exist, collects the set once and judges every row.
    void MakeAndJudge(const std::vector<Row>& rows)
    {
        // All folders are made before the set is collected, so that collecting and judging see the
        // same disk. Rows with `exists` false must stay unmade, and a drive's root such as "C:\"
        // passes through Make untouched because of its length.
        for (const Row& row : rows)
            if (row.exists)
                made.Make(row.path);
        RefusedFolders* set = Collected();
        for (const Row& row : rows)
            ExpectJudged(set, row);
    }

    // A fresh set, and `path` opened as its callers reach it (following links).
    static bool JudgedByPath(const std::wstring& path)
    {
        RefusedFolders* set = TheRefusedFolders();
        CollectRefusedFolders(set);
        // For a folder that does not exist this is INVALID_HANDLE_VALUE, which is passed on as it
        // is: the judgement then has only the path to go by.
        HANDLE folder = OpenToIdentify(path.c_str());
        bool refused = IsRefusedFolder(set, path.c_str(), folder);
        if (folder != INVALID_HANDLE_VALUE)
            CloseHandle(folder);
        return refused;
    }

    // Collects the set that a test judges its rows against. Whatever a test records in the
    // registry or the environment must be in place before this call. The time is printed for
    // information and has no limit here.
    RefusedFolders* Collected()
    {
        RefusedFolders* set = TheRefusedFolders();
        auto start = std::chrono::steady_clock::now();
        CollectRefusedFolders(set);
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        printf("collecting the refused set: %d folders with those above them, %.1f ms\n", set->folderCount, ms);
        // An incomplete set refuses every folder, so rows expecting a refusal would pass without
        // their own reason being tested.
        EXPECT_FALSE(set->incomplete);
        return set;
    }

    // Paths without a trailing backslash, filled in SetUp; rows are made by appending to them.
    std::wstring system, profile, profiles, other, roaming, local, programData, programFiles, commonFiles;
    // Held by pointer because the record can be written only once SetUp knows the profiles'
    // folder.
    std::unique_ptr<OtherUser> user;
    // Declared last, so destroyed first: the made folders go before the other user's record does.
    // Objects local to a test's body are gone before either.
    MadeFolders made;
};

// The difference under test is between folders refused with all they hold and folders refused only
// themselves. ProgramData is refused while ProgramData\Kestrane\Lumaro is allowed;
// ProgramData\Microsoft\Crypto is refused because everything below Microsoft is.
TEST_F(RefusedFoldersTest, EveryKindIsRefusedAndTheCallersOwnDataIsNot)
{
    // A fifth value of false marks a folder that is never made and so is judged without a handle.
    // The recycle bin appears in two letter cases, as names on Windows are compared without regard
    // to case.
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
    // Not set on 32-bit Windows, where there is no second program folder to test.
    std::wstring x86 = Environment(L"ProgramFiles(x86)");
    if (!x86.empty())
        rows.push_back({x86 + L"\\Windows NT", true, "a component of Windows in the x86 view"});
    // In a 32-bit process on 64-bit Windows, ProgramFiles names the x86 folder and this variable
    // the native one. In a 64-bit process the two are equal, and the row would only repeat one of
    // the table's.
    std::wstring native = Environment(L"ProgramW6432");
    if (!native.empty() && native != programFiles)
        rows.push_back({native + L"\\Internet Explorer", true, "a component of Windows in the native view"});
    MakeAndJudge(rows);
}

TEST_F(RefusedFoldersTest, ALinkAboveLeadsTheJudgementToWhereTheFolderReallyLies)
{
    // The targets are made by their real paths and not through the links, so that MadeFolders can
    // remove them whether or not the links still exist.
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
    // The name alone, past the profiles' folder and its backslash: "lumaro-other-user".
    const std::wstring otherName = other.substr(profiles.size() + 1);

    // Every path below starts in the scratch folder, so a refusal can come only from following the
    // link. The rows ending in "Not\There" have no handle either: there the part of the path that
    // exists has to lead to the real place. The last row shows that passing through a link is no
    // reason for refusal in itself.
    RefusedFolders* set = Collected();
    for (const Row& row : std::vector<Row>{
             {links + L"\\to-users\\" + otherName + L"\\Documents", true, "another user's folder"},
             {links + L"\\to-users\\Default", true, "the Default profile"},
             {links + L"\\to-users", true, "the profiles' folder"},
             {links + L"\\to-other-user", true, "another user's profile"},
             {links + L"\\to-other-user\\Not\\There", true, "a folder yet to come there", false},
             {links + L"\\to-recycle-bin\\S-1-5-21-0-0-0-1000", true, "a folder in the recycle bin"},
             {links + L"\\to-programdata\\Microsoft\\Crypto", true, "the system's keys"},
             {links + L"\\to-programdata\\Microsoft\\Not\\There", true, "a folder yet to come in the system's", false},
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

    RefusedFolders* set = Collected();
    // The data folder and the harmless folder itself are the counterparts: they show that a text
    // and a handle that disagree are not refused for that alone.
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
        // The text is the same in every case, so only the handle can change the answer.
        EXPECT_EQ(IsRefusedFolder(set, harmless.c_str(), folder), c.refused);
        CloseHandle(folder);
    }
}


namespace {

// The folders Windows keeps at a volume's root, which no list names.
const wchar_t* const kWindowsKeptRootFolders[] = {
    L"Windows.old", L"$Windows.~BT", L"$Windows.~WS", L"$WinREAgent", L"$SysReset",
    L"$GetCurrent", L"Recovery",     L"Boot",         L"EFI",         L"PerfLogs",
};

}  // namespace

// These names count only directly below a volume's root: "Q:\Boot" is refused with its contents,
// while "Q:\lumaro-kept\Boot\Kestrane\Lumaro" is allowed.
TEST_F(RefusedFoldersTest, TheFoldersWindowsKeepsAreRefusedWithAllTheyHoldOnEveryVolume)
{
    std::vector<Row> rows = {
        {system + L"\\Windows.old\\Users\\old", true, "an upgrade's old profiles"},
        {programData + L"\\Package Cache", true, "other products' cached installers"},
        {programData + L"\\Package Cache\\{0C8E6E2B-5B3A-4E0E-9A31-7E5F3F1B2C4D}v1.2.3", true, "a product's cached installer"},
        // The same names below a root are folders like any other.
        {L"Q:\\lumaro-kept\\Recovery", false, "a Recovery folder that is no volume's"},
        {L"Q:\\lumaro-kept\\Boot\\Kestrane\\Lumaro", false, "a data folder in a Boot folder that is no volume's"},
        {programData + L"\\Kestrane\\Package Cache", false, "a Package Cache folder of a product's own"},
    };
    // The roots end in a backslash so that root + name is a full path. Two volumes with ten names
    // each, and two rows for each name, add forty rows to the six above.
    for (const std::wstring& root : {system + L"\\", std::wstring(L"Q:\\")})
        for (const wchar_t* name : kWindowsKeptRootFolders) {
            rows.push_back({root + name, true, "a folder Windows keeps at a volume's root"});
            // Left unmade, so the refusal must hold for a folder that does not exist yet.
            rows.push_back({root + name + L"\\Kestrane\\Lumaro", true, "inside it", false});
        }
    MakeAndJudge(rows);
}

TEST_F(RefusedFoldersTest, TheCallersCloudFoldersAreRefusedThemselvesWithTheFoldersAboveThem)
{
    // Each folder recorded one way only, so that each way is seen to count: the environment's
    // three values, the accounts' UserFolder, and the shell's sync roots of the caller's SID.
    const std::wstring cloud = L"Q:\\lumaro-cloud";
    // Six different folders for the caller, each recorded in a single place. Were two sources to
    // share a folder, one could stop being read and the test would still pass.
    const std::wstring personalEnv = profile + L"\\OneDrive", consumerEnv = profile + L"\\OneDrive Consumer";
    const std::wstring workEnv = cloud + L"\\env\\OneDrive - Kestrane";
    const std::wstring personalRegistry = profile + L"\\OneDrive Personal";
    const std::wstring workRegistry = cloud + L"\\accounts\\OneDrive - Kestrane Labs";
    const std::wstring syncRoot = cloud + L"\\sync\\Root", otherUsersRoot = cloud + L"\\other\\Root";
    TestEnvironment oneDrive(L"OneDrive", personalEnv);
    TestEnvironment consumer(L"OneDriveConsumer", consumerEnv);
    TestEnvironment commercial(L"OneDriveCommercial", workEnv);
    const std::wstring accounts = L"Software\\Microsoft\\OneDrive\\Accounts\\";
    // Where the Accounts key was missing, this value makes it and removes it with its whole tree,
    // while `work` makes only its own Business1 key. Locals are destroyed in reverse order, so
    // `work` is gone before that; the other way round its own removal would fail. The two sync
    // roots below depend on the same order.
    TestValue personal(HKEY_CURRENT_USER, accounts + L"Personal", L"UserFolder", personalRegistry);
    TestValue work(HKEY_CURRENT_USER, accounts + L"Business1", L"UserFolder", workRegistry);
    const std::wstring sid = CallerSid();
    // The sync root's key and value are both named by the SID, so without it the entry could not
    // be recorded as the caller's.
    ASSERT_FALSE(sid.empty());
    const std::wstring syncRoots = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\SyncRootManager\\";
    TestValue root(HKEY_LOCAL_MACHINE, syncRoots + L"LumaroSync!" + sid + L"!Account\\UserSyncRoots", sid, syncRoot);
    // Shaped exactly like the caller's entry except for the SID, so the SID alone decides that
    // this root is not refused.
    TestValue otherRoot(HKEY_LOCAL_MACHINE, syncRoots + L"LumaroSync!S-1-5-21-0-0-0-1999!Account\\UserSyncRoots",
                        L"S-1-5-21-0-0-0-1999", otherUsersRoot);

    std::vector<Row> rows;
    for (const std::wstring& folder : {personalEnv, consumerEnv, workEnv, personalRegistry, workRegistry, syncRoot}) {
        rows.push_back({folder, true, "a cloud folder of the caller"});
        // A cloud folder is refused itself but not with what it holds, unlike another user's
        // profile.
        rows.push_back({folder + L"\\Kestrane\\Lumaro", false, "a product's data inside it"});
    }
    // Nothing records this folder; it is refused because the work account's folder lies in it.
    // `cloud` is refused for the same reason.
    rows.push_back({cloud + L"\\accounts", true, "the folder above a work account's"});
    rows.push_back({cloud, true, "the folder above them all"});
    rows.push_back({otherUsersRoot, false, "another user's sync root is that user's to guard"});
    MakeAndJudge(rows);
}

TEST_F(RefusedFoldersTest, AFolderRecordedThroughALinkIsToldWhereItReallyLies)
{
    // The folder's text is not where it lies, so the set holds it by what it is: the folder
    // itself and the folders above where it really lies, reached by their own texts.
    ScratchFolder scratch("refused-recorded-link");
    const std::wstring real = L"Q:\\lumaro-cloud-real";
    made.Make(real + L"\\Drive");
    ASSERT_TRUE(scratch.MakeFolderLink("to-cloud", Ansi(real)));
    // Only the path through the link is recorded, while the rows below name the real one. A
    // comparison of texts alone would match none of them.
    TestEnvironment oneDrive(L"OneDrive", Wide(scratch / "to-cloud") + L"\\Drive");
    MakeAndJudge({
        {real + L"\\Drive", true, "the cloud folder where it really lies"},
        {real, true, "the folder above it there"},
        {real + L"\\Drive\\Kestrane\\Lumaro", false, "a product's data inside it"},
    });
}

TEST_F(RefusedFoldersTest, AFolderWhoseRealLocationIsNotKnownIsToldByIdentity)
{
    // Where the system cannot say where the judged folder lies, the set's folders held by their
    // texts are opened for their ids: a harmless text with ProgramData's handle, judged without
    // its real location, passes by text and is refused by identity.
    ScratchFolder scratch("refused-unknown-location");
    scratch.MakeFolder("harmless");
    const std::wstring harmless = Wide(scratch / "harmless");
    RefusedFolders* set = Collected();
    static JudgedFolder judged;
    HANDLE folder = OpenToJudge(programData);
    ASSERT_NE(folder, INVALID_HANDLE_VALUE);
    // Pairs the harmless text with the handle of ProgramData; the lines after it then take away
    // what was learned of the real location.
    ASSERT_TRUE(StartJudgement(&judged, harmless.c_str(), folder));
    // These four fields change together: the real path is marked unknown and emptied, the lineage
    // goes back to the path as spelled, and no ancestors are left. If any of them kept its earlier
    // content, the first judgement below might not rest on the text alone.
    judged.realKnown = false;  // as where the platform cannot say
    judged.real[0] = 0;
    judged.lineage = judged.spelled;
    judged.ancestorCount = 0;
    EXPECT_FALSE(JudgeAgainstSet(set, &judged).Refused()) << "by text alone";
    // Must come after the first judgement, which is to show that the texts do not match; from here
    // on the rows can also be matched by their ids.
    ReadRowIdentities(set);
    EXPECT_TRUE(JudgeAgainstSet(set, &judged).Refused()) << "by identity";
    CloseHandle(folder);
}

TEST_F(RefusedFoldersTest, EverySpellingOfAProfileInTheListGuardsThatUser)
{
    // `profiles` is "C:\users" or the like: each spelling names a user's folder in it.
    std::wstring lowerDrive = profiles.substr(0, 2), upperName = profiles.substr(3);
    lowerDrive[0] = static_cast<wchar_t>(towlower(lowerDrive[0]));
    for (wchar_t& c : upperName)
        c = static_cast<wchar_t>(towupper(c));
    // Each spelling ends in its own index in the array, and the loop below works the folder's name
    // out from that index. A spelling put in the middle means renumbering those after it.
    const std::wstring victim = profiles + L"\\lumaro-victim-";
    struct Spelling {
        std::wstring value;
        DWORD type;
    } const spellings[] = {
        {lowerDrive + L"/" + upperName + L"/lumaro-victim-0", REG_EXPAND_SZ},
        {L"\\\\?\\" + victim + L"1", REG_EXPAND_SZ},
        {L"\\??\\" + victim + L"2", REG_EXPAND_SZ},
        {L"\\\\.\\" + victim + L"3", REG_EXPAND_SZ},
        {L"//?/" + lowerDrive + L"/" + upperName + L"/lumaro-victim-4", REG_EXPAND_SZ},
        {victim + L"5\\", REG_EXPAND_SZ},
        {L"%SystemDrive%" + victim.substr(2) + L"6", REG_EXPAND_SZ},
        {profiles + L"\\.\\elsewhere\\..\\lumaro-victim-7.", REG_EXPAND_SZ},
        {victim + L"8", REG_SZ},
    };
    std::vector<std::unique_ptr<RecordedProfile>> recorded;
    std::vector<Row> rows;
    int number = 2000;
    for (const Spelling& spelling : spellings) {
        recorded.emplace_back(new RecordedProfile(number, spelling.value, spelling.type));
        // The fourth spelling, for example, is recorded under number 2003 and gives
        // "lumaro-victim-3", the plain name of the folder its "\\.\" form stands for. The rows use
        // this plain path, so the match depends on the recorded spelling being brought to the same
        // form.
        std::wstring folder = victim + std::to_wstring(number - 2000);
        rows.push_back({folder, true, "a user's profile, however the list spells it"});
        rows.push_back({folder + L"\\AppData\\Roaming\\Kestrane\\Lumaro", true, "that user's data"});
        ++number;
    }
    // Entries that are no folder's path add nothing and refuse nothing.
    for (const wchar_t* nothing : {L"", L"lumaro-relative\\user", L"\\\\.\\COM1", L"C:NUL", L"\\\\?\\GLOBALROOT\\x"})
        recorded.emplace_back(new RecordedProfile(number++, nothing, REG_EXPAND_SZ));
    // Allowed rows show that the unusable entries did not widen the refusal; Collected also checks
    // that they did not leave the set incomplete.
    rows.push_back({programData + L"\\Kestrane\\Lumaro", false, "the machine's data folder"});
    rows.push_back({roaming + L"\\Kestrane\\Lumaro", false, "the caller's own data folder"});
    MakeAndJudge(rows);
}

TEST_F(RefusedFoldersTest, AProfileThatWouldHoldEveryFolderOfItsDriveRefusesThemAll)
{
    // The recorded profile is the drive's root, "C:\", so even the data folder that other tests
    // find allowed now lies inside another user's profile.
    RecordedProfile root(2100, system + L"\\");
    made.Make(programData + L"\\Kestrane\\Lumaro");
    made.Make(L"Q:\\LumaroScratch\\Lumaro");
    RefusedFolders* set = Collected();
    ExpectJudged(set, {programData + L"\\Kestrane\\Lumaro", true, "inside the profile C:\\"});
    // Shows that the refusal stops at the drive and does not come from a set that refuses
    // everything.
    ExpectJudged(set, {L"Q:\\LumaroScratch\\Lumaro", false, "on another drive"});
}

TEST_F(RefusedFoldersTest, ThreeThousandProfilesAreEachJudged)
{
    const int kProfiles = 3000;
    std::vector<std::unique_ptr<RecordedProfile>> recorded;
    // Numbers 10000 to 12999 keep these SIDs clear of the 1999 of `user`. Only the registry
    // entries are made here, not the folders.
    for (int number = 0; number < kProfiles; ++number)
        recorded.emplace_back(new RecordedProfile(10000 + number, profiles + L"\\lumaro-many-" + std::to_wstring(number)));
    std::vector<Row> rows = {
        {programData + L"\\Kestrane\\Lumaro", false, "the machine's data folder"},
        {roaming + L"\\Kestrane\\Lumaro", false, "the caller's own data folder"},
    };
    // The first, middle and last entries (0, 1500 and 2999) stand for the rest, so that a list cut
    // short would show. With the other rows this makes nine, and since JudgedByPath collects anew
    // for each, the whole list is read ten times.
    for (int number : {0, kProfiles / 2, kProfiles - 1}) {
        std::wstring folder = profiles + L"\\lumaro-many-" + std::to_wstring(number);
        rows.push_back({folder, true, "a recorded user's profile"});
        rows.push_back({folder + L"\\Documents", true, "inside it"});
    }
    // Profile 1 is recorded but never made, so it can be recognised only by its recorded path.
    rows.push_back({profiles + L"\\lumaro-many-1\\Not\\There", true, "in a profile without its folder", false});
    MakeAndJudge(rows);
}

TEST_F(RefusedFoldersTest, ARefusalNamesTheRowThatRefusedAndHowTheFolderStandsToIt)
{
    made.Make(other + L"\\Documents");
    made.Make(system + L"\\Windows.old\\Users\\old");
    made.Make(programData + L"\\Package Cache\\{0C8E6E2B-5B3A-4E0E-9A31-7E5F3F1B2C4D}v1.2.3");
    made.Make(programData + L"\\Kestrane\\Lumaro");
    RefusedFolders* set = Collected();
    // `word` is a part of the reason's text and not the whole of it, so the reasons can be
    // reworded around it. `as` tells whether the folder is the row's own, lies inside it or holds
    // it.
    struct Case {
        std::wstring path;
        const wchar_t* word;  // in the row's reason
        RefusedAs as;
    } const cases[] = {
        {other, L"another user's profile", RefusedAs::Itself},
        {other + L"\\Documents", L"another user's profile", RefusedAs::Inside},
        {system + L"\\Windows.old", L"upgrade", RefusedAs::Itself},
        {system + L"\\Windows.old\\Users\\old", L"upgrade", RefusedAs::Inside},
        {programData + L"\\Package Cache\\{0C8E6E2B-5B3A-4E0E-9A31-7E5F3F1B2C4D}v1.2.3", L"cached installers",
         RefusedAs::Inside},
        {programFiles + L"\\Internet Explorer", L"component of Windows", RefusedAs::Itself},
        {programData, L"data root", RefusedAs::Itself},
        {ParentOf(roaming), L"data root", RefusedAs::Above},  // AppData holds Roaming
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Ansi(c.path));
        HANDLE folder = OpenToJudge(c.path);
        Refusal refusal = JudgeRefusedFolder(set, c.path.c_str(), folder);
        if (folder != INVALID_HANDLE_VALUE)
            CloseHandle(folder);
        // Ends the test before the reason is read, since only a refusal has one to compare.
        ASSERT_TRUE(refusal.Refused());
        EXPECT_NE(std::wstring(refusal.reason).find(c.word), std::wstring::npos) << Ansi(refusal.reason);
        // Compared as integers so that a failure prints readable values.
        EXPECT_EQ(static_cast<int>(refusal.as), static_cast<int>(c.as)) << Ansi(refusal.reason);
    }
    HANDLE data = OpenToJudge(programData + L"\\Kestrane\\Lumaro");
    EXPECT_FALSE(JudgeRefusedFolder(set, (programData + L"\\Kestrane\\Lumaro").c_str(), data).Refused());
    CloseHandle(data);
}

// The rows share one area for their texts: a set whose texts do not fit it is incomplete, and
// an incomplete set refuses every folder, the harmless data folder too.
TEST_F(RefusedFoldersTest, ASetWhoseTextsDoNotFitRefusesEveryFolder)
{
    static RefusedFolders set;  // large: not on the test's stack
    StartRefusedSet(&set);
    // "Q:\lumaro-missing\" has 18 characters, so the first row's path has 18 + 1 + 200 = 219,
    // below MAX_PATH. No single row is too long; only their sum is.
    const std::wstring longName(200, L'x');  // each text fits a path area; together they do not fit the pool
    int added = 0;
    // Ends when a text no longer fits or when the rows run out, and the checks below tell the two
    // apart. `added` counts the row that did not fit as well.
    while (!set.incomplete && added < kMostRefusedFolders) {
        AddRefusedFolder(&set, (L"Q:\\lumaro-missing\\" + std::to_wstring(added) + longName).c_str(),
                         RefusedKind::Itself, L"a test row");
        ++added;
    }
    ASSERT_TRUE(set.incomplete) << "the texts of " << added << " rows fitted";
    EXPECT_LT(added, kMostRefusedFolders) << "the pool filled before the rows did";
    // The overflow must not have damaged the texts stored before it.
    EXPECT_STREQ(set.folders[0].path, (L"Q:\\lumaro-missing\\0" + longName).c_str());
    const std::wstring harmless = programData + L"\\Kestrane\\Lumaro";
    HANDLE data = OpenToJudge(harmless);
    Refusal refusal = JudgeRefusedFolder(&set, harmless.c_str(), data);
    if (data != INVALID_HANDLE_VALUE)
        CloseHandle(data);
    EXPECT_TRUE(refusal.Refused());
    // `Everything` sets this refusal apart from one by a matching row: no test row has anything to
    // do with the data folder.
    EXPECT_EQ(static_cast<int>(refusal.as), static_cast<int>(RefusedAs::Everything));
}
