// The registration list walk and the exports on it. The list is read with the wide profile
// API, so a list saved as UTF-16 (with its byte-order mark) may name any path; an ANSI list is
// read in the system's ANSI code page.
#include "registration/registration_list.h"

#include "library/exports.h"
#include "library/notice_text.h"
#include "library/path.h"
#include "library/text.h"
#include "registration/companion_library.h"
#include "registration/self_registration.h"

// Copies the list's name into `own` (kLoadablePathChars characters), the only text the
// profile functions are then given. They resolve a bare name against the Windows folder into
// an area of MAX_PATH (Wine's overruns it when the name is too long), and a list that is no
// file on a disk (a pipe behind a share) would make their read wait for ever.
static DWORD TakeListPath(const wchar_t* listPath, wchar_t* own)
{
    if (!CopyText(own, kLoadablePathChars, listPath))
        return ERROR_FILENAME_EXCED_RANGE;
    if (!IsFilePathText(own))
        return ERROR_BAD_PATHNAME;
    bool bare = true;
    for (const wchar_t* c = own; *c; ++c)
        if (IsPathSeparator(*c))
            bare = false;
    if (bare) {
        wchar_t windows[MAX_PATH];
        UINT length = GetWindowsDirectoryW(windows, MAX_PATH);
        if (length == 0 || length >= MAX_PATH || length + 1 + TextLength(own) >= kLoadablePathChars)
            return ERROR_FILENAME_EXCED_RANGE;
        return ERROR_SUCCESS;
    }
    if (PathRootLength(own) == 0)
        return ERROR_SUCCESS;
    HANDLE file = CreateFileW(own, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return ERROR_SUCCESS;  // a missing list is an empty one, as the profile functions read it
    bool onDisk = GetFileType(file) == FILE_TYPE_DISK;
    CloseHandle(file);
    return onDisk ? ERROR_SUCCESS : ERROR_BAD_FILE_TYPE;
}

// True when a ".." step of the relative `entry` leads above the folder it starts in.
static bool ClimbsOut(const wchar_t* entry)
{
    int depth = 0;
    for (const wchar_t* step = entry; *step;) {
        int length = 0;
        while (step[length] && !IsPathSeparator(step[length]))
            ++length;
        if (length == 2 && step[0] == L'.' && step[1] == L'.') {
            if (--depth < 0)
                return true;
        } else if (length > 0 && !(length == 1 && step[0] == L'.')) {
            ++depth;
        }
        step += length;
        if (*step)
            ++step;
    }
    return false;
}

// Where a relative entry lies when entries are relative to the list: the list's own folder.
// ERROR_BAD_PATHNAME, and `area` no path to use, when the entry is relative to a drive or to
// the current drive or climbs out of the list's folder; ERROR_FILENAME_EXCED_RANGE when the
// result does not fit what the loader takes.
static DWORD ResolveInListFolder(const wchar_t* listPath, const wchar_t* entry, wchar_t* area)
{
    if (IsPathSeparator(entry[0]) || (entry[0] != 0 && entry[1] == L':') || ClimbsOut(entry))
        return ERROR_BAD_PATHNAME;
    int folder = 0;
    for (int i = 0; listPath[i]; ++i)
        if (IsPathSeparator(listPath[i]))
            folder = i + 1;  // the separator is kept
    bool fits = CopyTextPart(area, kLoadablePathChars, listPath, folder) && AppendText(area, kLoadablePathChars, entry);
    return fits ? ERROR_SUCCESS : ERROR_FILENAME_EXCED_RANGE;
}

// One entry, read in full: a value too long for the loader is refused with what was read in
// its notice, never loaded cut (its first MAX_PATH - 1 characters would name another file).
static HRESULT RegisterEntry(const wchar_t* listPath, const wchar_t* value, DWORD length, SelfRegistrationStep step,
                             bool entriesRelativeToList)
{
    DWORD refused = length < static_cast<DWORD>(kLoadablePathChars) ? ERROR_SUCCESS : ERROR_FILENAME_EXCED_RANGE;
    const wchar_t* path = value;
    wchar_t resolved[kLoadablePathChars];
    if (entriesRelativeToList && refused == ERROR_SUCCESS && value[0] != 0 && !IsAbsolutePath(value)) {
        // An entry that cannot lie in the list's folder is shown as written, never loaded.
        refused = ResolveInListFolder(listPath, value, resolved);
        if (refused == ERROR_SUCCESS)
            path = resolved;
    }
    return SelfRegister(path, refused, step);
}

HRESULT WalkRegistrationList(const wchar_t* listPath, SelfRegistrationStep step, bool entriesRelativeToList)
{
    wchar_t ownList[kLoadablePathChars];
    const wchar_t* list = NULL;  // NULL: Win.ini, as the profile functions read it
    if (listPath != NULL) {
        DWORD refused = TakeListPath(listPath, ownList);
        if (refused == ERROR_SUCCESS && entriesRelativeToList && PathRootLength(ownList) == 0)
            refused = ERROR_BAD_PATHNAME;
        if (refused != ERROR_SUCCESS)
            return HRESULT_FROM_WIN32(refused);
        list = ownList;
    } else if (entriesRelativeToList) {
        return HRESULT_FROM_WIN32(ERROR_BAD_PATHNAME);
    }

    // The entries initialize COM each; doing it once around the walk as well keeps the
    // thread's apartment for the whole list instead of making one per library.
    bool com = BeginEntryCall();
    HRESULT first = S_OK;
    for (int n = 0;; ++n) {
        wchar_t key[16];  // "FILE", a sign and at most ten digits
        wsprintfW(key, L"FILE%d", n);
        // Read into more room than a library path takes, so that a value too long to load is
        // seen as such.
        wchar_t value[kPathAreaChars];  // always terminated by the call
        DWORD length = GetPrivateProfileStringW(L"REGISTERED", key, kErrorText, value, kPathAreaChars, list);
        if (TextsEqual(value, kErrorText))  // the lookup's default, or a value of that text
            break;
        // Each library is loaded, called and released before the next key is read.
        HRESULT status = RegisterEntry(list, value, length, step, entriesRelativeToList);
        if (FAILED(status) && SUCCEEDED(first))
            first = status;
    }
    EndEntryCall(com);
    return first;
}

// A list path too long to convert names no file the profile API could open: nothing is read.
// No path at all is handed on as it is (the profile API then reads Win.ini).
static void WalkAnsiRegistrationList(const char* listPath, SelfRegistrationStep step)
{
    wchar_t wideListPath[kLoadablePathChars];
    if (listPath != NULL && !WidenText(wideListPath, kLoadablePathChars, listPath))
        return;
    WalkRegistrationList(listPath != NULL ? wideListPath : NULL, step, false);
}

// The exports report nothing: every entry's outcome was its notice.
int __cdecl RegisterAll(const char* listPath)
{
    WalkAnsiRegistrationList(listPath, SelfRegistrationStep::Register);
    return 0;
}

int __cdecl RegisterAllW(const wchar_t* listPath)
{
    WalkRegistrationList(listPath, SelfRegistrationStep::Register, false);
    return 0;
}

int __cdecl UnRegisterAll(const char* listPath)
{
    WalkAnsiRegistrationList(listPath, SelfRegistrationStep::Unregister);
    return 0;
}

int __cdecl UnRegisterAllW(const wchar_t* listPath)
{
    WalkRegistrationList(listPath, SelfRegistrationStep::Unregister, false);
    return 0;
}
