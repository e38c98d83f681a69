#include "uninstall/known_folders.h"

#include <windows.h>
#include <shlobj.h>

#include "library/path.h"
#include "library/system_function.h"
#include "library/text.h"
#include "library/wow64.h"
#include "uninstall/folder_identity.h"

// Folders with a CSIDL (each fits in a byte), the Windows folder's own first: those are refused
// with all they hold, since nothing of a data folder lives there. CSIDL_FLAG_DONT_VERIFY gives
// the path whether or not it exists yet.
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

// Folders the CSIDLs do not name. Their ids are written here rather than taken from the
// platform's header with INITGUID, which would put every id it defines into the DLL.
static const KNOWNFOLDERID kKnownFolderGuids[] = {
    {0x0762d272, 0xc50a, 0x4bb0, {0xa3, 0x82, 0x69, 0x7d, 0xcd, 0x72, 0x9b, 0x80}},  // UserProfiles
    {0xdfdf76a2, 0xc82a, 0x4d63, {0x90, 0x6a, 0x56, 0x44, 0xac, 0x45, 0x73, 0x85}},  // Public
    {0x374de290, 0x123f, 0x4565, {0x91, 0x64, 0x39, 0xc4, 0x92, 0x5e, 0x46, 0x7b}},  // Downloads
    {0x3d644c9b, 0x1fb8, 0x4f30, {0x9b, 0x45, 0xf6, 0x70, 0x23, 0x5f, 0x79, 0xc0}},  // PublicDownloads
};

// The native Program Files and Common Files, which a 32-bit process on a 64-bit Windows sees
// only by these names (its own CSIDLs give the x86 ones): the environment, and the registry's
// 64-bit view, which the caller's environment cannot change.
static const wchar_t* const kNativeProgramVariables[] = {L"ProgramW6432", L"CommonProgramW6432"};
static const wchar_t kWindowsVersionKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion";
static const wchar_t* const kNativeProgramValues[] = {L"ProgramFilesDir", L"CommonFilesDir"};

typedef HRESULT(STDAPICALLTYPE* KnownFolderPathCall)(REFKNOWNFOLDERID, DWORD, HANDLE, PWSTR*);

// True when `outer` is `inner` or one of the folders above it; both normalised, so that their
// separators are backslashes.
static bool IsSameOrAbove(const wchar_t* outer, const wchar_t* inner)
{
    int outerLength = TextLength(outer);
    int innerLength = TextLength(inner);
    if (outerLength == 0 || outerLength > innerLength)
        return false;
    if (!SameNameText(outer, inner, outerLength))
        return false;
    return inner[outerLength] == 0 || inner[outerLength] == L'\\' || outer[outerLength - 1] == L'\\';
}

// The one form both sides are compared in: resolved steps, long names (a "PROGRA~1" is
// expanded), no trailing backslash. Case is left to the comparison. Empty when it does not
// fit or has no root. Sysnative needs no reading as System32: it lies inside the Windows
// folder, which is refused with all it holds.
static void Normalise(const wchar_t* path, wchar_t* area)
{
    wchar_t resolved[kPathAreaChars];
    if (!ResolvePathSteps(path, resolved, kPathAreaChars)) {
        area[0] = 0;
        return;
    }
    DWORD length = GetLongPathNameW(resolved, area, kPathAreaChars);
    if (length == 0 || length >= static_cast<DWORD>(kPathAreaChars))  // missing: compare as written
        CopyText(area, kPathAreaChars, resolved);
    StripTrailingSeparator(area);
}

// Called with each refused folder and whether all it holds is refused too; true stops.
typedef bool (*FolderVisit)(const wchar_t* folder, bool withContents, void* context);

static bool VisitNativeProgramFolders(FolderVisit visit, void* context)
{
    wchar_t folder[MAX_PATH];
    for (const wchar_t* name : kNativeProgramVariables) {
        DWORD length = GetEnvironmentVariableW(name, folder, MAX_PATH);
        if (length > 0 && length < MAX_PATH && visit(folder, false, context))
            return true;
    }
    HKEY key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kWindowsVersionKey, 0, KEY_QUERY_VALUE | KEY_WOW64_64KEY, &key) != ERROR_SUCCESS)
        return false;
    bool stopped = false;
    for (const wchar_t* name : kNativeProgramValues) {
        DWORD type;
        DWORD size = sizeof folder - sizeof(wchar_t);
        if (RegQueryValueExW(key, name, NULL, &type, reinterpret_cast<BYTE*>(folder), &size) != ERROR_SUCCESS ||
            type != REG_SZ)
            continue;
        folder[size / sizeof(wchar_t)] = 0;  // registry text is terminated by hand
        if (visit(folder, false, context)) {
            stopped = true;
            break;
        }
    }
    RegCloseKey(key);
    return stopped;
}

// Visits the Windows folder's own first, then (unless `systemOnly`) every other refused folder.
static bool VisitRefusedFolders(bool systemOnly, FolderVisit visit, void* context)
{
    wchar_t folder[MAX_PATH];
    UINT length = GetSystemWindowsDirectoryW(folder, MAX_PATH);
    if (length > 0 && length < MAX_PATH) {
        if (visit(folder, true, context))
            return true;
        if (RunsUnderWow64() && AppendText(folder, MAX_PATH, L"\\Sysnative") && visit(folder, true, context))
            return true;
    }
    int ids = systemOnly ? kSystemFolderIds : sizeof kFolderIds;
    for (int i = 0; i < ids; ++i)
        if (SHGetFolderPathW(NULL, kFolderIds[i] | CSIDL_FLAG_DONT_VERIFY, NULL, SHGFP_TYPE_CURRENT, folder) == S_OK &&
            visit(folder, i < kSystemFolderIds, context))
            return true;
    if (systemOnly)
        return false;

    // SHGetKnownFolderPath came with Vista; before it these folders have no name of their own.
    KnownFolderPathCall knownFolderPath =
        FindFunction<KnownFolderPathCall>(GetModuleHandleW(L"shell32"), "SHGetKnownFolderPath");
    if (knownFolderPath)
        for (const KNOWNFOLDERID& id : kKnownFolderGuids) {
            wchar_t* known = NULL;
            bool stop = knownFolderPath(id, KF_FLAG_DONT_VERIFY, NULL, &known) == S_OK && visit(known, false, context);
            CoTaskMemFree(known);
            if (stop)
                return true;
        }
    if (VisitNativeProgramFolders(visit, context))
        return true;
    // Temp, the user's and the machine's (the Windows folder's Temp).
    DWORD tempLength = GetTempPathW(MAX_PATH, folder);
    if (tempLength > 0 && tempLength < MAX_PATH && visit(folder, false, context))
        return true;
    length = GetWindowsDirectoryW(folder, MAX_PATH);
    return length > 0 && length < MAX_PATH && AppendText(folder, MAX_PATH, L"\\Temp") && visit(folder, false, context);
}

// By spelling: `context` is the normalised path.
static bool MatchesBySpelling(const wchar_t* folder, bool withContents, void* context)
{
    const wchar_t* normal = static_cast<const wchar_t*>(context);
    wchar_t known[kPathAreaChars];
    Normalise(folder, known);
    return IsSameOrAbove(normal, known) || (withContents && IsSameOrAbove(known, normal));
}

// The identities of the Windows folder's own, as they open for this process.
struct SystemIdentities {
    FolderIdentity identities[8];
    int count;
};

static bool CollectSystemIdentity(const wchar_t* folder, bool, void* context)
{
    SystemIdentities* system = static_cast<SystemIdentities*>(context);
    if (system->count < 8 && ReadIdentity(folder, &system->identities[system->count]))
        ++system->count;
    return false;
}

static bool IsSystemIdentity(const FolderIdentity& identity, void* context)
{
    const SystemIdentities* system = static_cast<const SystemIdentities*>(context);
    for (int i = 0; i < system->count; ++i)
        if (SameIdentity(identity, system->identities[i]))
            return true;
    return false;
}

static bool IsDataIdentity(const FolderIdentity& identity, void* context)
{
    return SameIdentity(identity, *static_cast<const FolderIdentity*>(context));
}

// The folder a DataDir opens: its identity, and where it really lies when the platform says.
struct DataFolder {
    FolderIdentity identity;
    wchar_t real[kRealLocationChars];
};

// By identity: the data folder is this refused folder or one above it. Where both real
// locations are known they tell it at once (no folder is below two others); otherwise the
// refused folder's lineage is opened and compared.
static bool IsOrHoldsByIdentity(const wchar_t* folder, bool, void* context)
{
    DataFolder* data = static_cast<DataFolder*>(context);
    FolderIdentity identity;
    wchar_t real[kRealLocationChars];
    if (data->real[0] && ReadIdentity(folder, &identity, real) && real[0])
        return SameIdentity(identity, data->identity) || IsSameOrAbove(data->real, real);
    return VisitLineage(folder, IsDataIdentity, &data->identity);
}

// Inside the Windows folder, or is or holds a refused folder, by what `path` opens.
static __attribute__((noinline)) bool IsRefusedByIdentity(const wchar_t* path)
{
    // Inside: the path or a folder above it, as written or where it really lies, opens one of
    // the Windows folder's own.
    SystemIdentities system;
    system.count = 0;
    VisitRefusedFolders(true, CollectSystemIdentity, &system);
    if (VisitLineage(path, IsSystemIdentity, &system))
        return true;
    DataFolder data;
    return ReadIdentity(path, &data.identity, data.real) && VisitRefusedFolders(false, IsOrHoldsByIdentity, &data);
}

bool IsRefusedFolder(const wchar_t* path)
{
    wchar_t normal[kPathAreaChars];
    Normalise(path, normal);
    if (normal[0] == 0)
        return true;  // cannot be compared: taken as the worst case
    return VisitRefusedFolders(false, MatchesBySpelling, normal) || IsRefusedByIdentity(path);
}
