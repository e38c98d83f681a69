#include "uninstall/delete_walk.h"

#include <shlobj.h>

#include "library/path.h"
#include "library/text.h"

// The longest path the wide API takes with the "\\?\" prefix.
static const int kLongPathChars = 32768;

// How many folders deep the walk goes; what lies deeper stays and the step fails. Each level
// holds only a search handle, so the bound is far beyond any real data folder.
static const int kMaxDepth = 1000;

static const DWORD kBlockingAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

// The walk's one path and one search record, library-wide: a walk shows no notice and runs
// to its end before anything else of the library can run on this thread, and 64 KB would
// overrun the stack's guard page in one frame (the library has no stack probes). Each level
// keeps its own search handle; the record is only read before the next level starts.
static wchar_t walkPath[kLongPathChars];
static WIN32_FIND_DATAW walkFound;

// Makes walkPath the long form of `path`: "\\?\X:\..." or "\\?\UNC\server\share\...", with
// every separator a backslash (the prefix turns off the conversion of "/"). Returns the
// length, or 0 when `path` has no root or does not fit.
static int SetWalkPath(const wchar_t* path)
{
    int root = PathRootLength(path);
    if (root == 0)
        return 0;
    const wchar_t* prefix = path[0] == L'\\' ? L"\\\\?\\UNC" : L"\\\\?\\";
    int length = 0;
    while (prefix[length]) {
        walkPath[length] = prefix[length];
        ++length;
    }
    for (int i = path[0] == L'\\' ? 1 : 0; path[i]; ++i) {  // a share keeps one of its two backslashes
        if (length >= kLongPathChars - 1)
            return 0;
        walkPath[length++] = IsPathSeparator(path[i]) ? L'\\' : path[i];
    }
    if (length > 0 && walkPath[length - 1] == L'\\')
        --length;  // one trailing backslash names the same folder
    walkPath[length] = 0;
    return length;
}

// Appends "\name" to walkPath at `length`; the new length, or 0 when it does not fit.
static int AppendToWalkPath(int length, const wchar_t* name)
{
    int end = length;
    if (end >= kLongPathChars - 1)
        return 0;
    walkPath[end++] = L'\\';
    for (; *name; ++name) {
        if (end >= kLongPathChars - 1)
            return 0;
        walkPath[end++] = *name;
    }
    walkPath[end] = 0;
    return end;
}

static bool IsDotEntry(const wchar_t* name)
{
    return name[0] == L'.' && (name[1] == 0 || (name[1] == L'.' && name[2] == 0));
}

static void ClearBlockingAttributes(DWORD attributes)
{
    if (attributes & kBlockingAttributes) {
        DWORD kept = attributes & ~(kBlockingAttributes | FILE_ATTRIBUTE_DIRECTORY);
        SetFileAttributesW(walkPath, kept ? kept : FILE_ATTRIBUTE_NORMAL);
    }
}

// Removes the link walkPath names, never what it points to. The handle is opened on the link
// itself, and the delete is asked for only when the platform shows it to be a link (a reparse
// tag): Wine opens the folder the link points to, where a delete would reach the target.
static bool RemoveLink()
{
    HANDLE link = CreateFileW(walkPath, DELETE | FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              NULL, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, NULL);
    if (link == INVALID_HANDLE_VALUE)
        return false;
    FILE_ATTRIBUTE_TAG_INFO tag = {};
    bool removed = false;
    if (GetFileInformationByHandleEx(link, FileAttributeTagInfo, &tag, sizeof tag) &&
        (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && tag.ReparseTag != 0) {
        FILE_DISPOSITION_INFO disposition = {};
        disposition.DeleteFile = TRUE;
        removed = SetFileInformationByHandle(link, FileDispositionInfo, &disposition, sizeof disposition) != 0;
    }
    CloseHandle(link);
    return removed;
}

static bool RemoveEntry(int length, DWORD attributes, int depth);

// Removes everything inside the folder walkPath names (not a link); true when all of it went.
static bool RemoveFolderContents(int length, int depth)
{
    if (AppendToWalkPath(length, L"*") == 0)
        return false;
    HANDLE search = FindFirstFileW(walkPath, &walkFound);
    walkPath[length] = 0;
    if (search == INVALID_HANDLE_VALUE)
        return false;
    bool all = true;
    do {
        if (IsDotEntry(walkFound.cFileName))
            continue;
        DWORD attributes = walkFound.dwFileAttributes;  // the record is reused below this level
        int child = AppendToWalkPath(length, walkFound.cFileName);
        if (child == 0 || !RemoveEntry(child, attributes, depth + 1))
            all = false;
        walkPath[length] = 0;
    } while (FindNextFileW(search, &walkFound));
    FindClose(search);
    return all;
}

static bool RemoveEntry(int length, DWORD attributes, int depth)
{
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
            return RemoveLink();
        if (depth > kMaxDepth)
            return false;
        bool all = RemoveFolderContents(length, depth);
        ClearBlockingAttributes(attributes);
        return RemoveDirectoryW(walkPath) != 0 && all;
    }
    if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        ClearBlockingAttributes(attributes);  // a file link's attributes are its target's business
    return DeleteFileW(walkPath) != 0;
}

// Tells Explorer windows that show the removed item, as the shell's own delete did.
static void NotifyRemoved(const wchar_t* path, bool folder)
{
    SHChangeNotify(folder ? SHCNE_RMDIR : SHCNE_DELETE, SHCNF_PATHW | SHCNF_FLUSHNOWAIT, path, NULL);
}

DeleteOutcome DeleteItem(const wchar_t* path, bool foldersOnly)
{
    int length = SetWalkPath(path);
    if (length == 0)
        return DELETE_INCOMPLETE;
    DWORD attributes = GetFileAttributesW(walkPath);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? DELETE_MISSING : DELETE_INCOMPLETE;
    }
    bool folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (foldersOnly && !folder)
        return DELETE_NOT_A_FOLDER;
    bool removed = RemoveEntry(length, attributes, 0);
    if (GetFileAttributesW(walkPath) == INVALID_FILE_ATTRIBUTES)
        NotifyRemoved(path, folder);
    return removed ? DELETE_DONE : DELETE_INCOMPLETE;
}

// True when the long name ends in ".ini", in any case; the short name is never looked at.
static bool HasIniExtension(const wchar_t* name)
{
    int length = TextLength(name);
    if (length < 4)
        return false;
    const wchar_t* tail = name + length - 4;
    return CompareStringOrdinal(tail, 4, L".ini", 4, TRUE) == CSTR_EQUAL;
}

DeleteOutcome DeleteIniFiles(const wchar_t* folder)
{
    int length = SetWalkPath(folder);
    if (length == 0)
        return DELETE_INCOMPLETE;
    DWORD attributes = GetFileAttributesW(walkPath);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return DELETE_MISSING;
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY) || (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return DELETE_INCOMPLETE;  // a file, or a link that is never entered

    // Every entry, matched here on its long name: a "*.ini" pattern would match short names too.
    if (AppendToWalkPath(length, L"*") == 0)
        return DELETE_INCOMPLETE;
    HANDLE search = FindFirstFileW(walkPath, &walkFound);
    walkPath[length] = 0;
    if (search == INVALID_HANDLE_VALUE)
        return DELETE_INCOMPLETE;
    bool all = true, removedAny = false;
    do {
        if ((walkFound.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !HasIniExtension(walkFound.cFileName))
            continue;
        int file = AppendToWalkPath(length, walkFound.cFileName);
        if (file != 0 && RemoveEntry(file, walkFound.dwFileAttributes, 1))
            removedAny = true;
        else
            all = false;
        walkPath[length] = 0;
    } while (FindNextFileW(search, &walkFound));
    FindClose(search);
    if (removedAny)
        SHChangeNotify(SHCNE_UPDATEDIR, SHCNF_PATHW | SHCNF_FLUSHNOWAIT, folder, NULL);
    return all ? DELETE_DONE : DELETE_INCOMPLETE;
}

bool IsFolderLink(const wchar_t* path)
{
    if (SetWalkPath(path) == 0)
        return false;
    DWORD attributes = GetFileAttributesW(walkPath);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
           (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

bool RemoveEmptyFolder(const wchar_t* path)
{
    if (SetWalkPath(path) == 0)
        return false;
    // On Wine a link's RemoveDirectoryW acts on its target: a link is left alone.
    DWORD attributes = GetFileAttributesW(walkPath);
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY) ||
        (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return false;
    if (!RemoveDirectoryW(walkPath))
        return false;
    NotifyRemoved(path, true);
    return true;
}
