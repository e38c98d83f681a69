#include "uninstall/cloud_folders.h"

#include "library/text.h"
#include "uninstall/folder_value.h"

static const wchar_t kOneDriveReason[] = L"a OneDrive folder of the caller";
static const wchar_t kSyncRootReason[] = L"a folder the shell syncs with the cloud for the caller";

// The environment values OneDrive sets for the user: personal (two names) and work.
static const wchar_t kOneDriveVariables[] = L"OneDrive\0OneDriveConsumer\0OneDriveCommercial\0";
static const wchar_t kAccountsKey[] = L"Software\\Microsoft\\OneDrive\\Accounts";
static const wchar_t kSyncRootsKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\SyncRootManager";

// Calls `add(key)` for each key below `key` that opens; stops at the first that cannot be
// listed. Keys of the registry's native view, where the shell and OneDrive write them.
template <class Add>
static void ForEachKeyBelow(HKEY key, const wchar_t* below, Add add)
{
    wchar_t name[256];  // a key's name has at most 255 characters
    for (DWORD index = 0;; ++index) {
        DWORD nameLength = 256;
        if (RegEnumKeyExW(key, index, name, &nameLength, NULL, NULL, NULL, NULL) != ERROR_SUCCESS)
            return;
        wchar_t path[MAX_PATH];
        HKEY opened;
        if (CopyText(path, MAX_PATH, name) && (below[0] == 0 || (AppendText(path, MAX_PATH, L"\\") &&
                                                                 AppendText(path, MAX_PATH, below))) &&
            RegOpenKeyExW(key, path, 0, KEY_QUERY_VALUE | KEY_WOW64_64KEY, &opened) == ERROR_SUCCESS) {
            add(opened);
            RegCloseKey(opened);
        }
    }
}

static void AddFolderNamedBy(RefusedFolders* set, HKEY key, const wchar_t* value, const wchar_t* reason)
{
    wchar_t folder[kFolderValueChars];
    if (ReadFolderValue(key, value, folder) == FolderValue::Read)
        AddRefusedFolder(set, folder, RefusedKind::Itself, reason);
}

// Writes the caller's SID as text ("S-1-5-21-...") into `text` (kSidChars), as the shell names
// its sync roots' values. By hand: the system's conversion returns a text of its heap. The
// longest SID is 183 characters: "S-1-", an authority of at most 14 and 15 parts of at most 11.
static const int kSidChars = 192;
static bool ReadCallerSid(wchar_t* text)
{
    HANDLE token;
    if (!OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token) &&
        !OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return false;
    union {
        TOKEN_USER user;
        BYTE bytes[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
    } area;
    DWORD size;
    bool read = GetTokenInformation(token, TokenUser, &area, sizeof area, &size) && IsValidSid(area.user.User.Sid);
    CloseHandle(token);
    if (!read)
        return false;
    PSID sid = area.user.User.Sid;
    const SID_IDENTIFIER_AUTHORITY* authority = GetSidIdentifierAuthority(sid);
    ULONGLONG value = 0;
    for (BYTE part : authority->Value)
        value = (value << 8) | part;
    // The authority is written in decimal below 2^32, in hexadecimal above, as the system does.
    int length = wsprintfW(text, value < 0x100000000ULL ? L"S-1-%lu" : L"S-1-0x%08lX%04lX",
                           value < 0x100000000ULL ? static_cast<DWORD>(value) : static_cast<DWORD>(value >> 16),
                           static_cast<DWORD>(value & 0xFFFF));
    BYTE parts = *GetSidSubAuthorityCount(sid);
    for (BYTE i = 0; i < parts && i < SID_MAX_SUB_AUTHORITIES; ++i)
        length += wsprintfW(text + length, L"-%lu", *GetSidSubAuthority(sid, i));
    return true;
}

// The sync roots of every provider registered for the caller's SID.
static void AddSyncRoots(RefusedFolders* set)
{
    wchar_t sid[kSidChars];
    HKEY roots;
    if (!ReadCallerSid(sid) ||
        RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSyncRootsKey, 0, KEY_READ | KEY_WOW64_64KEY, &roots) != ERROR_SUCCESS)
        return;
    ForEachKeyBelow(roots, L"UserSyncRoots", [&](HKEY userRoots) { AddFolderNamedBy(set, userRoots, sid, kSyncRootReason); });
    RegCloseKey(roots);
}

void AddCloudFolders(RefusedFolders* set)
{
    wchar_t folder[MAX_PATH];
    for (const wchar_t* name = kOneDriveVariables; *name; name += TextLength(name) + 1) {
        DWORD length = GetEnvironmentVariableW(name, folder, MAX_PATH);
        if (length > 0 && length < MAX_PATH)
            AddRefusedFolder(set, folder, RefusedKind::Itself, kOneDriveReason);
    }
    HKEY accounts;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kAccountsKey, 0, KEY_READ | KEY_WOW64_64KEY, &accounts) == ERROR_SUCCESS) {
        ForEachKeyBelow(accounts, L"", [&](HKEY account) { AddFolderNamedBy(set, account, L"UserFolder", kOneDriveReason); });
        RegCloseKey(accounts);
    }
    AddSyncRoots(set);
}
