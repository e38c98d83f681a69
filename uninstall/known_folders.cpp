#include "uninstall/known_folders.h"

#define INITGUID
#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include "library/path.h"
#include "library/text.h"

// Folders with a CSIDL; CSIDL_FLAG_DONT_VERIFY gives the path whether or not it exists yet.
static const int kKnownFolderIds[] = {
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

// Folders the CSIDLs do not name.
static const KNOWNFOLDERID* const kKnownFolderGuids[] = {
    &FOLDERID_UserProfiles, &FOLDERID_Public, &FOLDERID_Downloads, &FOLDERID_PublicDownloads,
};

// Room for a long form of a path of up to MAX_PATH - 1 characters.
static const int kNormalChars = 1024;

// The one form both sides are compared in: long names (a "PROGRA~1" is expanded), backslashes
// only, no trailing backslash. Case is left to the comparison. Empty when it does not fit.
static void Normalise(const wchar_t* path, wchar_t* area)
{
    wchar_t separators[kNormalChars];
    int i = 0;
    for (; path[i] && i < kNormalChars - 1; ++i)
        separators[i] = IsPathSeparator(path[i]) ? L'\\' : path[i];
    separators[i] = 0;
    if (path[i]) {
        area[0] = 0;
        return;
    }
    DWORD length = GetLongPathNameW(separators, area, kNormalChars);
    if (length == 0 || length >= static_cast<DWORD>(kNormalChars)) {  // missing: compare as written
        for (i = 0; separators[i]; ++i)
            area[i] = separators[i];
        area[i] = 0;
    }
    StripTrailingSeparator(area);
}

// True when `outer` is `inner` or one of the folders above it; both normalised.
static bool IsSameOrAbove(const wchar_t* outer, const wchar_t* inner)
{
    int outerLength = TextLength(outer);
    int innerLength = TextLength(inner);
    if (outerLength == 0 || outerLength > innerLength)
        return false;
    if (CompareStringOrdinal(outer, outerLength, inner, outerLength, TRUE) != CSTR_EQUAL)
        return false;
    return inner[outerLength] == 0 || inner[outerLength] == L'\\' || outer[outerLength - 1] == L'\\';
}

static bool Matches(const wchar_t* normalPath, const wchar_t* knownFolder)
{
    wchar_t known[kNormalChars];
    Normalise(knownFolder, known);
    return IsSameOrAbove(normalPath, known);
}

bool IsOrHoldsKnownFolder(const wchar_t* path)
{
    wchar_t normal[kNormalChars];
    Normalise(path, normal);
    if (normal[0] == 0)
        return true;  // cannot be compared: taken as the worst case

    wchar_t folder[MAX_PATH];
    for (int id : kKnownFolderIds)
        if (SHGetFolderPathW(NULL, id | CSIDL_FLAG_DONT_VERIFY, NULL, SHGFP_TYPE_CURRENT, folder) == S_OK &&
            Matches(normal, folder))
            return true;
    for (const KNOWNFOLDERID* id : kKnownFolderGuids) {
        wchar_t* known = NULL;
        bool match = SHGetKnownFolderPath(*id, KF_FLAG_DONT_VERIFY, NULL, &known) == S_OK && Matches(normal, known);
        CoTaskMemFree(known);
        if (match)
            return true;
    }
    // Temp, the user's and the machine's (the Windows folder's Temp).
    DWORD length = GetTempPathW(MAX_PATH, folder);
    if (length > 0 && length < MAX_PATH && Matches(normal, folder))
        return true;
    length = GetWindowsDirectoryW(folder, MAX_PATH);
    return length > 0 && length < MAX_PATH && AppendText(folder, MAX_PATH, L"\\Temp") && Matches(normal, folder);
}
