#include "uninstall/known_folders.h"

#include <shlobj.h>

#include "library/system_function.h"
#include "library/text.h"
#include "library/wow64.h"
#include "uninstall/folder_value.h"

// What a folder of the shell is refused as, and what it holds that belongs to the system.
enum class Role : BYTE {
    System,        // the Windows folder's own: refused with all they hold, no data folder lives there
    Plain,         // refused itself; it may hold a data folder
    Profile,       // the caller's profile: refused itself, and passed over in the profile list
    ProgramFiles,  // refused itself, the system's components in it with all they hold
    CommonFiles,   // the same, with Common Files' components
    DataRoot,      // refused itself, the system's folder in it with all it holds
    CacheRoot,     // a data root where installers keep their caches too: ProgramData, the local AppData
};

struct ShellFolder {
    BYTE id;  // a CSIDL (each fits in a byte)
    Role role;
};

// CSIDL_FLAG_DONT_VERIFY gives each path whether or not it exists yet. Each has the name of its
// value in kRecordedNames, in the same order.
static const ShellFolder kShellFolders[] = {
    {CSIDL_WINDOWS, Role::System},
    {CSIDL_SYSTEM, Role::System},
    {CSIDL_SYSTEMX86, Role::System},
    {CSIDL_PROGRAM_FILES, Role::ProgramFiles},
    {CSIDL_PROGRAM_FILESX86, Role::ProgramFiles},
    {CSIDL_PROGRAM_FILES_COMMON, Role::CommonFiles},
    {CSIDL_PROGRAM_FILES_COMMONX86, Role::CommonFiles},
    {CSIDL_COMMON_APPDATA, Role::CacheRoot},
    {CSIDL_APPDATA, Role::DataRoot},
    {CSIDL_LOCAL_APPDATA, Role::CacheRoot},
    {CSIDL_PROFILE, Role::Profile},
    {CSIDL_DESKTOPDIRECTORY, Role::Plain},
    {CSIDL_COMMON_DESKTOPDIRECTORY, Role::Plain},
    {CSIDL_PERSONAL, Role::Plain},
    {CSIDL_COMMON_DOCUMENTS, Role::Plain},
    {CSIDL_MYMUSIC, Role::Plain},
    {CSIDL_COMMON_MUSIC, Role::Plain},
    {CSIDL_MYPICTURES, Role::Plain},
    {CSIDL_COMMON_PICTURES, Role::Plain},
    {CSIDL_MYVIDEO, Role::Plain},
    {CSIDL_COMMON_VIDEO, Role::Plain},
    {CSIDL_STARTMENU, Role::Plain},
    {CSIDL_COMMON_STARTMENU, Role::Plain},
    {CSIDL_PROGRAMS, Role::Plain},
    {CSIDL_COMMON_PROGRAMS, Role::Plain},
    {CSIDL_STARTUP, Role::Plain},
    {CSIDL_COMMON_STARTUP, Role::Plain},
    {CSIDL_FAVORITES, Role::Plain},
    {CSIDL_COMMON_FAVORITES, Role::Plain},
    {CSIDL_TEMPLATES, Role::Plain},
    {CSIDL_COMMON_TEMPLATES, Role::Plain},
};

// Where the shell records each of those folders, and each place a user or an administrator
// moved one to: a value of its User Shell Folders key, the user's (HKCU) or, for the names that
// start with "Common", all users' (HKLM). One name a folder of kShellFolders, in its order,
// empty for those the key does not record. A folder is read there first and asked of the shell
// only where the key has no such value: a look-up of the shell costs about half a millisecond
// under Wine, a value a fraction of it.
static constexpr wchar_t kRecordedNames[] =
    L"\0\0\0\0\0\0\0"  // the Windows folder, System32 and the Program Files views
    L"Common AppData\0AppData\0Local AppData\0"
    L"\0"  // the profile
    L"Desktop\0Common Desktop\0Personal\0Common Documents\0My Music\0CommonMusic\0My Pictures\0"
    L"CommonPictures\0My Video\0CommonVideo\0Start Menu\0Common Start Menu\0Programs\0Common Programs\0"
    L"Startup\0Common Startup\0Favorites\0Common Favorites\0Templates\0Common Templates\0";
constexpr int NamesIn(const wchar_t* run, int chars)
{
    int names = 0;
    for (int i = 0; i < chars; ++i)
        names += run[i] == 0;
    return names;
}
static_assert(NamesIn(kRecordedNames, sizeof kRecordedNames / sizeof(wchar_t) - 1) ==
                  sizeof kShellFolders / sizeof kShellFolders[0],
              "a name for each shell folder, in its order");
static const wchar_t kUserShellFoldersKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

// Folders the CSIDLs do not name, refused themselves. Their ids are written here rather than
// taken from the platform's header with INITGUID, which would put every id it defines into the
// DLL. The profiles' folder and Public, which came with them, come from the profile list. Each
// is recorded under its id as a value's name ("{374DE290-...}"), all users' in HKLM.
struct KnownFolder {
    KNOWNFOLDERID id;
    bool allUsers;
};
static const KnownFolder kKnownFolders[] = {
    {{0x374de290, 0x123f, 0x4565, {0x91, 0x64, 0x39, 0xc4, 0x92, 0x5e, 0x46, 0x7b}}, false},  // Downloads
    {{0x3d644c9b, 0x1fb8, 0x4f30, {0x9b, 0x45, 0xf6, 0x70, 0x23, 0x5f, 0x79, 0xc0}}, true},   // PublicDownloads
    {{0xa520a1a4, 0x1780, 0x4ff6, {0xbd, 0x18, 0x16, 0x73, 0x43, 0xc5, 0xaf, 0x16}}, false},  // LocalAppDataLow
    {{0x4c5c32ff, 0xbb9d, 0x43b0, {0xb5, 0xb4, 0x2d, 0x72, 0xe5, 0x4e, 0xaa, 0xa4}}, false},  // SavedGames
    {{0xbfb9d5e0, 0xc6a9, 0x404c, {0xb2, 0xb2, 0xae, 0x6d, 0xb6, 0xaf, 0x49, 0x68}}, false},  // Links
    {{0x56784854, 0xc6cb, 0x462b, {0x81, 0x69, 0x88, 0xe3, 0x50, 0xac, 0xb8, 0x82}}, false},  // Contacts
    {{0x7d1d3a04, 0xdebb, 0x4115, {0x95, 0xcf, 0x2f, 0x29, 0xda, 0x29, 0x20, 0xda}}, false},  // Searches
};

// Why each folder of a role is refused.
static const wchar_t kSystemReason[] = L"the Windows folder";
static const wchar_t kShellReason[] = L"a shell folder of the caller or of all users";
static const wchar_t kProfileReason[] = L"the caller's profile";
static const wchar_t kProgramFilesReason[] = L"Program Files or Common Files";
static const wchar_t kDataRootReason[] = L"a data root of the caller or of all users";
static const wchar_t kTempReason[] = L"a temporary folder of the caller or of the system";

static const wchar_t* ReasonOf(Role role)
{
    switch (role) {
    case Role::System:
        return kSystemReason;
    case Role::Profile:
        return kProfileReason;
    case Role::ProgramFiles:
    case Role::CommonFiles:
        return kProgramFilesReason;
    case Role::DataRoot:
    case Role::CacheRoot:
        return kDataRootReason;
    default:
        return kShellReason;
    }
}

// What a folder of one role holds that is refused with all it holds: runs of texts, each ended
// by a zero, the run by a second one; the first text of a run is the reason, the others the
// names it holds for. The system's components come with the system or its updates, and no
// product's data lives in them.
static const wchar_t kProgramFilesComponents[] =
    L"a component of Windows\0"
    L"Internet Explorer\0"            // the system's browser, its plug-ins and its tools
    L"Windows Defender\0"             // the system's virus scanner, its engine and signatures
    L"Windows Defender Advanced Threat Protection\0"  // the scanner's reporting service
    L"Windows Mail\0"                 // the system's mail reader
    L"Windows Media Player\0"         // the system's player and its codecs
    L"Windows Multimedia Platform\0"  // the system's media foundation parts
    L"Windows NT\0"                   // the accessories (WordPad) and the text input services
    L"Windows Photo Viewer\0"         // the system's picture viewer
    L"Windows Portable Devices\0"     // the system's phone and camera sync parts
    L"Windows Security\0"             // the system's security centre
    L"Windows Sidebar\0"              // the gadget host and its gadgets
    L"WindowsApps\0"                  // the packaged apps, each sealed by the system
    L"WindowsPowerShell\0";           // the shell's modules, the system's and those installed for all
static const wchar_t kCommonFilesComponents[] =
    L"a component of Windows\0"
    L"System\0"            // the data access components (ADO, OLE DB, MSADC)
    L"microsoft shared\0"  // the parts the system's programs share (ink, MSInfo, spelling, ...)
    L"Services\0"          // the system's shared service parts
    L"SpeechEngines\0";    // the system's speech recognition and voices
// In a data root: the shell's, Windows' and its components' settings, keys and caches (Crypto,
// Credentials, Protect, Windows, Internet Explorer, ...). The product's data lies beside it, in
// its maker's folder.
static const wchar_t kDataRootComponents[] = L"the settings and keys of Windows and its components\0Microsoft\0";
// The installer engines' caches of other products' installers (the machine's in ProgramData, a
// user's own in the local AppData): their repair, update and removal need them.
static const wchar_t kInstallerCaches[] = L"other products' cached installers\0Package Cache\0";

// Adds the names of one run inside `folder`, for the run's reason.
static void AddComponents(RefusedFolders* set, const wchar_t* folder, const wchar_t* run)
{
    const wchar_t* reason = run;
    for (const wchar_t* name = run + TextLength(run) + 1; *name; name += TextLength(name) + 1)
        AddRefusedFolderIn(set, folder, name, RefusedKind::WithContents, reason);
}

// A folder of `role`, and what it holds that belongs to the system.
static void AddFolderOf(RefusedFolders* set, const wchar_t* folder, Role role)
{
    int row = AddRefusedFolder(set, folder, role == Role::System ? RefusedKind::WithContents : RefusedKind::Itself,
                               ReasonOf(role));
    if (role == Role::Profile)
        set->ownProfile = row;
    if (role == Role::ProgramFiles)
        AddComponents(set, folder, kProgramFilesComponents);
    if (role == Role::CommonFiles)
        AddComponents(set, folder, kCommonFilesComponents);
    if (role == Role::DataRoot || role == Role::CacheRoot)
        AddComponents(set, folder, kDataRootComponents);
    if (role == Role::CacheRoot)
        AddComponents(set, folder, kInstallerCaches);
}

// The native Program Files and Common Files, which a 32-bit process on a 64-bit Windows sees
// only by these names (its own CSIDLs give the x86 ones): in the environment, and in the
// registry's 64-bit view, which the caller's environment cannot change.
struct NativeFolder {
    const wchar_t* variable;
    const wchar_t* value;
    Role role;
};
static const NativeFolder kNativeFolders[] = {
    {L"ProgramW6432", L"ProgramFilesDir", Role::ProgramFiles},
    {L"CommonProgramW6432", L"CommonFilesDir", Role::CommonFiles},
};
static const wchar_t kWindowsVersionKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion";

// The x86 views, which a 32-bit Windows names as the folders themselves: asked for on a 64-bit
// one only (each look-up costs).
static bool IsX86View(BYTE id)
{
    return id == CSIDL_SYSTEMX86 || id == CSIDL_PROGRAM_FILESX86 || id == CSIDL_PROGRAM_FILES_COMMONX86;
}

typedef HRESULT(STDAPICALLTYPE* KnownFolderPathCall)(REFKNOWNFOLDERID, DWORD, HANDLE, PWSTR*);

static void AddNativeProgramFolders(RefusedFolders* set)
{
    HKEY key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kWindowsVersionKey, 0, KEY_QUERY_VALUE | KEY_WOW64_64KEY, &key) != ERROR_SUCCESS)
        key = NULL;
    wchar_t folder[MAX_PATH];
    for (const NativeFolder& native : kNativeFolders) {
        DWORD length = GetEnvironmentVariableW(native.variable, folder, MAX_PATH);
        if (length > 0 && length < MAX_PATH)
            AddFolderOf(set, folder, native.role);
        if (key && ReadFolderValue(key, native.value, folder) == FolderValue::Read)
            AddFolderOf(set, folder, native.role);
    }
    if (key)
        RegCloseKey(key);
}

// Both User Shell Folders keys, in the process's own registry view, which its shell reads: the
// user's and all users'. NULL where one cannot be opened.
struct RecordedKeys {
    HKEY user, allUsers;
};

static RecordedKeys OpenRecordedKeys()
{
    RecordedKeys keys;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kUserShellFoldersKey, 0, KEY_QUERY_VALUE, &keys.user) != ERROR_SUCCESS)
        keys.user = NULL;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kUserShellFoldersKey, 0, KEY_QUERY_VALUE, &keys.allUsers) != ERROR_SUCCESS)
        keys.allUsers = NULL;
    return keys;
}

static void CloseRecordedKeys(const RecordedKeys& keys)
{
    if (keys.user)
        RegCloseKey(keys.user);
    if (keys.allUsers)
        RegCloseKey(keys.allUsers);
}

// The folder recorded as the value `name` of `key` (empty name or NULL key: none) into `folder`.
static bool ReadRecorded(HKEY key, const wchar_t* name, wchar_t* folder)
{
    return key && name[0] && ReadFolderValue(key, name, folder) == FolderValue::Read;
}

// The shell's folders of kShellFolders: as recorded, else as the shell names them.
static void AddShellFolders(RefusedFolders* set, const RecordedKeys& keys)
{
    wchar_t folder[MAX_PATH];
    const wchar_t* name = kRecordedNames;
    for (const ShellFolder& shell : kShellFolders) {
        HKEY key = SameNameText(name, L"Common", 6) ? keys.allUsers : keys.user;
        if ((OnWindows64() || !IsX86View(shell.id)) &&
            (ReadRecorded(key, name, folder) ||
             SHGetFolderPathW(NULL, shell.id | CSIDL_FLAG_DONT_VERIFY, NULL, SHGFP_TYPE_CURRENT, folder) == S_OK))
            AddFolderOf(set, folder, shell.role);
        name += TextLength(name) + 1;
    }
}

// The known folders of kKnownFolders: as recorded, else as the shell names them.
static void AddKnownFolders(RefusedFolders* set, const RecordedKeys& keys)
{
    // SHGetKnownFolderPath came with Vista; before it these folders have no name of their own.
    KnownFolderPathCall knownFolderPath =
        FindFunction<KnownFolderPathCall>(GetModuleHandleW(L"shell32"), "SHGetKnownFolderPath");
    if (!knownFolderPath)
        return;
    for (const KnownFolder& known : kKnownFolders) {
        const GUID& id = known.id;
        wchar_t name[40];  // "{" 36 characters "}"
        wsprintfW(name, L"{%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", id.Data1, id.Data2, id.Data3,
                  id.Data4[0], id.Data4[1], id.Data4[2], id.Data4[3], id.Data4[4], id.Data4[5], id.Data4[6], id.Data4[7]);
        wchar_t folder[MAX_PATH];
        if (ReadRecorded(known.allUsers ? keys.allUsers : keys.user, name, folder)) {
            AddRefusedFolder(set, folder, RefusedKind::Itself, kShellReason);
            continue;
        }
        wchar_t* path = NULL;
        if (knownFolderPath(id, KF_FLAG_DONT_VERIFY, NULL, &path) == S_OK)
            AddRefusedFolder(set, path, RefusedKind::Itself, kShellReason);
        CoTaskMemFree(path);
    }
}

void AddSystemAndKnownFolders(RefusedFolders* set)
{
    wchar_t folder[MAX_PATH];
    UINT length = GetSystemWindowsDirectoryW(folder, MAX_PATH);
    if (length > 0 && length < MAX_PATH) {
        AddRefusedFolder(set, folder, RefusedKind::WithContents, kSystemReason);
        // The native System32 under WoW64; inside the Windows folder, but opened it is another folder.
        if (RunsUnderWow64() && AppendText(folder, MAX_PATH, L"\\Sysnative"))
            AddRefusedFolder(set, folder, RefusedKind::WithContents, kSystemReason);
    }
    RecordedKeys keys = OpenRecordedKeys();
    AddShellFolders(set, keys);
    AddKnownFolders(set, keys);
    CloseRecordedKeys(keys);
    AddNativeProgramFolders(set);
    // Temp, the user's and the machine's (the Windows folder's Temp).
    DWORD tempLength = GetTempPathW(MAX_PATH, folder);
    if (tempLength > 0 && tempLength < MAX_PATH)
        AddRefusedFolder(set, folder, RefusedKind::Itself, kTempReason);
    length = GetWindowsDirectoryW(folder, MAX_PATH);
    if (length > 0 && length < MAX_PATH)
        AddRefusedFolderIn(set, folder, L"Temp", RefusedKind::Itself, kTempReason);
}
