// The system's folders in every view and under every name: the Windows folder and all inside
// it, both Program Files and Common Files of a 64-bit Windows, the shell's known folders spelled
// otherwise, reached through a second drive name, or through a link above the data folder. And
// what must keep working: a data folder that a link or a second drive name leads somewhere harmless.
//
// These rows name real folders of the test prefix. Each is tried with the GateScripts box alone
// first, on planted sentinels; only when that was refused are the whole-folder and ".INI" steps
// tried, so that a broken guard costs a sentinel, not the prefix.
#include <shlobj.h>

#include <algorithm>

#include "platform.h"
#include "process_start.h"
#include "refused_fixture.h"
#include "text_forms.h"
#include "uninstall_fixture.h"

namespace {

std::string Environment(const char* name)
{
    char value[MAX_PATH] = "";
    DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
    return length > 0 && length < sizeof value ? value : "";
}

std::string ShellFolder(int csidl)
{
    char folder[MAX_PATH] = "";
    SHGetFolderPathA(NULL, csidl | CSIDL_FLAG_CREATE, NULL, SHGFP_TYPE_CURRENT, folder);
    return folder;
}

std::string WindowsFolder()
{
    char windows[MAX_PATH] = "";
    GetWindowsDirectoryA(windows, sizeof windows);
    return windows;
}

std::string ShortName(const std::string& path)
{
    char shortPath[MAX_PATH] = "";
    DWORD length = GetShortPathNameA(path.c_str(), shortPath, sizeof shortPath);
    return length > 0 && length < sizeof shortPath ? shortPath : "";
}

bool IsFolder(const std::string& path)
{
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Files planted in a real folder (named as the DLL would reach it) where each step would act:
// Sites, GateScripts and an .ini file; removed again on destruction.
class Sentinels {
public:
    explicit Sentinels(const std::string& folder) : folder_(folder)
    {
        CreateDirectoryA((folder_ + "\\Sites").c_str(), NULL);
        CreateDirectoryA((folder_ + "\\GateScripts").c_str(), NULL);
        for (const std::string& file : Files()) {
            HANDLE handle = CreateFileA(file.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
            EXPECT_NE(handle, INVALID_HANDLE_VALUE) << file;
            CloseHandle(handle);
        }
    }

    ~Sentinels()
    {
        for (const std::string& file : Files())
            DeleteFileA(file.c_str());
        RemoveDirectoryA((folder_ + "\\Sites").c_str());
        RemoveDirectoryA((folder_ + "\\GateScripts").c_str());
    }

    // The sentinels that are gone.
    std::vector<std::string> Lost() const
    {
        std::vector<std::string> lost;
        for (const std::string& file : Files())
            if (GetFileAttributesA(file.c_str()) == INVALID_FILE_ATTRIBUTES)
                lost.push_back(file);
        if (!IsFolder(folder_))
            lost.push_back(folder_);
        return lost;
    }

private:
    std::vector<std::string> Files() const
    {
        return {folder_ + "\\Sites\\lumaro-sentinel.txt", folder_ + "\\GateScripts\\lumaro-sentinel.txt",
                folder_ + "\\lumaro-sentinel.ini"};
    }

    std::string folder_;
};

// A DataDir to refuse, and the folder it really names (where the sentinels go); empty: the
// DataDir itself.
struct RefusedRow {
    std::string dataDir;
    std::string real;
};

}  // namespace

class SystemFolders : public UninstallTest {
protected:
    // Every step refuses `row` in both hives and every sentinel stays. GateScripts alone first.
    void ExpectRefusedAndUntouched(const RefusedRow& row)
    {
        std::string real = row.real.empty() ? row.dataDir : row.real;
        SCOPED_TRACE("DataDir \"" + row.dataDir + "\", really " + real);
        ASSERT_TRUE(IsFolder(real)) << "the folder of this row is missing";
        Sentinels sentinels(real);
        SetDataDirA(HKEY_CURRENT_USER, row.dataDir);
        SetDataDirA(HKEY_LOCAL_MACHINE, row.dataDir);
        ui.notices.clear();
        EXPECT_EQ(RunDialog(ui, ClickThen({IDC_REMOVE_SCRIPTS}, IDOK)), 0);
        ExpectMessages(ui, {IDS_GATESCRIPTS_NOT_DELETED, IDS_GATESCRIPTS_NOT_DELETED});
        ASSERT_EQ(sentinels.Lost(), std::vector<std::string>{})
            << "the GateScripts step went through; the other steps are not tried, to keep the prefix";
        ExpectEveryStepRefused();
        EXPECT_EQ(sentinels.Lost(), std::vector<std::string>{});
    }

    void ExpectAllRefused(const std::vector<RefusedRow>& rows)
    {
        for (const RefusedRow& row : rows)
            ExpectRefusedAndUntouched(row);
    }

    // UninstRemoveData with `folder` in both hives refuses every step and every sentinel stays:
    // GateScripts alone first, then the whole folder, then Sites and the .ini files.
    void ExpectRemoveDataRefused(const std::wstring& folder)
    {
        SCOPED_TRACE("DataDir \"" + Ansi(folder) + "\"");
        ASSERT_TRUE(IsFolderW(folder)) << "the folder of this row is missing";
        Sentinels sentinels(Ansi(folder));
        SetDataDir(HKEY_CURRENT_USER, folder);
        SetDataDir(HKEY_LOCAL_MACHINE, folder);
        const struct {
            int choices;
            std::vector<int> messages;
        } steps[] = {
            {4, {IDS_GATESCRIPTS_NOT_DELETED, IDS_GATESCRIPTS_NOT_DELETED}},
            {1, {IDS_DATA_FOLDER_NOT_DELETED, IDS_DATA_FOLDER_NOT_DELETED}},
            {2, {IDS_SITES_NOT_DELETED, IDS_INI_FILES_NOT_DELETED, IDS_SITES_NOT_DELETED, IDS_INI_FILES_NOT_DELETED}},
        };
        for (const auto& step : steps) {
            ui.notices.clear();
            EXPECT_EQ(LumaroFunction<ChoicesExport>("UninstRemoveData")(step.choices),
                      static_cast<int>(step.messages.size()));  // each refused step counted
            ExpectMessages(ui, step.messages);
            ASSERT_EQ(sentinels.Lost(), std::vector<std::string>{})
                << "UninstRemoveData(" << step.choices << ") went through; the later steps are not tried";
        }
    }
};

TEST_F(SystemFolders, EverySpellingOfTheWindowsFolderAndWhatItHoldsIsRefused)
{
    const std::string windows = WindowsFolder();
    char systemFolder[MAX_PATH];
    GetSystemDirectoryA(systemFolder, sizeof systemFolder);  // SysWOW64 under WoW64, as the DLL opens it
    const std::string system = systemFolder;
    std::string upper = windows, slashed = system;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) { return static_cast<char>(toupper(c)); });
    std::replace(slashed.begin() + 3, slashed.end(), '\\', '/');

    std::vector<RefusedRow> rows = {
        {windows, ""},
        {upper + "\\", windows},
        {slashed, system},
        {windows + "\\Fonts", ""},  // inside the Windows folder: not a known folder of its own
        {windows + "\\Temp", ""},
        {windows + "\\inf", ""},
        {windows + ".", windows},  // Windows reads "X." as "X"
        {windows + " ", windows},
        {windows + "\\.\\Fonts", windows + "\\Fonts"},
        {windows + "\\Fonts\\..", windows},
        {"\\\\?\\" + windows, windows},
        {"\\\\.\\" + windows + "\\Fonts", windows + "\\Fonts"},
    };
    if (IsFolder(system + "\\drivers"))  // SysWOW64 has none
        rows.push_back({system + "\\drivers", ""});
    if (!ShortName(windows + "\\Fonts").empty())
        rows.push_back({ShortName(windows) + "\\FONTS", windows + "\\Fonts"});
    ExpectAllRefused(rows);
}

TEST_F(SystemFolders, OtherUsersProfilesAndTheSystemsFoldersInDataRootsAreRefused)
{
    // The other user is registered in the test prefix's own ProfileList; every folder made for
    // a row is removed again.
    const std::wstring profile = Wide(ShellFolder(CSIDL_PROFILE));
    const std::wstring profiles = ParentOf(profile);
    const std::wstring other = profiles + L"\\lumaro-other-user";
    const std::wstring drive = profile.substr(0, 2);
    const std::wstring programData = Wide(ShellFolder(CSIDL_COMMON_APPDATA));
    OtherUser user(other);
    MadeFolders made;
    std::vector<std::wstring> rows = {
        // with all they hold
        other + L"\\Documents",
        profiles + L"\\Default",
        drive + L"\\$Recycle.Bin\\S-1-5-21-0-0-0-1000",
        drive + L"\\System Volume Information",
        programData + L"\\Microsoft\\Crypto",
        Wide(ShellFolder(CSIDL_LOCAL_APPDATA)) + L"\\Microsoft",
        Wide(Environment("ProgramFiles")) + L"\\Internet Explorer",
        Wide(Environment("CommonProgramFiles")) + L"\\System",
        // themselves
        other,
        profiles + L"\\Public",
        profile + L"\\Saved Games",
        ParentOf(Wide(ShellFolder(CSIDL_LOCAL_APPDATA))) + L"\\LocalLow",
        // holders
        profiles,
        ParentOf(Wide(ShellFolder(CSIDL_APPDATA))),  // AppData, which holds Roaming and Local
    };
    if (!Environment("ProgramFiles(x86)").empty())
        rows.push_back(Wide(Environment("ProgramFiles(x86)")) + L"\\Windows NT");
    for (const std::wstring& row : rows)
        made.Make(row);
    for (const std::wstring& row : rows)
        ExpectRemoveDataRefused(row);
}

TEST_F(SystemFolders, TheFoldersWindowsKeepsCloudFoldersAndProfilesSpelledOtherwiseAreRefused)
{
    // Every folder made for a row lies in the test prefix and is removed again; the sentinels are
    // planted in each as the DLL would reach it.
    const std::wstring profile = Wide(ShellFolder(CSIDL_PROFILE));
    const std::wstring profiles = ParentOf(profile);
    const std::wstring drive = profile.substr(0, 2);
    const std::wstring oneDrive = std::wstring(L"Q:\\lumaro-cloud") + L"\\OneDrive - Kestrane";
    const std::wstring syncRoot = std::wstring(L"Q:\\lumaro-cloud") + L"\\Sync Root";
    TestEnvironment commercial(L"OneDriveCommercial", oneDrive);
    const std::wstring sid = CallerSid();
    ASSERT_FALSE(sid.empty());
    TestValue root(HKEY_LOCAL_MACHINE,
                   L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\SyncRootManager\\LumaroSync!" + sid +
                       L"!Account\\UserSyncRoots",
                   sid, syncRoot);
    std::wstring upper = profiles.substr(3);
    std::transform(upper.begin(), upper.end(), upper.begin(), [](wchar_t c) { return static_cast<wchar_t>(towupper(c)); });
    RecordedProfile slashed(2200, L"c:/" + upper + L"/lumaro-victim-slashed");
    RecordedProfile prefixed(2201, L"\\\\?\\" + profiles + L"\\lumaro-victim-prefixed");
    MadeFolders made;
    const std::vector<std::wstring> rows = {
        drive + L"\\Windows.old\\Users\\old",
        L"Q:\\Recovery",
        Wide(ShellFolder(CSIDL_COMMON_APPDATA)) + L"\\Package Cache\\{0C8E6E2B-5B3A-4E0E-9A31-7E5F3F1B2C4D}v1.2.3",
        oneDrive,
        syncRoot,
        profiles + L"\\lumaro-victim-slashed",
        profiles + L"\\lumaro-victim-prefixed\\AppData\\Roaming\\Kestrane\\Lumaro",
    };
    for (const std::wstring& row : rows)
        made.Make(row);
    for (const std::wstring& row : rows)
        ExpectRemoveDataRefused(row);
}

TEST_F(SystemFolders, TheCallersOwnDataFoldersInItsProfileAndProgramDataAreRemoved)
{
    // Beside the refused folders, in the same data roots, with another user registered.
    const std::wstring profile = Wide(ShellFolder(CSIDL_PROFILE));
    OtherUser user(ParentOf(profile) + L"\\lumaro-other-user");
    MadeFolders made;
    for (int csidl : {CSIDL_APPDATA, CSIDL_LOCAL_APPDATA, CSIDL_COMMON_APPDATA}) {
        const std::wstring maker = Wide(ShellFolder(csidl)) + L"\\Kestrane";
        const std::wstring data = maker + L"\\Lumaro";
        SCOPED_TRACE(Ansi(data));
        made.Make(maker);
        ASSERT_TRUE(CreateDirectoryW(data.c_str(), NULL));
        CloseHandle(CreateFileW((data + L"\\x.ini").c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL));
        ClearBothHives();
        SetDataDir(csidl == CSIDL_COMMON_APPDATA ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER, data);
        ui.notices.clear();
        EXPECT_EQ(LumaroFunction<ChoicesExport>("UninstRemoveData")(1), 0);
        ExpectMessages(ui, csidl == CSIDL_COMMON_APPDATA ? std::vector<int>{} : std::vector<int>{IDS_DATA_FOLDER_NOT_FOUND});
        EXPECT_FALSE(IsFolderW(data));
        if (IsFolderW(maker))
            ADD_FAILURE() << "the emptied maker's folder stayed";
        else
            CreateDirectoryW(maker.c_str(), NULL);  // for MadeFolders to remove, when it made it
    }
}

TEST_F(SystemFolders, ProgramFilesAndCommonFilesOfEveryViewAreRefused)
{
    std::vector<RefusedRow> rows;
    for (const char* name : {"ProgramFiles", "CommonProgramFiles", "ProgramFiles(x86)", "CommonProgramFiles(x86)",
                             "ProgramW6432", "CommonProgramW6432"}) {
        std::string folder = Environment(name);
        if (IsFolder(folder))
            rows.push_back({folder, ""});
    }
    ASSERT_GE(rows.size(), 2u);
    std::string shortName = ShortName(rows[0].dataDir);
    if (!shortName.empty())
        rows.push_back({shortName + "\\", rows[0].dataDir});
    ExpectAllRefused(rows);
}

TEST_F(SystemFolders, TheNativeFoldersOfA64BitWindowsAreRefused)
{
    if (!RunsUnderWow64())
        GTEST_SKIP() << "a 32-bit process on a 64-bit Windows only: elsewhere there is one view";
    const std::string windows = WindowsFolder();
    const std::string native = Environment("ProgramW6432");
    ASSERT_NE(native, Environment("ProgramFiles")) << "under WoW64 the process's own Program Files is the x86 one";
    ExpectAllRefused({
        {native, ""},
        {Environment("CommonProgramW6432"), ""},
        {windows + "\\Sysnative", ""},  // the native System32, which GetSystemDirectory does not name here
        {windows + "\\Sysnative\\drivers", ""},
        {windows + "\\SYSNATIVE\\", windows + "\\Sysnative"},
        {windows + "\\SysWOW64", ""},
    });
}

namespace {

// Drive D: as a second name of drive C: while it lives (what `subst D: C:\` makes on Windows):
// a dosdevices entry of the test prefix, made and removed by the host's ln and rm.
class SecondDriveName {
public:
    SecondDriveName()
    {
        if (!HasUnixFileNames() || GetFileAttributesW(L"D:\\") != INVALID_FILE_ATTRIBUTES)
            return;
        std::string unixDrive = UnixFileName(L"C:\\");
        size_t at = unixDrive.rfind("/dosdevices/c:");
        if (at == std::string::npos)
            return;
        link_ = unixDrive.substr(0, at) + "/dosdevices/d:";
        made_ = RunHostTool("\\\\?\\unix\\bin\\ln", "/bin/ln -s ../drive_c \"" + link_ + "\"", L"D:\\", true);
    }

    ~SecondDriveName()
    {
        if (!link_.empty() && !RunHostTool("\\\\?\\unix\\bin\\rm", "/bin/rm -f \"" + link_ + "\"", L"D:\\", false))
            ADD_FAILURE() << "drive D: could not be removed: " << link_;
    }

    bool Made() const { return made_; }

private:
    std::string link_;
    bool made_ = false;
};

}  // namespace

TEST_F(SystemFolders, ASecondDriveNameOfAKnownFolderIsRefused)
{
    if (!HasUnixFileNames())
        GTEST_SKIP() << "drive D: is made as a Wine dosdevices entry";
    SecondDriveName drive;
    ASSERT_TRUE(drive.Made());
    std::vector<RefusedRow> rows;
    for (int csidl : {CSIDL_WINDOWS, CSIDL_SYSTEM, CSIDL_PROGRAM_FILES, CSIDL_COMMON_APPDATA, CSIDL_PROFILE, CSIDL_APPDATA,
                      CSIDL_LOCAL_APPDATA, CSIDL_PERSONAL, CSIDL_DESKTOPDIRECTORY, CSIDL_MYMUSIC, CSIDL_TEMPLATES,
                      CSIDL_STARTUP, CSIDL_COMMON_DOCUMENTS}) {
        std::string folder = ShellFolder(csidl);
        ASSERT_EQ(folder.substr(0, 2), "C:") << folder;
        rows.push_back({"D" + folder.substr(1), ""});
    }
    std::string profile = ShellFolder(CSIDL_PROFILE);
    rows.push_back({"D" + profile.substr(1, profile.find_last_of('\\') - 1), ""});  // the Users folder
    ExpectAllRefused(rows);
}

TEST_F(SystemFolders, ALinkAboveTheDataFolderToASystemOrKnownFolderIsRefused)
{
    const std::string windows = WindowsFolder();
    const std::string profile = ShellFolder(CSIDL_PROFILE);
    const std::string user = profile.substr(profile.find_last_of('\\') + 1);
    ScratchFolder scratch("links-above");
    ASSERT_TRUE(scratch.MakeFolderLink("to-windows", windows));
    ASSERT_TRUE(scratch.MakeFolderLink("to-root", windows.substr(0, 3)));
    ASSERT_TRUE(scratch.MakeFolderLink("to-users", profile.substr(0, profile.find_last_of('\\'))));
    ASSERT_TRUE(scratch.MakeFolderLink("to-profile", profile));  // a link in the middle of the path
    std::string documents = ShellFolder(CSIDL_PERSONAL);
    ExpectAllRefused({
        {scratch / "to-windows\\system32", ""},
        {scratch / "to-windows\\Fonts", ""},
        {scratch / "to-windows", ""},
        {scratch / "to-root\\" + windows.substr(3), ""},
        {scratch / "to-users\\" + user, ""},
        {scratch / "to-profile\\" + documents.substr(profile.size() + 1), ""},
        {scratch / "to-profile", ""},
    });
}

TEST_F(SystemFolders, ALinkAboveTheDataFolderIntoTheWindowsFolderPastMaxPathIsRefused)
{
    // The link leads to a folder whose real location is longer than MAX_PATH: Wine's
    // GetFinalPathNameByHandleW fails there (error 234), so the real location comes from
    // NtQueryObject. The deep folders are made in the Windows folder's Temp and removed again.
    if (!HasUnixFileNames())
        GTEST_SKIP() << "the link is made by the host's ln";
    const std::wstring top = L"\\\\?\\" + Wide(WindowsFolder()) + L"\\Temp\\lumaro-deep";
    const std::vector<std::wstring> chain = {top, top + L"\\" + std::wstring(100, L'a'),
                                             top + L"\\" + std::wstring(100, L'a') + L"\\" + std::wstring(100, L'b'),
                                             top + L"\\" + std::wstring(100, L'a') + L"\\" + std::wstring(100, L'b') +
                                                 L"\\" + std::wstring(60, L'c')};
    for (const std::wstring& folder : chain)
        CreateDirectoryW(folder.c_str(), NULL);
    CreateDirectoryW((chain.back() + L"\\x").c_str(), NULL);
    ASSERT_GT(chain.back().size() - 4, static_cast<size_t>(MAX_PATH));
    ScratchFolder scratch("deep-link");
    std::string unixTarget = UnixFileName(top.substr(4)) + "/" + std::string(100, 'a') + "/" + std::string(100, 'b') + "/" +
                             std::string(60, 'c');
    std::string unixLink = UnixFileName(Wide(scratch.Path())) + "/up";
    ASSERT_TRUE(RunHostTool("\\\\?\\unix\\bin\\ln", "/bin/ln -s \"" + unixTarget + "\" \"" + unixLink + "\"",
                        Wide(scratch / "up\\x"), true));

    ExpectRefusedAndUntouched({scratch / "up\\x", ""});
    RemoveDirectoryW((chain.back() + L"\\x").c_str());
    for (auto folder = chain.rbegin(); folder != chain.rend(); ++folder)
        EXPECT_TRUE(RemoveDirectoryW(folder->c_str())) << "left in the Windows folder's Temp";
}

TEST_F(SystemFolders, AnEmptyKnownFolderReachedThroughALinkStaysAsTheEmptiedParent)
{
    // The data folder itself is harmless (inside Music); its parent, spelled through the link,
    // is Music, which the sealed prefix leaves empty.
    const std::string profile = ShellFolder(CSIDL_PROFILE);
    const std::string music = ShellFolder(CSIDL_MYMUSIC);
    ScratchFolder scratch("parent-through-link");
    ASSERT_TRUE(scratch.MakeFolderLink("to-profile", profile));
    std::string data = music + "\\LumaroData";
    ASSERT_TRUE(CreateDirectoryA(data.c_str(), NULL));
    CloseHandle(CreateFileA((data + "\\x.ini").c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL));
    SetDataDirA(HKEY_CURRENT_USER, scratch / "to-profile\\" + data.substr(profile.size() + 1));
    ui.notices.clear();

    EXPECT_EQ(RunDialog(ui, ClickThen({IDC_REMOVE_ALL}, IDOK)), 0);
    // Under Wine the link is the user's and the process elevated: the link on the way is refused.
    ExpectMessages(ui, {IDS_DATA_FOLDER_NOT_DELETED, IDS_DATA_FOLDER_NOT_FOUND});
    EXPECT_TRUE(IsFolder(data));
    EXPECT_TRUE(IsFolder(music)) << "the known folder was removed as the emptied parent";
    DeleteFileA((data + "\\x.ini").c_str());
    RemoveDirectoryA(data.c_str());
    CreateDirectoryA(music.c_str(), NULL);
}

TEST_F(SystemFolders, ALinkOrASecondDriveNameLeadingSomewhereHarmlessKeepsWorking)
{
    // Never refused only because the real location differs from the spelling.
    ScratchFolder scratch("harmless");
    scratch.Make({"elsewhere\\keep.txt"});
    ASSERT_TRUE(scratch.MakeFolderLink("maker", scratch / "elsewhere"));
    ASSERT_TRUE(IsFolder("Q:\\")) << "drive Q: is not mapped";
    struct Case {
        std::string dataDir;
        std::string made;  // the same folder, by its own name
    } const cases[] = {
        {scratch / "maker\\Lumaro", scratch / "elsewhere\\Lumaro"},
        {"Q:\\LumaroHarmless\\Lumaro", "Q:\\LumaroHarmless\\Lumaro"},  // Q: names a scratch folder
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dataDir);
        CreateDirectoryA(c.made.substr(0, c.made.find_last_of('\\')).c_str(), NULL);
        for (const char* folder : {"", "\\Sites", "\\GateScripts"})
            CreateDirectoryA((c.made + folder).c_str(), NULL);
        for (const char* file : {"\\x.ini", "\\Sites\\s.txt", "\\GateScripts\\g.gs", "\\keep.txt"})
            CloseHandle(CreateFileA((c.made + file).c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL));
        SetDataDirA(HKEY_CURRENT_USER, c.dataDir);
        ui.notices.clear();

        // Under Wine a link is the user's and the process elevated: a link on the way is refused.
        const bool refused = c.dataDir != c.made;
        EXPECT_EQ(RunDialog(ui, ClickThen({IDC_REMOVE_INI, IDC_REMOVE_SCRIPTS}, IDOK)), 0);
        ExpectMessages(ui, refused ? std::vector<int>{IDS_SITES_NOT_DELETED, IDS_INI_FILES_NOT_DELETED,
                                                      IDS_GATESCRIPTS_NOT_DELETED, IDS_DATA_FOLDER_NOT_FOUND}
                                   : std::vector<int>{IDS_DATA_FOLDER_NOT_FOUND});
        EXPECT_EQ(GetFileAttributesA((c.made + "\\x.ini").c_str()) == INVALID_FILE_ATTRIBUTES, !refused);
        EXPECT_EQ(IsFolder(c.made + "\\Sites"), refused);
        EXPECT_EQ(IsFolder(c.made + "\\GateScripts"), refused);
        ui.notices.clear();
        EXPECT_EQ(RunDialog(ui, ClickThen({IDC_REMOVE_ALL}, IDOK)), 0);
        ExpectMessages(ui, refused ? std::vector<int>{IDS_DATA_FOLDER_NOT_DELETED, IDS_DATA_FOLDER_NOT_FOUND}
                                   : std::vector<int>{IDS_DATA_FOLDER_NOT_FOUND});
        EXPECT_EQ(IsFolder(c.made), refused);
    }
    EXPECT_TRUE(scratch.Exists("elsewhere\\keep.txt"));
    RemoveDirectoryA("Q:\\LumaroHarmless");  // already gone as the emptied parent
}
