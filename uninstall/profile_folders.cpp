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

// Every refusal of the pass set to `refusal`.
static void RefuseAll(Refusal refusals[], int count, Refusal refusal)
{
    for (int i = 0; i < count; ++i)
        refusals[i] = refusal;
}

// The folders judged so far, against one more entry.
static void JudgeAgainst(JudgedFolder* const judged[], Refusal refusals[], int count, const RefusedEntry& entry)
{
    for (int i = 0; i < count; ++i)
        if (!refusals[i].Refused())
            refusals[i] = JudgeEntry(judged[i], entry);
}

// One profile of the list, by its key's name: judged unless it is the caller's own. False when
// its path cannot be read: a profile that cannot be read cannot be kept.
static bool JudgeProfile(const RefusedFolders* set, JudgedFolder* const judged[], Refusal refusals[], int count,
                         bool byText, HKEY list, const wchar_t* name)
{
    static RefusedEntry theProfile;  // one at a time, under the removal lock
    HKEY profile;
    LONG status = RegOpenKeyExW(list, name, 0, KEY_QUERY_VALUE, &profile);
    if (status == ERROR_FILE_NOT_FOUND)
        return true;  // gone since it was listed
    if (status != ERROR_SUCCESS)
        return false;
    wchar_t path[kFolderValueChars];
    FolderValue read = ReadFolderValue(profile, L"ProfileImagePath", path);
    RegCloseKey(profile);
    if (read == FolderValue::Unreadable)
        return false;
    // An entry that names no folder ("", "relative", a device) adds nothing.
    if (read != FolderValue::Read || !StartEntry(&theProfile, path, RefusedKind::WithContents, kListedReason, byText))
        return true;
    if (!EntryIsOwnProfile(set, theProfile))
        JudgeAgainst(judged, refusals, count, theProfile);
    EndEntry(&theProfile);
    return true;
}

// The list's last change, or zero when it cannot be read.
static ULONGLONG ListWritten(HKEY list)
{
    FILETIME written;
    if (RegQueryInfoKeyW(list, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, &written) != ERROR_SUCCESS)
        return 0;
    return (static_cast<ULONGLONG>(written.dwHighDateTime) << 32) | written.dwLowDateTime;
}

// One pass over the list, key by key; false when it could not be read to its end. `changed` is
// set when a key came or went meanwhile: an index may then have passed over a profile.
static bool JudgeListOnce(const RefusedFolders* set, JudgedFolder* const judged[], Refusal refusals[], int count,
                          HKEY list, bool* changed)
{
    const Refusal none = {NULL, RefusedAs::Itself};
    RefuseAll(refusals, count, none);
    // Where every judged folder's real location is known, a profile whose text is where it lies
    // is judged by that text, unopened.
    bool byText = true;
    for (int i = 0; i < count; ++i)
        byText = byText && judged[i]->realKnown;
    ULONGLONG written = ListWritten(list);
    wchar_t name[256];  // a key's name has at most 255 characters
    bool read = true;
    for (DWORD index = 0; read && !refusals[0].Refused(); ++index) {
        DWORD nameLength = 256;
        LONG status = RegEnumKeyExW(list, index, name, &nameLength, NULL, NULL, NULL, NULL);
        if (status == ERROR_NO_MORE_ITEMS)
            break;
        read = status == ERROR_SUCCESS && JudgeProfile(set, judged, refusals, count, byText, list, name);
    }
    *changed = written == 0 || ListWritten(list) != written;
    return read;
}

void JudgeListedProfiles(const RefusedFolders* set, JudgedFolder* const judged[], Refusal refusals[], int count,
                         bool* whole)
{
    const Refusal unread = {kUnreadListReason, RefusedAs::Everything};
    *whole = false;
    HKEY list;
    LONG opened = OpenProfileList(&list);
    if (opened == ERROR_FILE_NOT_FOUND) {
        RefuseAll(refusals, count, Refusal{NULL, RefusedAs::Itself});
        *whole = true;
        return;
    }
    if (opened != ERROR_SUCCESS) {
        RefuseAll(refusals, count, unread);
        return;
    }
    bool changed = true;
    for (int read = 0; read < kListReads && changed; ++read) {
        if (!JudgeListOnce(set, judged, refusals, count, list, &changed)) {
            RefuseAll(refusals, count, unread);
            break;
        }
        if (refusals[0].Refused())
            break;  // a refusal stands, whatever changed
        *whole = !changed;
    }
    if (changed && !refusals[0].Refused())
        RefuseAll(refusals, count, Refusal{kChangingListReason, RefusedAs::Everything});
    RegCloseKey(list);
}
