#include "uninstall/folder_identity.h"

#include "library/path.h"
#include "library/system_function.h"
#include "library/text.h"
#include "uninstall/nt_file.h"

// Room for a resolved path of up to MAX_PATH - 1 characters, or a real location somewhat
// longer, with the "\\?\UNC" prefix.
static const int kPathChars = kRealLocationChars;

typedef DWORD(WINAPI* FinalPathName)(HANDLE, LPWSTR, DWORD, DWORD);

bool SameIdentity(const FolderIdentity& first, const FolderIdentity& second)
{
    return first.volume == second.volume && first.indexHigh == second.indexHigh && first.indexLow == second.indexLow;
}

HANDLE OpenToIdentify(const wchar_t* path)
{
    wchar_t resolved[kPathChars];
    wchar_t longForm[kPathChars];
    if (!ResolvePathSteps(path, resolved, kPathChars) || !LongPathForm(resolved, longForm, kPathChars))
        return INVALID_HANDLE_VALUE;
    // Backup semantics open a folder; no reparse flag: the folder a caller of the path reaches.
    return CreateFileW(longForm, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, NULL);
}

bool IdentityOf(HANDLE handle, FolderIdentity* identity)
{
    BY_HANDLE_FILE_INFORMATION information;
    if (!GetFileInformationByHandle(handle, &information))
        return false;
    identity->volume = information.dwVolumeSerialNumber;
    identity->indexHigh = information.nFileIndexHigh;
    identity->indexLow = information.nFileIndexLow;
    // Some network file systems give no file ids (all zero): such folders cannot be told apart.
    return identity->indexHigh != 0 || identity->indexLow != 0;
}

// The removal runs only where ntdll offers its calls, so the id is read through them alone.
bool FileIndexOf(HANDLE handle, ULONGLONG* index)
{
    LONGLONG internal;
    if (!NtFileCallsReady() || ReadFileId(handle, &internal) != ERROR_SUCCESS)
        return false;
    *index = static_cast<ULONGLONG>(internal);
    return *index != 0;
}

bool ReadIdentity(const wchar_t* path, FolderIdentity* identity)
{
    HANDLE handle = OpenToIdentify(path);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    bool read = IdentityOf(handle, identity);
    CloseHandle(handle);
    return read;
}

bool ReadFileIndex(const wchar_t* path, ULONGLONG* index, wchar_t* real)
{
    if (real)
        real[0] = 0;
    HANDLE handle = OpenToIdentify(path);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    bool read = FileIndexOf(handle, index);
    if (read && real)
        RealLocationOf(handle, real);
    CloseHandle(handle);
    return read;
}

// NtQueryObject's answer: a counted text inside the same area.
struct ObjectName {
    USHORT length;  // in bytes, no terminator
    USHORT maximumLength;
    wchar_t* text;
};

// The object's name, where it is a drive path. Wine: it answers "\??\C:\..." at any length;
// Windows answers with a device name ("\Device\HarddiskVolume2\..."), which is not taken.
// Pinned by SystemFolders' ALinkAboveTheDataFolderIntoTheWindowsFolderPastMaxPathIsRefused.
static bool NameOfObject(HANDLE handle, wchar_t* resolved)
{
    union {
        ObjectName name;
        wchar_t text[kPathChars + 8];
    } area;
    if (!NtFileCallsReady() || NtQueryName(handle, &area, sizeof area - sizeof(wchar_t)) != ERROR_SUCCESS)
        return false;
    wchar_t* text = area.name.text;
    int chars = area.name.length / sizeof(wchar_t);
    if (text < area.text || text + chars >= area.text + kPathChars + 8)
        return false;
    text[chars] = 0;
    return ResolvePathSteps(text, resolved, kPathChars);
}

// GetFinalPathNameByHandleW came with Vista. Wine: it fails past MAX_PATH (error 234), where
// its NtQueryObject still answers; Windows answers at any length. Pinned by SystemFolders'
// ALinkAboveTheDataFolderIntoTheWindowsFolderPastMaxPathIsRefused.
bool RealLocationOf(HANDLE handle, wchar_t* resolved)
{
    FinalPathName finalPathName =
        FindFunction<FinalPathName>(GetModuleHandleW(L"kernel32"), "GetFinalPathNameByHandleW");
    wchar_t real[kPathChars];
    if (finalPathName != NULL) {
        DWORD length = finalPathName(handle, real, kPathChars, 0 /* FILE_NAME_NORMALIZED | VOLUME_NAME_DOS */);
        if (length > 0 && length < static_cast<DWORD>(kPathChars) && ResolvePathSteps(real, resolved, kPathChars))
            return true;
    }
    if (NameOfObject(handle, resolved))
        return true;
    resolved[0] = 0;
    return false;
}

