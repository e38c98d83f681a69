#include "uninstall/known_folders.h"

#include <shlobj.h>

#include "library/system_function.h"
#include "library/text.h"
#include "library/wow64.h"

// Folders with a CSIDL (each fits in a byte), the Windows folder's own first: those are refused
// with all they hold, since nothing of a data folder lives there; the others are refused
// themselves, and may hold a data folder. CSIDL_FLAG_DONT_VERIFY gives the path whether or not
// it exists yet.
static const BYTE kFolderIds[] = {
    CSIDL_WINDOWS,           CSIDL_SYSTEM,          CSIDL_SYSTEMX86,
    CSIDL_PROGRAM_FILES,     CSIDL_PROGRAM_FILESX86, CSIDL_PROGRAM_FILES_COMMON,
    CSIDL_PROGRAM_FILES_COMMONX86, CSIDL_COMMON_APPDATA, CSIDL_PROFILE,
    CSIDL_APPDATA,           CSIDL_LOCAL_APPDATA,   CSIDL_DESKTOPDIRECTORY,
    CSIDL_COMMON_DESKTOPDIRECTORY, CSIDL_PERSONAL,  CSIDL_COMMON_DOCUMENTS,
    CSIDL_MYMUSIC,           CSIDL_COMMON_MUSIC,    CSIDL_MYPICTURES,
    CSIDL_COMMON_PICTURES,   CSIDL_MYVIDEO,         CSIDL_COMMON_VIDEO,
    CSIDL_STARTMENU,         CSIDL_COMMON_STARTMENU, CSIDL_PROGRAMS,
    CSIDL_COMMON_PROGRAMS,   CSIDL_STARTUP,         CSIDL_COMMON_STARTUP,
    CSIDL_FAVORITES,         CSIDL_COMMON_FAVORITES, CSIDL_TEMPLATES,
    CSIDL_COMMON_TEMPLATES,
};
static const int kSystemFolderIds = 3;  // the first three

// The system's own folder inside a data root, refused with all it holds: the shell's,
// Windows' and its components' settings, keys and caches (Crypto, Credentials, Protect,
// Windows, Internet Explorer, ...). The product's data lies beside it, in its maker's folder.
static const BYTE kDataRootIds[] = {CSIDL_COMMON_APPDATA, CSIDL_APPDATA, CSIDL_LOCAL_APPDATA};

// Folders the CSIDLs do not name, refused themselves. Their ids are written here rather than
// taken from the platform's header with INITGUID, which would put every id it defines into the
// DLL.
static const KNOWNFOLDERID kKnownFolderGuids[] = {
    {0x0762d272, 0xc50a, 0x4bb0, {0xa3, 0x82, 0x69, 0x7d, 0xcd, 0x72, 0x9b, 0x80}},  // UserProfiles
    {0xdfdf76a2, 0xc82a, 0x4d63, {0x90, 0x6a, 0x56, 0x44, 0xac, 0x45, 0x73, 0x85}},  // Public
    {0x374de290, 0x123f, 0x4565, {0x91, 0x64, 0x39, 0xc4, 0x92, 0x5e, 0x46, 0x7b}},  // Downloads
    {0x3d644c9b, 0x1fb8, 0x4f30, {0x9b, 0x45, 0xf6, 0x70, 0x23, 0x5f, 0x79, 0xc0}},  // PublicDownloads
    {0xa520a1a4, 0x1780, 0x4ff6, {0xbd, 0x18, 0x16, 0x73, 0x43, 0xc5, 0xaf, 0x16}},  // LocalAppDataLow
    {0x4c5c32ff, 0xbb9d, 0x43b0, {0xb5, 0xb4, 0x2d, 0x72, 0xe5, 0x4e, 0xaa, 0xa4}},  // SavedGames
    {0xbfb9d5e0, 0xc6a9, 0x404c, {0xb2, 0xb2, 0xae, 0x6d, 0xb6, 0xaf, 0x49, 0x68}},  // Links
    {0x56784854, 0xc6cb, 0x462b, {0x81, 0x69, 0x88, 0xe3, 0x50, 0xac, 0xb8, 0x82}},  // Contacts
    {0x7d1d3a04, 0xdebb, 0x4115, {0x95, 0xcf, 0x2f, 0x29, 0xda, 0x29, 0x20, 0xda}},  // Searches
};

// The components of Windows under Program Files, in each view, refused with all they hold:
// they come with the system or its updates, and no product's data lives in them.
//   Internet Explorer            the system's browser, its plug-ins and its tools
//   Windows Defender             the system's virus scanner, its engine and signatures
//   Windows Defender Advanced Threat Protection   the scanner's reporting service
//   Windows Mail                 the system's mail reader
//   Windows Media Player         the system's player and its codecs
//   Windows Multimedia Platform  the system's media foundation parts
//   Windows NT                   the accessories (WordPad) and the text input services
//   Windows Photo Viewer         the system's picture viewer
//   Windows Portable Devices     the system's phone and camera sync parts
//   Windows Security             the system's security centre
//   Windows Sidebar              the gadget host and its gadgets
//   WindowsApps                  the packaged apps, each sealed by the system
//   WindowsPowerShell            the shell's modules, the system's and those installed for all
static const wchar_t* const kProgramFilesComponents[] = {
    L"Internet Explorer",     L"Windows Defender",         L"Windows Defender Advanced Threat Protection",
    L"Windows Mail",          L"Windows Media Player",     L"Windows Multimedia Platform",
    L"Windows NT",            L"Windows Photo Viewer",     L"Windows Portable Devices",
    L"Windows Security",      L"Windows Sidebar",          L"WindowsApps",
    L"WindowsPowerShell",
};
// The same under Common Files:
//   System            the data access components (ADO, OLE DB, MSADC)
//   microsoft shared  the parts the system's programs share (ink, MSInfo, spelling, ...)
//   Services          the system's shared service parts
//   SpeechEngines     the system's speech recognition and voices
static const wchar_t* const kCommonFilesComponents[] = {
    L"System",
    L"microsoft shared",
    L"Services",
    L"SpeechEngines",
};

// The native Program Files and Common Files, which a 32-bit process on a 64-bit Windows sees
// only by these names (its own CSIDLs give the x86 ones): the environment, and the registry's
// 64-bit view, which the caller's environment cannot change. Program Files first, then
// Common Files.
static const wchar_t* const kNativeProgramVariables[] = {L"ProgramW6432", L"CommonProgramW6432"};
static const wchar_t kWindowsVersionKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion";
static const wchar_t* const kNativeProgramValues[] = {L"ProgramFilesDir", L"CommonFilesDir"};

typedef HRESULT(STDAPICALLTYPE* KnownFolderPathCall)(REFKNOWNFOLDERID, DWORD, HANDLE, PWSTR*);

// Program Files or Common Files of one view, itself, and the system's components in it.
static void AddProgramFilesView(RefusedFolders* set, const wchar_t* folder, bool common)
{
    AddRefusedFolder(set, folder, RefusedKind::Itself);
    if (common)
        for (const wchar_t* name : kCommonFilesComponents)
            AddRefusedFolderIn(set, folder, name, RefusedKind::WithContents);
    else
        for (const wchar_t* name : kProgramFilesComponents)
            AddRefusedFolderIn(set, folder, name, RefusedKind::WithContents);
}

static void AddNativeProgramFolders(RefusedFolders* set)
{
    wchar_t folder[MAX_PATH];
    for (int i = 0; i < 2; ++i) {
        DWORD length = GetEnvironmentVariableW(kNativeProgramVariables[i], folder, MAX_PATH);
        if (length > 0 && length < MAX_PATH)
            AddProgramFilesView(set, folder, i == 1);
    }
    HKEY key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kWindowsVersionKey, 0, KEY_QUERY_VALUE | KEY_WOW64_64KEY, &key) != ERROR_SUCCESS)
        return;
    for (int i = 0; i < 2; ++i) {
        DWORD type;
        DWORD size = sizeof folder - sizeof(wchar_t);
        if (RegQueryValueExW(key, kNativeProgramValues[i], NULL, &type, reinterpret_cast<BYTE*>(folder), &size) !=
                ERROR_SUCCESS ||
            type != REG_SZ)
            continue;
        folder[size / sizeof(wchar_t)] = 0;  // registry text is terminated by hand
        AddProgramFilesView(set, folder, i == 1);
    }
    RegCloseKey(key);
}

static bool IsProgramFilesId(BYTE id)
{
    return id == CSIDL_PROGRAM_FILES || id == CSIDL_PROGRAM_FILESX86;
}

static bool IsCommonFilesId(BYTE id)
{
    return id == CSIDL_PROGRAM_FILES_COMMON || id == CSIDL_PROGRAM_FILES_COMMONX86;
}

void AddSystemAndKnownFolders(RefusedFolders* set)
{
    wchar_t folder[MAX_PATH];
    UINT length = GetSystemWindowsDirectoryW(folder, MAX_PATH);
    if (length > 0 && length < MAX_PATH) {
        AddRefusedFolder(set, folder, RefusedKind::WithContents);
        // The native System32 under WoW64; inside the Windows folder, but opened it is another folder.
        if (RunsUnderWow64() && AppendText(folder, MAX_PATH, L"\\Sysnative"))
            AddRefusedFolder(set, folder, RefusedKind::WithContents);
    }
    for (int i = 0; i < static_cast<int>(sizeof kFolderIds); ++i) {
        BYTE id = kFolderIds[i];
        if (SHGetFolderPathW(NULL, id | CSIDL_FLAG_DONT_VERIFY, NULL, SHGFP_TYPE_CURRENT, folder) != S_OK)
            continue;
        if (IsProgramFilesId(id) || IsCommonFilesId(id))
            AddProgramFilesView(set, folder, IsCommonFilesId(id));
        else
            AddRefusedFolder(set, folder, i < kSystemFolderIds ? RefusedKind::WithContents : RefusedKind::Itself);
    }
    for (BYTE id : kDataRootIds)
        if (SHGetFolderPathW(NULL, id | CSIDL_FLAG_DONT_VERIFY, NULL, SHGFP_TYPE_CURRENT, folder) == S_OK)
            AddRefusedFolderIn(set, folder, L"Microsoft", RefusedKind::WithContents);

    // SHGetKnownFolderPath came with Vista; before it these folders have no name of their own.
    KnownFolderPathCall knownFolderPath =
        FindFunction<KnownFolderPathCall>(GetModuleHandleW(L"shell32"), "SHGetKnownFolderPath");
    if (knownFolderPath)
        for (const KNOWNFOLDERID& id : kKnownFolderGuids) {
            wchar_t* known = NULL;
            if (knownFolderPath(id, KF_FLAG_DONT_VERIFY, NULL, &known) == S_OK)
                AddRefusedFolder(set, known, RefusedKind::Itself);
            CoTaskMemFree(known);
        }
    AddNativeProgramFolders(set);
    // Temp, the user's and the machine's (the Windows folder's Temp).
    DWORD tempLength = GetTempPathW(MAX_PATH, folder);
    if (tempLength > 0 && tempLength < MAX_PATH)
        AddRefusedFolder(set, folder, RefusedKind::Itself);
    length = GetWindowsDirectoryW(folder, MAX_PATH);
    if (length > 0 && length < MAX_PATH)
        AddRefusedFolderIn(set, folder, L"Temp", RefusedKind::Itself);
}
