#include "uninstall/profile_folders.h"

#include "library/text.h"
#include "uninstall/folder_value.h"

static const wchar_t kProfileListKey[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";

static const wchar_t kProfilesReason[] = L"the folder of the users' profiles";
static const wchar_t kDefaultReason[] = L"the Default profile, which new users are made from";
static const wchar_t kPublicReason[] = L"the Public profile, which all users share";
static const wchar_t kListedReason[] = L"another user's profile";
static const wchar_t kUnreadListReason[] = L"the profile list could not be read to its end";

static const wchar_t kChangingListReason[] = L"the profile list changed each time it was read";

// Reads of a list that changes while it is read, before it counts as unread.
static const int kListReads = 3;

// The list in the registry's native view, which the DLL of either architecture reads alike:
// ERROR_FILE_NOT_FOUND when there is none (a bare Wine; the known folders still stand).
static LONG OpenProfileList(HKEY* list)
{
    return RegOpenKeyExW(HKEY_LOCAL_MACHINE, kProfileListKey, 0, KEY_READ | KEY_WOW64_64KEY, list);
}

void AddProfileFolders(RefusedFolders* set)
{
    HKEY list;
    if (OpenProfileList(&list) != ERROR_SUCCESS)
        return;
    wchar_t profiles[kFolderValueChars];
    if (ReadFolderValue(list, L"ProfilesDirectory", profiles) == FolderValue::Read)
        AddRefusedFolder(set, profiles, RefusedKind::Itself, kProfilesReason);
    else
        profiles[0] = 0;
    wchar_t path[kFolderValueChars];
    // Vista's names, then Windows XP's.
    if (ReadFolderValue(list, L"Default", path, profiles) == FolderValue::Read ||
        ReadFolderValue(list, L"DefaultUserProfile", path, profiles) == FolderValue::Read)
        AddRefusedFolder(set, path, RefusedKind::WithContents, kDefaultReason);
    else if (profiles[0])
        AddRefusedFolderIn(set, profiles, L"Default", RefusedKind::WithContents, kDefaultReason);
    if (ReadFolderValue(list, L"Public", path, profiles) == FolderValue::Read ||
        ReadFolderValue(list, L"AllUsersProfile", path, profiles) == FolderValue::Read)
        AddRefusedFolder(set, path, RefusedKind::Itself, kPublicReason);
    RegCloseKey(list);
}

// One profile of the list, by its key's name: judged unless it is the caller's own. A profile
// whose path cannot be read cannot be kept: every folder is refused.
static Refusal JudgeProfile(const RefusedFolders* set, JudgedFolder* judged, HKEY list, const wchar_t* name)
{
    const Refusal none = {NULL, RefusedAs::Itself};
    const Refusal everything = {kUnreadListReason, RefusedAs::Everything};
    HKEY profile;
    LONG status = RegOpenKeyExW(list, name, 0, KEY_QUERY_VALUE, &profile);
    if (status == ERROR_FILE_NOT_FOUND)
        return none;  // gone since it was listed
    if (status != ERROR_SUCCESS)
        return everything;
    wchar_t path[kFolderValueChars];
    FolderValue read = ReadFolderValue(profile, L"ProfileImagePath", path);
    RegCloseKey(profile);
    if (read == FolderValue::Unreadable)
        return everything;
    // An entry that names no folder ("", "relative", a device) adds nothing.
    if (read != FolderValue::Read || !StartEntry(judged, path, RefusedKind::WithContents, kListedReason))
        return none;
    Refusal refusal = EntryIsOwnProfile(set, judged) ? none : JudgeEntry(judged);
    EndEntry(judged);
    return refusal;
}

// The list's last change, or zero when it cannot be read.
static ULONGLONG ListWritten(HKEY list)
{
    FILETIME written;
    if (RegQueryInfoKeyW(list, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, &written) != ERROR_SUCCESS)
        return 0;
    return (static_cast<ULONGLONG>(written.dwHighDateTime) << 32) | written.dwLowDateTime;
}

// One pass over the list, key by key. `changed` is set when a key came or went meanwhile: an
// index may then have passed over a profile.
static Refusal JudgeListOnce(const RefusedFolders* set, JudgedFolder* judged, HKEY list, bool* changed)
{
    Refusal refusal = {NULL, RefusedAs::Itself};
    ULONGLONG written = ListWritten(list);
    wchar_t name[256];  // a key's name has at most 255 characters
    for (DWORD index = 0; !refusal.Refused(); ++index) {
        DWORD nameLength = 256;
        LONG status = RegEnumKeyExW(list, index, name, &nameLength, NULL, NULL, NULL, NULL);
        if (status == ERROR_NO_MORE_ITEMS)
            break;
        if (status != ERROR_SUCCESS)
            refusal = Refusal{kUnreadListReason, RefusedAs::Everything};
        else
            refusal = JudgeProfile(set, judged, list, name);
    }
    *changed = written == 0 || ListWritten(list) != written;
    return refusal;
}

Refusal JudgeListedProfiles(const RefusedFolders* set, JudgedFolder* judged)
{
    HKEY list;
    LONG opened = OpenProfileList(&list);
    if (opened == ERROR_FILE_NOT_FOUND)
        return Refusal{NULL, RefusedAs::Itself};
    if (opened != ERROR_SUCCESS)
        return Refusal{kUnreadListReason, RefusedAs::Everything};
    Refusal refusal = {kChangingListReason, RefusedAs::Everything};
    bool changed = true;
    for (int read = 0; read < kListReads && changed; ++read) {
        refusal = JudgeListOnce(set, judged, list, &changed);
        if (refusal.Refused())
            break;  // a refusal stands, whatever changed
        if (changed)
            refusal = Refusal{kChangingListReason, RefusedAs::Everything};
    }
    RegCloseKey(list);
    return refusal;
}
