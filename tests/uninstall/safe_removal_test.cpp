// What removal never touches: what a folder link points to, names that match "*.ini" only
// through their short form, the shell's known folders, a file named as the data folder; and
// what it now reaches: data folders named outside the ANSI code page.
#include <shlobj.h>

#include "platform.h"
#include "text_forms.h"
#include "uninstall_fixture.h"

namespace {

// Gives an empty string when the call fails and writes nothing, because the buffer starts empty
// and the result code isn't looked at; callers that plant files have to check for that.
// CSIDL_FLAG_CREATE makes a missing folder, so a fresh profile still has somewhere to put a
// sentinel.
std::string ShellFolder(int csidl)
{
    char folder[MAX_PATH] = "";
    SHGetFolderPathA(NULL, csidl | CSIDL_FLAG_CREATE, NULL, SHGFP_TYPE_CURRENT, folder);
    return folder;
}

}  // namespace

class SafeRemoval : public UninstallTest {};

// Each row builds a new scratch tree, points the user hive at it and ticks one box. The row passes
// only if the outside sentinels survive, whatever became of the link.
TEST_F(SafeRemoval, AFolderLinkIsNeverFollowed)
{
    // A link in the data folder, in Sites and in GateScripts, and the data folder itself as a
    // link, each to a folder of sentinels outside.
    struct Case {
        const char* name;
        const char* link;     // in the scratch folder
        const char* dataDir;  // the link itself, or the folder it lies in
        std::vector<int> boxes;
        std::vector<int> messagesOnWine;  // Windows: none; the machine hive's notice follows
    } const cases[] = {
        {"in the data folder", "data\\Lumaro\\elsewhere", "data\\Lumaro", {IDC_REMOVE_ALL}, {IDS_DATA_FOLDER_NOT_DELETED}},
        {"in Sites", "data\\Lumaro\\Sites\\elsewhere", "data\\Lumaro", {IDC_REMOVE_INI}, {IDS_SITES_NOT_DELETED}},
        {"in GateScripts", "data\\Lumaro\\GateScripts\\elsewhere", "data\\Lumaro", {IDC_REMOVE_SCRIPTS},
         {IDS_GATESCRIPTS_NOT_DELETED}},
        {"the data folder, whole", "data\\linked", "data\\linked", {IDC_REMOVE_ALL}, {IDS_DATA_FOLDER_NOT_DELETED}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder scratch("links");
        scratch.Make({"outside\\sentinel.ini", "outside\\Sites\\s.txt", "outside\\GateScripts\\g.gs", "outside\\sub\\x.txt"});
        scratch.Make({"data\\Lumaro\\Sites\\a.txt", "data\\Lumaro\\GateScripts\\s.gs", "data\\Lumaro\\keep.txt"});
        ASSERT_TRUE(scratch.MakeFolderLink(c.link, scratch / "outside"));
        SetDataDirA(HKEY_CURRENT_USER, scratch / c.dataDir);
        // True for the first three rows. In the last one link and dataDir are the same text,
        // "data\\linked", so the data\\Lumaro tree isn't the data folder and the checks on its
        // files are skipped.
        bool linkInside = std::string(c.link) != c.dataDir;
        // Wine cannot remove a folder link as a link (it acts on the target), so there the
        // library refuses and the step fails; Windows removes the link itself.
        std::vector<int> expected = DIFFERS_ON_WINE(std::vector<int>{}, c.messagesOnWine);
        // Only the user hive gets a DataDir, so the machine hive's step finds none and adds its
        // notice last. The "in Sites" row thus expects this notice alone on Windows, and
        // IDS_SITES_NOT_DELETED followed by it on Wine.
        expected.push_back(IDS_DATA_FOLDER_NOT_FOUND);
        // The rows share one ui, so notices left by the row before would be compared with this
        // row's list.
        ui.notices.clear();

        EXPECT_EQ(RunDialog(ui, ClickThen(c.boxes, IDOK)), 0);
        ExpectMessages(ui, expected);
        // One sentinel stands at each place a step would act if it went through the link: an .ini
        // file, Sites, GateScripts, and a plain subfolder that only whole-folder removal would
        // take.
        for (const char* sentinel : {"sentinel.ini", "Sites\\s.txt", "GateScripts\\g.gs", "sub\\x.txt"})
            EXPECT_TRUE(scratch.Exists(std::string("outside\\") + sentinel)) << sentinel;
        EXPECT_EQ(scratch.Exists(c.link), DIFFERS_ON_WINE(false, true)) << "the link itself";
        if (linkInside && c.boxes[0] == IDC_REMOVE_ALL)  // the walk goes on past the link
            EXPECT_FALSE(scratch.Exists("data\\Lumaro\\keep.txt"));
        if (linkInside && c.boxes[0] == IDC_REMOVE_INI)
            EXPECT_FALSE(scratch.Exists("data\\Lumaro\\Sites\\a.txt"));
    }
}

// Here the link is the data folder, so each single step would build a path through it, such as
// linked\\Sites, which names a real folder outside. Every step has to check the data folder
// itself, not just the entry it is about to delete.
TEST_F(SafeRemoval, TheDataFolderAsALinkIsNeverEnteredByTheSingleSteps)
{
    ScratchFolder scratch("linked-data");
    scratch.Make({"outside\\sentinel.ini", "outside\\Sites\\s.txt", "outside\\GateScripts\\g.gs"});
    ASSERT_TRUE(scratch.MakeFolderLink("linked", scratch / "outside"));
    SetDataDirA(HKEY_CURRENT_USER, scratch / "linked");

    EXPECT_EQ(RunDialog(ui, ClickThen({IDC_REMOVE_INI, IDC_REMOVE_SCRIPTS}, IDOK)), 0);
    // Two boxes give three refusals, since the INI box runs both the Sites step and the .ini step.
    // The fourth notice is the machine hive's, which has no DataDir.
    ExpectMessages(ui, {IDS_SITES_NOT_DELETED, IDS_INI_FILES_NOT_DELETED, IDS_GATESCRIPTS_NOT_DELETED,
                        IDS_DATA_FOLDER_NOT_FOUND});
    EXPECT_EQ(scratch.List(), (std::vector<std::string>{"linked\\", "linked\\GateScripts\\", "linked\\GateScripts\\g.gs",
                                                        "linked\\Sites\\", "linked\\Sites\\s.txt", "linked\\sentinel.ini",
                                                        "outside\\", "outside\\GateScripts\\", "outside\\GateScripts\\g.gs",
                                                        "outside\\Sites\\", "outside\\Sites\\s.txt", "outside\\sentinel.ini"}));
}

TEST_F(SafeRemoval, IniMeansTheLongNameEndsInIniAndNothingElse)
{
    // "setup.inix" and "backup.ini_old" have short names ending in ".INI"; a pattern would take them.
    ScratchFolder data("short-names");
    // The first three names differ only in case and must all go. "ini" has no dot, "x.ini.txt"
    // ends otherwise, and "folder.ini" is a folder, so it stays with its contents. Sites\\deep.ini
    // goes because Sites is removed whole.
    data.Make({"a.ini", "B.INI", "c.Ini", "setup.inix", "backup.ini_old", "ini", "x.ini.txt", "folder.ini\\f.txt",
               "Sites\\deep.ini"});
    SetDataDirA(HKEY_CURRENT_USER, data.Path());

    EXPECT_EQ(RunDialog(ui, ClickThen({IDC_REMOVE_INI}, IDOK)), 0);
    ExpectMessages(ui, {IDS_DATA_FOLDER_NOT_FOUND});
    EXPECT_EQ(data.List(), (std::vector<std::string>{"backup.ini_old", "folder.ini\\", "folder.ini\\f.txt", "ini",
                                                     "setup.inix", "x.ini.txt"}));
}

// Both hives name the known folder, a sentinel .ini is planted in it, and every removal step must
// refuse. The spellings vary on purpose (trailing backslash, short name, forward slashes, lower
// case), so comparing plain text would not be enough to recognise the folder.
TEST_F(SafeRemoval, KnownFoldersAreNeverRemovedNorEmptied)
{
    char windows[MAX_PATH];
    GetWindowsDirectoryA(windows, sizeof windows);
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    std::string programFiles = ShellFolder(CSIDL_PROGRAM_FILES);
    char shortProgramFiles[MAX_PATH] = "";
    GetShortPathNameA(programFiles.c_str(), shortProgramFiles, sizeof shortProgramFiles);
    std::string profile = ShellFolder(CSIDL_PROFILE);
    // Cuts the last component: C:\\Users\\me becomes C:\\Users. In that row the sentinel lies in
    // the profile, one level below the DataDir, where removing the parent would reach it.
    std::string users = profile.substr(0, profile.find_last_of('\\'));
    std::string documents = ShellFolder(CSIDL_PERSONAL);
    std::string lowerSlashed = documents;
    for (char& ch : lowerSlashed)
        ch = ch == '\\' ? '/' : static_cast<char>(tolower(static_cast<unsigned char>(ch)));
    lowerSlashed[2] = '\\';  // the root keeps its backslash

    struct Case {
        std::string folder;    // the known folder
        std::string dataDir;   // as written in the registry
    } const cases[] = {
        {windows, windows},
        {ShellFolder(CSIDL_SYSTEM), ShellFolder(CSIDL_SYSTEM)},
        {programFiles, programFiles + "\\"},
        {programFiles, shortProgramFiles},
        {ShellFolder(CSIDL_COMMON_APPDATA), ShellFolder(CSIDL_COMMON_APPDATA)},
        {profile, users},  // holds the profile
        {profile, profile},
        {ShellFolder(CSIDL_APPDATA), ShellFolder(CSIDL_APPDATA)},
        {ShellFolder(CSIDL_LOCAL_APPDATA), ShellFolder(CSIDL_LOCAL_APPDATA)},
        {documents, lowerSlashed},
        {ShellFolder(CSIDL_DESKTOPDIRECTORY), ShellFolder(CSIDL_DESKTOPDIRECTORY)},
        {ShellFolder(CSIDL_STARTUP), ShellFolder(CSIDL_STARTUP)},
        {ShellFolder(CSIDL_COMMON_DOCUMENTS), ShellFolder(CSIDL_COMMON_DOCUMENTS)},
        {temp, temp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dataDir);
        // Must come before the sentinel path is built: back() on an empty string is undefined.
        ASSERT_FALSE(c.folder.empty());
        // GetTempPathA returns its folder with a trailing backslash, the other folders normally
        // have none; this adds one only where it is missing.
        std::string sentinel = c.folder + (c.folder.back() == '\\' ? "" : "\\") + "lumaro-sentinel.ini";
        HANDLE file = CreateFileA(sentinel.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
        ASSERT_NE(file, INVALID_HANDLE_VALUE) << sentinel;
        CloseHandle(file);
        SetDataDirA(HKEY_CURRENT_USER, c.dataDir);
        SetDataDirA(HKEY_LOCAL_MACHINE, c.dataDir);
        ExpectEveryStepRefused();
        // Checked apart from the notices, since a step could report a refusal and still have
        // deleted something. It is an EXPECT, so a failure still reaches the DeleteFileA below and
        // leaves no sentinel in a real folder.
        EXPECT_NE(GetFileAttributesA(sentinel.c_str()), INVALID_FILE_ATTRIBUTES) << "the sentinel was deleted";
        DeleteFileA(sentinel.c_str());
    }
}

// The data folder may be removed here, but the folder around it may not, although it is then
// empty. In an ordinary folder the same removal would take the emptied parent too.
TEST_F(SafeRemoval, AnEmptyKnownFolderAroundTheDataFolderStays)
{
    // Fresh shell folders of the sandboxed prefix are empty: the old empty-parent step took them.
    // (Not Templates: it lies in AppData\Roaming\Microsoft, which is refused with all it holds.)
    for (int csidl : {CSIDL_PERSONAL, CSIDL_MYMUSIC, CSIDL_MYPICTURES, CSIDL_FAVORITES}) {
        std::string folder = ShellFolder(csidl);
        SCOPED_TRACE(folder);
        std::string data = folder + "\\LumaroData";
        ASSERT_TRUE(CreateDirectoryA(data.c_str(), NULL));
        CloseHandle(CreateFileA((data + "\\x.ini").c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL));
        SetDataDirA(HKEY_CURRENT_USER, data);
        ui.notices.clear();

        EXPECT_EQ(RunDialog(ui, ClickThen({IDC_REMOVE_ALL}, IDOK)), 0);
        ExpectMessages(ui, {IDS_DATA_FOLDER_NOT_FOUND});
        EXPECT_EQ(GetFileAttributesA(data.c_str()), INVALID_FILE_ATTRIBUTES);
        EXPECT_NE(GetFileAttributesA(folder.c_str()), INVALID_FILE_ATTRIBUTES) << "the known folder was removed";
    }
}

TEST_F(SafeRemoval, AFileNamedAsTheDataFolderStays)
{
    ScratchFolder scratch("file");
    scratch.Make({"Kestrane\\Lumaro"});  // a file
    SetDataDirA(HKEY_CURRENT_USER, scratch / "Kestrane\\Lumaro");

    EXPECT_EQ(RunDialog(ui, ClickThen({IDC_REMOVE_ALL}, IDOK)), 0);
    // The first notice is the user hive's: the path exists but is no folder, so it counts as not
    // deleted rather than not found. The second comes from the machine hive, which names nothing.
    ExpectMessages(ui, {IDS_DATA_FOLDER_NOT_DELETED, IDS_DATA_FOLDER_NOT_FOUND});
    EXPECT_TRUE(scratch.Exists("Kestrane\\Lumaro"));
}

TEST_F(SafeRemoval, DataFoldersNamedOutsideTheAnsiCodePageAreRemoved)
{
    // "Łukasz" (no letter of code page 1252), Cyrillic and Japanese.
    const std::wstring names[] = {L"\u0141ukasz", L"\u0414\u0430\u043d\u043d\u044b\u0435", L"\u30c7\u30fc\u30bf"};
    for (const std::wstring& name : names) {
        ScratchFolder scratch("wide");
        std::wstring user = Wide(scratch.Path()) + L"\\" + name + L"-user\\Lumaro";
        std::wstring machine = Wide(scratch.Path()) + L"\\" + name + L"-machine\\Lumaro\\";  // one trailing backslash
        for (const std::wstring& folder : {user, machine}) {
            // CreateDirectoryW makes one level at a time, so the parent comes first. find takes
            // the first match, so the scratch path itself must not contain the data folder's name
            // after a backslash.
            CreateDirectoryW(folder.substr(0, folder.find(L"\\Lumaro")).c_str(), NULL);
            CreateDirectoryW(folder.c_str(), NULL);
            // The 7 covers the backslash and the six letters of the data folder's name. It drops
            // the trailing backslash of `machine`, so both paths get exactly one before
            // GateScripts.
            CreateDirectoryW((folder.substr(0, folder.find(L"\\Lumaro") + 7) + L"\\GateScripts").c_str(), NULL);
        }
        SetDataDir(HKEY_CURRENT_USER, user);
        SetDataDir(HKEY_LOCAL_MACHINE, machine);
        ui.notices.clear();

        EXPECT_EQ(RunDialog(ui, ClickThen({IDC_REMOVE_ALL}, IDOK)), 0);
        // No notices at all means both hives' folders were found and removed. A name squeezed
        // through the ANSI code page would lead to a different path and bring a "not found"
        // notice.
        ExpectMessages(ui, {});
        EXPECT_EQ(scratch.List(), std::vector<std::string>{}) << Ansi(name);  // emptied parents went too
    }
}

namespace {

const UINT kShellChangeMessage = WM_APP + 2;

// Folders the shell was told are gone (SHCNE_RMDIR), as a view registered on `folder` sees them.
class RemovedFolderWatcher {
public:
    // The order matters: the window must exist before it can be registered, and its user data is
    // set before registration so that WindowProc can find the watcher. The window keeps the
    // address of this object, which therefore must not be copied or moved.
    explicit RemovedFolderWatcher(const std::string& folder)
    {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = WindowProc;
        windowClass.hInstance = GetModuleHandleA(NULL);
        windowClass.lpszClassName = "LumaroRemovedFolderWatcher";
        RegisterClassA(&windowClass);
        window_ = CreateWindowExA(0, windowClass.lpszClassName, "", WS_POPUP, 0, 0, 0, 0, NULL, NULL,
                                  windowClass.hInstance, NULL);
        SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        folder_ = ILCreateFromPathW(Wide(folder).c_str());
        // TRUE makes the registration recursive; without it, removals deeper than the folder's
        // direct children would not be reported.
        SHChangeNotifyEntry entry = {folder_, TRUE};
        // SHCNRF_NewDelivery passes the event in shared memory, which is why WindowProc has to
        // lock and unlock it instead of reading wParam as a list.
        registration_ = SHChangeNotifyRegister(window_, SHCNRF_ShellLevel | SHCNRF_InterruptLevel | SHCNRF_NewDelivery,
                                               SHCNE_RMDIR, kShellChangeMessage, 1, &entry);
    }

    // Undoes the constructor in an order that works: deregister first so nothing more is sent to
    // the window, then destroy the window, because a class can't be unregistered while a window of
    // it exists.
    ~RemovedFolderWatcher()
    {
        if (registration_)
            SHChangeNotifyDeregister(registration_);
        DestroyWindow(window_);
        UnregisterClassA("LumaroRemovedFolderWatcher", GetModuleHandleA(NULL));
        ILFree(folder_);
    }

    bool Ready() const { return window_ && folder_ && registration_; }

    // Handles what is queued for a moment: Windows may deliver through the queue.
    void Settle()
    {
        // Twenty rounds of 10 ms wait about 200 ms in all. PeekMessageA returns at once when the
        // queue is empty, so the wait ends even if no notification ever comes.
        for (int round = 0; round < 20; ++round) {
            MSG message;
            while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE))
                DispatchMessageA(&message);
            Sleep(10);
        }
    }

    std::vector<std::string> removed;

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        // Null for messages sent while CreateWindowExA is still running, before the pointer is
        // stored; those go to the default handler.
        auto* watcher = reinterpret_cast<RemovedFolderWatcher*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        if (message != kShellChangeMessage || !watcher)
            return DefWindowProcA(window, message, wParam, lParam);
        PIDLIST_ABSOLUTE* lists = nullptr;
        LONG event = 0;
        HANDLE lock = SHChangeNotification_Lock(reinterpret_cast<HANDLE>(wParam), static_cast<DWORD>(lParam), &lists, &event);
        if (lock) {
            char path[MAX_PATH] = "";
            if (lists[0] && (event & SHCNE_RMDIR))
                SHGetPathFromIDListA(lists[0], path);
            // The path is copied before the unlock, after which `lists` is no longer valid. An
            // event whose path can't be read is kept as an empty string, so it fails the
            // comparison instead of vanishing.
            watcher->removed.push_back(path);
            SHChangeNotification_Unlock(lock);
        }
        return 0;
    }

    HWND window_ = NULL;
    PIDLIST_ABSOLUTE folder_ = NULL;
    ULONG registration_ = 0;
};

}  // namespace

TEST_F(SafeRemoval, ViewsOfARemovedFolderAreTold)
{
    ScratchFolder scratch("told");
    scratch.Make({"Kestrane\\Lumaro\\Sites\\a.txt", "Kestrane\\Lumaro\\GateScripts\\g.gs", "Kestrane\\Lumaro\\x.ini"});
    // Registered after the tree is built and before any removal, since only later events are
    // delivered. It watches the scratch folder, which outlives everything removed below it.
    RemovedFolderWatcher watcher(scratch.Path());
    ASSERT_TRUE(watcher.Ready());
    SetDataDirA(HKEY_CURRENT_USER, scratch / "Kestrane\\Lumaro");
    ChoicesExport removeData = LumaroFunction<ChoicesExport>("UninstRemoveData");

    // Calls the exported function directly, without the dialog. Two calls are used so that Sites
    // and GateScripts are removed by their own steps, not as part of the whole folder.
    EXPECT_EQ(removeData(2 | 4), 0);  // Sites and GateScripts, then the data folder and its empty parent
    EXPECT_EQ(removeData(1), 0);
    watcher.Settle();
    // Exact equality checks the order, from the inner folders out to the emptied parent, and also
    // that no folder is announced twice.
    EXPECT_EQ(watcher.removed, (std::vector<std::string>{scratch / "Kestrane\\Lumaro\\Sites",
                                                         scratch / "Kestrane\\Lumaro\\GateScripts",
                                                         scratch / "Kestrane\\Lumaro", scratch / "Kestrane"}));
}
