#include "uninstall/delete_walk.h"

#include <shlobj.h>

#include "library/path.h"
#include "library/text.h"
#include "uninstall/nt_file.h"

// The walk never rebuilds a path: the item is found in its parent folder, opened by path once,
// and from there every entry is opened relative to its folder's handle, checked on its own
// handle against what the listing said, and deleted through that handle. A name swapped for a
// link after it was listed or after it was opened therefore leads nowhere: the handle is not
// what was listed (it is left, and the step fails), or the walk goes on in the folder it holds.
//
// Under Wine 8 each open costs more the deeper the entry, whatever the walk does: wineserver
// keeps the host path of every file it opens and takes it through realpath(), which reads each
// of the path's components as a possible link, one readlink() of a growing path apiece. A
// folder k deep therefore costs about k squared: 2.7 ms, 10 ms and 35 ms for realpath() alone at
// 250, 500 and 1,000 folders here, the same as one open there, relative to the folder's handle
// or by path; the listing, the queries, the attribute and disposition calls stay near 0.05 ms
// at every depth. Every folder is opened once and only once, so a chain of 1,000 takes the sum,
// about 11 s, there; on Windows an open relative to a handle does not look at the path above it.
// The name of a handle (NtQueryObject, FileNameInformation alike) grows the same way under Wine,
// its host path mapped back by a stat() of each leading part: it is asked only where the
// other checks cannot tell a link, once for each such entry and once for its folder.

// The longest path the wide API takes with the "\\?\" prefix.
static const int kLongPathChars = 32768;

// How many folders deep the walk goes; what lies deeper stays and the step fails. Each level
// holds one handle and one listing batch.
static const int kMaxDepth = 1000;

// One listing batch: at least one entry with the longest name (80 + 510 bytes).
static const ULONG kBatchBytes = 1024;

// What the walk reports for a path it cannot take (no root, too long, a last name empty, too
// long for a name or holding a wildcard), and for an item that stays where its NT calls give
// no Win32 error.
static const DWORD kPathRefused = ERROR_INVALID_NAME;
static const DWORD kItemStays = ERROR_ACCESS_DENIED;

static const DWORD kBlockingAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

// What an entry is opened for: its attributes read and cleared, and its delete; a folder to be
// entered is listed too.
static const ACCESS_MASK kEntryAccess = DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES;
static const ACCESS_MASK kFolderAccess = kEntryAccess | FILE_LIST_DIRECTORY;

// A folder being emptied: its handle and where its listing stands.
struct Level {
    alignas(8) BYTE batch[kBatchBytes];
    HANDLE folder;
    ULONG next;     // offset of the next entry in batch; kBatchUsed when a new batch is needed
    bool fresh;     // no batch was asked for yet: the first one starts the listing
    bool all;       // everything in it went so far
};
static const ULONG kBatchUsed = 0xFFFFFFFF;

// The walk's areas, library-wide: the uninstall road runs one removal at a time, and a level
// a folder (1 KB each) would not fit on the stack of a deep tree.
static wchar_t walkPath[kLongPathChars];
static int walkRoot;  // length of walkPath's root: "\\?\X:\" or "\\?\UNC\server\share\"
static Level levels[kMaxDepth + 1];

// The names of a folder and of an entry in it, as the system knows their handles.
static const ULONG kNameBytes = sizeof(UNICODE_STRING) + kLongPathChars * sizeof(WCHAR);
alignas(8) static BYTE folderName[kNameBytes];
alignas(8) static BYTE entryName[kNameBytes];

// Makes walkPath the long form of `path`, without a trailing backslash. Returns the length,
// or 0 when `path` has no root or does not fit.
static int SetWalkPath(const wchar_t* path)
{
    if (!LongPathForm(path, walkPath, kLongPathChars))
        return 0;
    int root = PathRootLength(path);
    walkRoot = path[0] == L'\\' ? 7 + root - 1 : 4 + root;  // "\\?\UNC" stands for one backslash
    return StripTrailingSeparator(walkPath);  // one trailing backslash names the same folder
}

static bool IsDotEntry(const NtDirectoryEntry* entry)
{
    const WCHAR* name = entry->fileName;
    ULONG chars = entry->fileNameLength / sizeof(WCHAR);
    return (chars == 1 && name[0] == L'.') || (chars == 2 && name[0] == L'.' && name[1] == L'.');
}

static bool IsFolder(ULONG attributes)
{
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

static bool IsReparsePoint(ULONG attributes)
{
    return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// What kind of entry it is: a folder or not, a link (a reparse point) or not.
static const ULONG kKindAttributes = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;

// A folder that is not a link: the only kind the walk enters.
static bool IsPlainFolder(ULONG attributes)
{
    return (attributes & kKindAttributes) == FILE_ATTRIBUTE_DIRECTORY;
}

// The folder whose name folderName holds, NULL for none (no open handle is NULL); forgotten
// when its handle closes, since the value may then be given to another handle. Zero at load,
// like every other area of the walk: the DLL carries no initialised writable data.
static HANDLE namedFolder;

static void CloseWalkHandle(HANDLE handle)
{
    if (handle == namedFolder)
        namedFolder = NULL;
    CloseHandle(handle);
}

// True when the handle `entry` is known by the name of `folder` and the listed name: an entry that
// is not entered. Under Wine a host symlink to a file is listed as a plain file, with its
// target's file id, and opened as its target: only the target's name gives it away.
static bool NamedAsListed(HANDLE folder, HANDLE entry, const NtDirectoryEntry* listed)
{
    if (folder != namedFolder) {
        if (!NT_SUCCESS(NtQueryName(folder, folderName, kNameBytes)))
            return false;
        namedFolder = folder;
    }
    if (!NT_SUCCESS(NtQueryName(entry, entryName, kNameBytes)))
        return false;
    const UNICODE_STRING* outer = reinterpret_cast<const UNICODE_STRING*>(folderName);
    const UNICODE_STRING* inner = reinterpret_cast<const UNICODE_STRING*>(entryName);
    int outerChars = outer->Length / sizeof(WCHAR), innerChars = inner->Length / sizeof(WCHAR);
    int nameChars = static_cast<int>(listed->fileNameLength / sizeof(WCHAR));
    if (outerChars > 0 && outer->Buffer[outerChars - 1] == L'\\')
        --outerChars;  // a root's name ends in its backslash
    if (innerChars != outerChars + 1 + nameChars || inner->Buffer[outerChars] != L'\\')
        return false;
    return SameNameText(inner->Buffer, outer->Buffer, outerChars) &&
           SameNameText(inner->Buffer + outerChars + 1, listed->fileName, nameChars);
}

// Opens the listed `entry` inside `folder` and keeps the handle only when it is what the
// listing said: the same file id, folder or not, reparse point or not, and the same tag; an
// entry that is not entered also by the name it was listed under.
// Under Wine a host symlink is opened as its target (its tag reads 0): there the file id, and
// the reparse attribute the listing shows, are what tell a folder link apart.
static HANDLE OpenListedEntry(HANDLE folder, const NtDirectoryEntry* entry, NtAttributeTag* found)
{
    bool enter = IsPlainFolder(entry->fileAttributes);
    HANDLE handle;
    if (!NT_SUCCESS(NtOpenRelative(folder, entry->fileName, entry->fileNameLength, enter ? kFolderAccess : kEntryAccess,
                                   &handle)))
        return INVALID_HANDLE_VALUE;
    FILE_INTERNAL_INFORMATION id;  // read only when the query succeeded, as is *found
    bool same = NT_SUCCESS(NtQueryFile(handle, found, sizeof *found, kFileAttributeTagInformation)) &&
                NT_SUCCESS(NtQueryFile(handle, &id, sizeof id, kFileInternalInformation));
    same = same && ((found->fileAttributes ^ entry->fileAttributes) & kKindAttributes) == 0;
    // A file system without file ids lists 0; the other checks still hold there.
    same = same && (entry->fileId.QuadPart == 0 || id.IndexNumber.QuadPart == entry->fileId.QuadPart);
    same = same && (!IsReparsePoint(entry->fileAttributes) || entry->eaSize == 0 || entry->eaSize == found->reparseTag);
    same = same && (enter || NamedAsListed(folder, handle, entry));
    if (!same) {
        CloseWalkHandle(handle);
        return INVALID_HANDLE_VALUE;
    }
    return handle;
}

// Read-only, hidden and system are cleared before a delete: a read-only entry cannot be
// deleted through its handle (0xC0000121, on Windows and Wine alike).
static void ClearBlockingAttributes(HANDLE handle, ULONG attributes)
{
    if (!(attributes & kBlockingAttributes))
        return;
    static FILE_BASIC_INFORMATION basic;  // its times stay zero: left as they are
    ULONG kept = attributes & ~(kBlockingAttributes | FILE_ATTRIBUTE_DIRECTORY);
    basic.FileAttributes = kept ? kept : FILE_ATTRIBUTE_NORMAL;
    NtSetFile(handle, &basic, sizeof basic, kFileBasicInformation);
}

// Marks the entry behind `handle` for deletion; it goes when the handle closes. A folder must
// be empty by then (0xC0000101 otherwise). FileDispositionInformationEx would delete at once,
// but Wine does not have it (0xC0000002).
static bool DeleteThroughHandle(HANDLE handle)
{
    FILE_DISPOSITION_INFORMATION disposition = {TRUE};  // its field is named as a macro of windows.h
    return NT_SUCCESS(NtSetFile(handle, &disposition, sizeof disposition, kFileDispositionInformation));
}

// Deletes an entry that is not entered, behind `handle` (closed here): a file, or a link as
// itself. A reparse point is deleted only when its handle shows a tag, that is when the link
// itself was opened. True when it was marked for deletion.
static bool DeleteAsItself(HANDLE handle, const NtAttributeTag& found)
{
    bool link = IsReparsePoint(found.fileAttributes);
    if (!link)
        ClearBlockingAttributes(handle, found.fileAttributes);
    bool marked = (!link || found.reparseTag != 0) && DeleteThroughHandle(handle);
    CloseWalkHandle(handle);
    return marked;
}

// The next entry of the level's folder, a new batch fetched when the last one is used up; null
// at the end, or when the folder cannot be listed (then the level is marked incomplete).
static const NtDirectoryEntry* NextEntry(Level& level)
{
    if (level.next == kBatchUsed) {
        NTSTATUS status = NtListFolder(level.folder, level.batch, kBatchBytes, NULL, level.fresh);
        level.fresh = false;
        if (!NT_SUCCESS(status)) {
            if (status != kStatusNoMoreFiles)
                level.all = false;
            return NULL;
        }
        level.next = 0;
    }
    const NtDirectoryEntry* entry = reinterpret_cast<const NtDirectoryEntry*>(level.batch + level.next);
    ULONG step = entry->nextEntryOffset;
    level.next = step != 0 && level.next + step < kBatchBytes ? level.next + step : kBatchUsed;
    return entry;
}

static void StartLevel(Level& level, HANDLE folder)
{
    level.folder = folder;
    level.next = kBatchUsed;
    level.fresh = true;
    level.all = true;
}

// Empties and deletes the plain folder behind `top` (closed here), going on past what it cannot
// remove; true when all of it went. No recursion: one level a folder, up to kMaxDepth.
static bool RemoveFolderTree(HANDLE top, ULONG topAttributes)
{
    ClearBlockingAttributes(top, topAttributes);
    Level* level = levels;
    StartLevel(*level, top);
    for (;;) {
        const NtDirectoryEntry* entry = NextEntry(*level);
        if (!entry) {  // the folder is done: it goes when its handle closes, if all it held went
            bool removed = level->all && DeleteThroughHandle(level->folder);
            CloseWalkHandle(level->folder);
            if (level == levels)
                return removed;
            --level;
            if (!removed)
                level->all = false;
            continue;
        }
        if (IsDotEntry(entry))
            continue;
        NtAttributeTag found;
        HANDLE handle = OpenListedEntry(level->folder, entry, &found);
        if (handle == INVALID_HANDLE_VALUE) {
            level->all = false;  // gone meanwhile, in use, or not what was listed: left
            continue;
        }
        if (IsPlainFolder(found.fileAttributes)) {
            if (level == levels + kMaxDepth) {
                CloseWalkHandle(handle);
                level->all = false;
                continue;
            }
            ClearBlockingAttributes(handle, found.fileAttributes);
            StartLevel(*++level, handle);
            continue;
        }
        if (!DeleteAsItself(handle, found))
            level->all = false;
    }
}

// The item walkPath names, found as an entry of its parent folder.
struct TopEntry {
    HANDLE parent;    // the parent folder, opened by path
    HANDLE item;      // the item, opened relative to the parent and checked
    NtAttributeTag found;
};

// The parent's listing of the item: one entry with a name of up to 255 characters.
alignas(8) static BYTE topListed[sizeof(NtDirectoryEntry) + 256 * sizeof(WCHAR)];

// Closes what OpenTop opened: the item, then its parent.
static void CloseTop(TopEntry& top)
{
    CloseWalkHandle(top.item);
    CloseWalkHandle(top.parent);
}

// True for a character the listing's name filter takes as a wildcard.
static bool IsFilterWildcard(wchar_t ch)
{
    return ch == L'*' || ch == L'?' || ch == L'<' || ch == L'>' || ch == L'"';
}

// Sets walkPath to `path` and opens the item it names: its parent by path (following what
// leads there), then the item as an entry of the parent's listing, opened relative to it and
// checked. ERROR_SUCCESS when `top` holds the item (for CloseTop); otherwise nothing stays open.
static DWORD OpenTop(const wchar_t* path, TopEntry& top)
{
    int length = SetWalkPath(path);
    if (length == 0)
        return kPathRefused;
    if (!NtFileCallsReady())
        return ERROR_PROC_NOT_FOUND;
    int root = walkRoot;
    int nameStart = length;  // the last name, read back to its backslash
    while (nameStart > root && walkPath[nameStart - 1] != L'\\')
        if (IsFilterWildcard(walkPath[--nameStart]))
            return kPathRefused;
    int nameChars = length - nameStart;
    if (nameChars == 0 || nameChars > 255)
        return kPathRefused;

    // The parent keeps its backslash when it is the root ("\\?\X:\"), loses it otherwise.
    int parentEnd = nameStart - 1 < root ? nameStart : nameStart - 1;
    wchar_t kept = walkPath[parentEnd];
    walkPath[parentEnd] = 0;
    top.parent = CreateFileW(walkPath, FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL, OPEN_EXISTING,
                             FILE_FLAG_BACKUP_SEMANTICS, NULL);
    DWORD error = GetLastError();
    walkPath[parentEnd] = kept;
    if (top.parent == INVALID_HANDLE_VALUE) {
        if (error == ERROR_PATH_NOT_FOUND)
            return ERROR_FILE_NOT_FOUND;  // no parent, so no item either
        return error != ERROR_SUCCESS ? error : kItemStays;  // never a success for what did not open
    }

    USHORT nameBytes = static_cast<USHORT>(nameChars * sizeof(wchar_t));
    UNICODE_STRING name = {nameBytes, nameBytes, walkPath + nameStart};
    NTSTATUS status = NtListFolder(top.parent, topListed, sizeof topListed, &name, true);
    if (!NT_SUCCESS(status)) {
        CloseWalkHandle(top.parent);
        return status == kStatusNoSuchFile || status == kStatusNoMoreFiles ? ERROR_FILE_NOT_FOUND : kItemStays;
    }
    top.item = OpenListedEntry(top.parent, reinterpret_cast<const NtDirectoryEntry*>(topListed), &top.found);
    if (top.item == INVALID_HANDLE_VALUE) {
        CloseWalkHandle(top.parent);
        return kItemStays;
    }
    return ERROR_SUCCESS;
}

// Tells Explorer windows that show the removed item, as the shell's own delete did.
static void NotifyRemoved(const wchar_t* path, bool folder)
{
    SHChangeNotify(folder ? SHCNE_RMDIR : SHCNE_DELETE, SHCNF_PATHW | SHCNF_FLUSHNOWAIT, path, NULL);
}

static bool WalkPathGone()
{
    return GetFileAttributesW(walkPath) == INVALID_FILE_ATTRIBUTES;
}

DWORD DeleteItem(const wchar_t* path, bool foldersOnly)
{
    TopEntry top;
    DWORD opened = OpenTop(path, top);
    if (opened != ERROR_SUCCESS)
        return opened;
    bool folder = IsFolder(top.found.fileAttributes);
    if (foldersOnly && !folder) {
        CloseTop(top);
        return ERROR_DIRECTORY;
    }
    // Either way the item's handle is closed there; its parent's is left.
    bool removed = IsPlainFolder(top.found.fileAttributes) ? RemoveFolderTree(top.item, top.found.fileAttributes)
                                                           : DeleteAsItself(top.item, top.found);
    CloseWalkHandle(top.parent);
    // Gone only once the last handle closed; a name that is back (or never went) is no success.
    bool gone = WalkPathGone();
    if (gone)
        NotifyRemoved(path, folder);
    return removed && gone ? ERROR_SUCCESS : kItemStays;
}

// True when the long name ends in ".ini", in any case; the short name is never looked at.
static bool HasIniExtension(const NtDirectoryEntry* entry)
{
    int chars = static_cast<int>(entry->fileNameLength / sizeof(WCHAR));
    if (chars < 4)
        return false;
    return SameNameText(entry->fileName + chars - 4, L".ini", 4);
}

DWORD DeleteIniFiles(const wchar_t* folder)
{
    TopEntry top;
    DWORD opened = OpenTop(folder, top);
    if (opened != ERROR_SUCCESS)
        return opened;
    if (!IsPlainFolder(top.found.fileAttributes)) {
        CloseTop(top);
        return IsFolder(top.found.fileAttributes) ? kItemStays : ERROR_DIRECTORY;  // a link is never entered
    }

    // Every entry, matched here on its long name: a "*.ini" filter would match short names too.
    Level& level = levels[0];
    StartLevel(level, top.item);
    bool removedAny = false;
    while (const NtDirectoryEntry* entry = NextEntry(level)) {
        if (IsFolder(entry->fileAttributes) || !HasIniExtension(entry))
            continue;
        NtAttributeTag found;
        HANDLE handle = OpenListedEntry(level.folder, entry, &found);
        if (handle != INVALID_HANDLE_VALUE && DeleteAsItself(handle, found))
            removedAny = true;
        else
            level.all = false;
    }
    CloseTop(top);
    if (removedAny)
        SHChangeNotify(SHCNE_UPDATEDIR, SHCNF_PATHW | SHCNF_FLUSHNOWAIT, folder, NULL);
    return level.all ? ERROR_SUCCESS : kItemStays;
}

bool IsFolderLink(const wchar_t* path)
{
    if (SetWalkPath(path) == 0)
        return false;
    DWORD attributes = GetFileAttributesW(walkPath);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
           (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

void RemoveEmptyFolder(const wchar_t* path)
{
    TopEntry top;
    if (OpenTop(path, top) != ERROR_SUCCESS)
        return;
    // A link is left alone: under Wine its delete would reach the target.
    bool removed = IsPlainFolder(top.found.fileAttributes) &&
                   DeleteThroughHandle(top.item);  // refused unless the folder is empty
    CloseTop(top);
    if (removed && WalkPathGone())
        NotifyRemoved(path, true);
}
