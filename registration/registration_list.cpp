// The registration list walk and the exports on it. The list is read with the wide profile
// API, so a list saved as UTF-16 (with its byte-order mark) may name any path; an ANSI list is
// read in the system's ANSI code page.
#include "registration/registration_list.h"

#include "library/disk_file.h"
#include "library/exports.h"
#include "library/notice_text.h"
#include "library/path.h"
#include "library/text.h"
#include "registration/companion_library.h"
#include "registration/self_registration.h"

// Copies the list's name into `own` (kLoadablePathChars characters), the only text the
// profile functions are then given. They resolve a bare name against the Windows folder into
// an area of MAX_PATH (Wine's overruns it when the name is too long), and a list that is no
// file on a disk (a pipe behind a share) would make their read wait for ever. `openStatus`
// receives why a list named from a root did not open (ERROR_SUCCESS when it did, or when it
// was not opened here).
static DWORD TakeListPath(const wchar_t* listPath, wchar_t* own, DWORD* openStatus)
{
    *openStatus = ERROR_SUCCESS;
    DWORD refused = TakeFilePath(listPath, own, kLoadablePathChars);
    if (refused != ERROR_SUCCESS)
        return refused;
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
    static const DiskFileUse kRead = {GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      OPEN_EXISTING};
    HANDLE file;
    DWORD status = OpenDiskFile(own, kRead, &file);
    if (status == ERROR_BAD_FILE_TYPE)
        return status;
    if (status == ERROR_SUCCESS)
        CloseHandle(file);
    else
        *openStatus = status;  // a missing list is an empty one, as the profile functions read it
    return ERROR_SUCCESS;
}

// True when a ".." step of the relative `entry` leads above the folder it starts in.
static bool ClimbsOut(const wchar_t* entry)
{
    int depth = 0;
    PathSteps steps = PathStepsFrom(entry, 0);
    while (NextPathStep(&steps)) {
        const wchar_t* step = entry + steps.at;
        if (steps.chars == 2 && step[0] == L'.' && step[1] == L'.') {
            if (--depth < 0)
                return true;
        } else if (steps.chars > 0 && !(steps.chars == 1 && step[0] == L'.')) {
            ++depth;
        }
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

// Reads entry `n` into `value` (kPathAreaChars, always terminated), with its length; false
// at the end of the list: the key is missing (the lookup's default) or holds that text. Read
// into more room than a library path takes, so that a value too long to load is seen as such.
static bool ReadEntry(const wchar_t* list, int n, wchar_t* value, DWORD* length)
{
    wchar_t key[16];  // "FILE", a sign and at most ten digits
    wsprintfW(key, L"FILE%d", n);
    *length = GetPrivateProfileStringW(L"REGISTERED", key, kErrorText, value, kPathAreaChars, list);
    return !TextsEqual(value, kErrorText);
}

// One entry, read in full: a value too long for the loader is refused with what was read in
// its notice, never loaded cut (its first MAX_PATH - 1 characters would name another file).
// `value` is this library's own area (kPathAreaChars); on return it holds the path as it was
// handed on and shown: the value itself, or where it lies in the list's folder.
static DWORD RegisterEntry(const wchar_t* listPath, wchar_t* value, DWORD length, SelfRegistrationStep step,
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
    DWORD status = SelfRegister(path, refused, step);
    if (path == resolved)
        CopyText(value, kPathAreaChars, resolved);  // fits: kLoadablePathChars is the smaller area
    return status;
}

// Takes the list's name by `rules` into `own`; ERROR_SUCCESS, or why it is refused.
// `openStatus` as TakeListPath gives it; `list` is what the profile functions are given.
static DWORD TakeList(const wchar_t* listPath, ListRules rules, wchar_t* own, const wchar_t** list,
                      DWORD* openStatus)
{
    *list = NULL;  // NULL: Win.ini, as the profile functions read it
    *openStatus = ERROR_SUCCESS;
    if (listPath == NULL)
        return rules.entriesRelativeToList ? ERROR_BAD_PATHNAME : ERROR_SUCCESS;
    DWORD refused = TakeListPath(listPath, own, openStatus);
    if (refused == ERROR_SUCCESS && rules.entriesRelativeToList && PathRootLength(own) == 0)
        refused = ERROR_BAD_PATHNAME;
    if (refused == ERROR_SUCCESS)
        *list = own;
    return refused;
}

// Room for the list's section names when they are looked through for REGISTERED: a list
// whose names do not fit is taken as having none (a list of more than a few sections is
// none this library reads).
static const int kSectionNamesChars = 1024;

// True when the file `list` has a section REGISTERED, in any case, as the profile functions
// find it.
static bool HasRegisteredSection(const wchar_t* list)
{
    wchar_t names[kSectionNamesChars];  // each name terminated, the last one twice
    DWORD length = GetPrivateProfileSectionNamesW(names, kSectionNamesChars, list);
    if (length == 0 || length >= static_cast<DWORD>(kSectionNamesChars - 2))
        return false;
    names[length] = 0;  // the list's end, also where the call cut the last name
    static const wchar_t kSection[] = L"REGISTERED";
    return IsListedName(names, kSection, ARRAYSIZE(kSection) - 1);
}

ListWalk WalkRegistrationList(const wchar_t* listPath, SelfRegistrationStep step, ListRules rules)
{
    ListWalk walk = {ListState::Read, ERROR_SUCCESS, 0, 0, ERROR_SUCCESS, -1};
    wchar_t ownList[kLoadablePathChars];
    const wchar_t* list;
    DWORD openStatus;
    walk.refusal = TakeList(listPath, rules, ownList, &list, &openStatus);
    if (walk.refusal != ERROR_SUCCESS) {
        walk.list = ListState::Refused;
        return walk;
    }
    if (openStatus != ERROR_SUCCESS) {
        // Read as the profile functions read it: no entry at all.
        walk.list = ListState::Missing;
        walk.refusal = openStatus;
        return walk;
    }

    // The entries initialize COM each; doing it once around the walk as well keeps the
    // thread's apartment for the whole list instead of making one per library.
    bool com = BeginEntryCall();
    for (int n = 0;; ++n) {
        wchar_t value[kPathAreaChars];
        DWORD length;
        if (!ReadEntry(list, n, value, &length))
            break;
        // Each library is loaded, called and released before the next key is read.
        DWORD status = RegisterEntry(list, value, length, step, rules.entriesRelativeToList);
        ++walk.entries;
        if (status == ERROR_SUCCESS)
            continue;
        if (walk.failed++ == 0) {
            walk.first = status;
            walk.firstKey = n;
        }
        if (rules.stopAtFailure)
            break;
    }
    EndEntryCall(com);
    if (walk.entries == 0 && list != NULL && PathRootLength(list) != 0 && !HasRegisteredSection(list))
        walk.list = ListState::NotAList;
    return walk;
}

void UnregisterFirstEntries(const wchar_t* listPath, int count, ListRules rules, ListEntryReport report,
                            void* context)
{
    wchar_t ownList[kLoadablePathChars];
    const wchar_t* list;
    DWORD openStatus;
    if (count <= 0 || TakeList(listPath, rules, ownList, &list, &openStatus) != ERROR_SUCCESS)
        return;
    bool com = BeginEntryCall();
    for (int n = count - 1; n >= 0; --n) {
        wchar_t value[kPathAreaChars];
        DWORD length;
        if (!ReadEntry(list, n, value, &length))
            continue;  // gone from the list since it was walked: nothing to name
        DWORD status =
            RegisterEntry(list, value, length, SelfRegistrationStep::Unregister, rules.entriesRelativeToList);
        report(context, value, status);
    }
    EndEntryCall(com);
}

// The public exports' rules: entries as written, every one tried.
static const ListRules kAsWritten = {false, false};

// A list path too long to convert names no file the profile API could open: nothing is read.
// No path at all is handed on as it is (the profile API then reads Win.ini).
static void WalkAnsiRegistrationList(const char* listPath, SelfRegistrationStep step)
{
    wchar_t wideListPath[kLoadablePathChars];
    if (listPath != NULL && !WidenText(wideListPath, kLoadablePathChars, listPath))
        return;
    WalkRegistrationList(listPath != NULL ? wideListPath : NULL, step, kAsWritten);
}

// The exports report nothing: every entry's outcome was its notice.
int __cdecl RegisterAll(const char* listPath)
{
    WalkAnsiRegistrationList(listPath, SelfRegistrationStep::Register);
    return 0;
}

int __cdecl RegisterAllW(const wchar_t* listPath)
{
    WalkRegistrationList(listPath, SelfRegistrationStep::Register, kAsWritten);
    return 0;
}

int __cdecl UnRegisterAll(const char* listPath)
{
    WalkAnsiRegistrationList(listPath, SelfRegistrationStep::Unregister);
    return 0;
}

int __cdecl UnRegisterAllW(const wchar_t* listPath)
{
    WalkRegistrationList(listPath, SelfRegistrationStep::Unregister, kAsWritten);
    return 0;
}
