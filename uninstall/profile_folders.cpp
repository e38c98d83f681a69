#include "uninstall/profile_folders.h"

#include <shlobj.h>

#include "library/path.h"
#include "library/text.h"

static const wchar_t kProfileListKey[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";

// True when `path` names the caller's own profile (`own`), by its text or by what it opens.
// Both are MAX_PATH texts, which resolving never lengthens. Its own frame: it runs once a
// profile.
static __attribute__((noinline)) bool IsOwnProfile(const wchar_t* path, const wchar_t* own)
{
    wchar_t normal[MAX_PATH];
    wchar_t ownNormal[MAX_PATH];
    if (!ResolvePathSteps(path, normal, MAX_PATH) || !ResolvePathSteps(own, ownNormal, MAX_PATH))
        return false;
    int length = TextLength(normal);
    if (length == TextLength(ownNormal) && SameNameText(normal, ownNormal, length))
        return true;
    FolderIdentity identity, ownIdentity;
    return ReadIdentity(path, &identity) && ReadIdentity(own, &ownIdentity) && SameIdentity(identity, ownIdentity);
}

// Each listed profile, by its ProfileImagePath; the caller's own is left to the known folders.
static void AddListedProfiles(RefusedFolders* set, HKEY list, const wchar_t* own)
{
    wchar_t name[MAX_PATH];
    for (DWORD index = 0;; ++index) {
        DWORD nameLength = MAX_PATH;
        LONG status = RegEnumKeyExW(list, index, name, &nameLength, NULL, NULL, NULL, NULL);
        if (status == ERROR_NO_MORE_ITEMS)
            return;
        if (status != ERROR_SUCCESS) {
            set->incomplete = true;  // a profile that cannot be read cannot be kept
            return;
        }
        HKEY profile;
        if (RegOpenKeyExW(list, name, 0, KEY_QUERY_VALUE, &profile) != ERROR_SUCCESS)
            continue;
        wchar_t path[MAX_PATH];
        if (ReadFolderValue(profile, L"ProfileImagePath", path) && !(own[0] && IsOwnProfile(path, own)))
            AddRefusedFolder(set, path, RefusedKind::WithContents);
        RegCloseKey(profile);
    }
}

void AddProfileFolders(RefusedFolders* set)
{
    wchar_t own[MAX_PATH];
    if (SHGetFolderPathW(NULL, CSIDL_PROFILE | CSIDL_FLAG_DONT_VERIFY, NULL, SHGFP_TYPE_CURRENT, own) != S_OK)
        own[0] = 0;
    HKEY list;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kProfileListKey, 0, KEY_READ | KEY_WOW64_64KEY, &list) != ERROR_SUCCESS)
        return;  // no profiles listed (a Windows without the key, 9x): the known folders still stand
    wchar_t profiles[MAX_PATH];
    if (ReadFolderValue(list, L"ProfilesDirectory", profiles))
        AddRefusedFolder(set, profiles, RefusedKind::Itself);
    else
        profiles[0] = 0;
    wchar_t path[MAX_PATH];
    // Vista's names, then Windows XP's.
    if (ReadFolderValue(list, L"Default", path, profiles) || ReadFolderValue(list, L"DefaultUserProfile", path, profiles))
        AddRefusedFolder(set, path, RefusedKind::WithContents);
    else if (profiles[0])
        AddRefusedFolderIn(set, profiles, L"Default", RefusedKind::WithContents);
    if (ReadFolderValue(list, L"Public", path, profiles) || ReadFolderValue(list, L"AllUsersProfile", path, profiles))
        AddRefusedFolder(set, path, RefusedKind::Itself);
    AddListedProfiles(set, list, own);
    RegCloseKey(list);
}
