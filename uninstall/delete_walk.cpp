#include "uninstall/delete_walk.h"

#include "library/text.h"

// The walk never rebuilds a path: every entry is found in its folder's listing, opened relative
// to the folder's handle, checked on its own handle against what the listing said, and deleted
// through that handle. A name swapped for a link after it was listed or after it was opened
// therefore leads nowhere: the handle is not what was listed (it is left, and the step fails),
// or the walk goes on in the folder it holds. Why deep trees are slow under Wine is told in the
// design notes.

// How many folders deep the walk goes; what lies deeper stays and the step fails. Each level
// holds one handle and one listing batch.
static const int kMaxDepth = 1000;

static const ULONG kBlockingAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

// What an entry is opened for: its attributes read and cleared, and its delete; a folder to be
// entered is listed too.
static const ACCESS_MASK kEntryAccess = DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES;
static const ACCESS_MASK kFolderAccess = kEntryAccess | FILE_LIST_DIRECTORY;

// What the walk reports for an entry that stays where no call gave a status of its own.
static const DWORD kItemStays = ERROR_ACCESS_DENIED;

// A folder being emptied: its handle and where its listing stands.
struct Level {
    ListBatch batch;
    HANDLE folder;
    bool all;  // everything in it went so far
};

struct Walk {
    Level levels[kMaxDepth + 1];
    HandleName folderName, entryName;  // the names of a folder and of an entry in it
    HANDLE namedFolder;                // whose name folderName holds; NULL for none
    OneListed listed;                  // one entry asked for by name
    DWORD failure;                     // the step's first failure; ERROR_SUCCESS for none
};

// Library-wide: the uninstall road runs one removal at a time, and a level a folder (1 KB
// each) would not fit on the stack of a deep tree. Zero at load, like every other area: the
// DLL carries no initialised writable data.
static Walk theWalk;

Walk* TheWalk()
{
    return &theWalk;
}

void BeginStep(Walk* walk)
{
    walk->failure = ERROR_SUCCESS;
}

void FailStep(Walk* walk, DWORD status)
{
    if (walk->failure == ERROR_SUCCESS)
        walk->failure = status != ERROR_SUCCESS ? status : kItemStays;
}

DWORD StepStatus(const Walk* walk, bool done)
{
    if (done)
        return ERROR_SUCCESS;
    return walk->failure != ERROR_SUCCESS ? walk->failure : kItemStays;
}

static bool Succeeded(Walk* walk, NTSTATUS status)
{
    if (!NT_SUCCESS(status))
        FailStep(walk, Win32Status(status));
    return NT_SUCCESS(status);
}

static bool IsDotEntry(const NtDirectoryEntry* entry)
{
    const WCHAR* name = entry->fileName;
    int chars = EntryNameChars(entry);
    return (chars == 1 && name[0] == L'.') || (chars == 2 && name[0] == L'.' && name[1] == L'.');
}

void CloseWalkHandle(Walk* walk, HANDLE handle)
{
    if (handle == INVALID_HANDLE_VALUE || handle == NULL)
        return;
    if (handle == walk->namedFolder)
        walk->namedFolder = NULL;  // the value may be given to another handle
    CloseHandle(handle);
}

bool SameAsListed(const NtDirectoryEntry* listed, const EntryKind& kind)
{
    // Wine: a host symlink is opened as its target (its tag reads 0), so there the file id and
    // the reparse attribute the listing shows are what tell a folder link apart; Windows opens
    // the link itself, whose tag matches the listing's. Pinned by WalkRace's
    // AFolderSwappedForALinkLeadsTheWalkNowhere. A file system without file ids lists 0; the
    // other checks still hold there.
    return ((kind.attributes ^ listed->fileAttributes) & kKindAttributes) == 0 &&
           (listed->fileId.QuadPart == 0 || kind.id == listed->fileId.QuadPart) &&
           (!IsReparsePoint(listed->fileAttributes) || listed->eaSize == 0 || listed->eaSize == kind.reparseTag);
}

// Wine: Wine 8's name query of a handle drops the trailing dots and blanks of its last name
// ("a." reads "a", "b " reads "b"), as a Win32 path would; Windows gives the name as it is. So a
// listed name ending in them is compared without them; the file id, already checked, still ties
// the handle to the entry listed. Pinned by DeleteWalk's NamesWindowsWouldReadOtherwiseAreRemoved.
static int NameCharsAsWineGivesThem(const WCHAR* listed, int chars, int givenChars)
{
    int kept = chars;
    while (kept > 0 && (listed[kept - 1] == L'.' || listed[kept - 1] == L' '))
        --kept;
    return givenChars < chars && givenChars == kept ? kept : chars;
}

// Wine: a host symlink to a file is listed as a plain file, with its target's file id, and
// opened as its target; only the name its handle is known by (the target's) gives it away.
// Windows lists it as a reparse point and opens the link itself, so there the name always
// matches. Pinned by DeleteWalk's AFileLinkIsNeverFollowed. True when the handle `entry` is
// known by the name of `folder` and the listed name. Asked only for entries that are not
// entered, once each, and once a folder.
static bool NamedAsListed(Walk* walk, HANDLE folder, HANDLE entry, const NtDirectoryEntry* listed)
{
    if (folder != walk->namedFolder) {
        if (!NT_SUCCESS(ReadHandleName(folder, &walk->folderName)))
            return false;
        walk->namedFolder = folder;
    }
    if (!NT_SUCCESS(ReadHandleName(entry, &walk->entryName)))
        return false;
    const WCHAR* outer = walk->folderName.Text();
    const WCHAR* inner = walk->entryName.Text();
    int outerChars = walk->folderName.Chars(), innerChars = walk->entryName.Chars();
    if (outerChars > 0 && outer[outerChars - 1] == L'\\')
        --outerChars;  // a root's name ends in its backslash
    if (innerChars <= outerChars + 1 || inner[outerChars] != L'\\')
        return false;
    int nameChars = NameCharsAsWineGivesThem(listed->fileName, EntryNameChars(listed), innerChars - outerChars - 1);
    return innerChars == outerChars + 1 + nameChars && SameNameText(inner, outer, outerChars) &&
           SameNameText(inner + outerChars + 1, listed->fileName, nameChars);
}

NTSTATUS OpenAsListed(Walk* walk, HANDLE folder, const NtDirectoryEntry* listed, ACCESS_MASK access, HANDLE* opened,
                      EntryKind* kind)
{
    NTSTATUS status = OpenRelative(folder, listed->fileName, EntryNameChars(listed), access, OpenAs::Itself, opened);
    if (!NT_SUCCESS(status))
        return status;
    status = ReadKind(*opened, kind);
    if (NT_SUCCESS(status) && !SameAsListed(listed, *kind))
        status = kStatusAccessDenied;  // swapped between the listing and the open
    if (!NT_SUCCESS(status)) {
        CloseWalkHandle(walk, *opened);
        *opened = INVALID_HANDLE_VALUE;
    }
    return status;
}

HANDLE OpenListedEntry(Walk* walk, HANDLE folder, const NtDirectoryEntry* entry, EntryKind* found)
{
    bool enter = IsPlainFolder(entry->fileAttributes);
    HANDLE handle;
    if (!Succeeded(walk, OpenAsListed(walk, folder, entry, enter ? kFolderAccess : kEntryAccess, &handle, found)))
        return INVALID_HANDLE_VALUE;
    if (!enter && !NamedAsListed(walk, folder, handle, entry)) {
        FailStep(walk, kItemStays);
        CloseWalkHandle(walk, handle);
        return INVALID_HANDLE_VALUE;
    }
    return handle;
}

// Read-only, hidden and system are cleared before a delete: a read-only entry cannot be
// deleted through its handle (0xC0000121, on Windows and Wine alike).
static void ClearBlockingAttributes(HANDLE handle, ULONG attributes)
{
    if (attributes & kBlockingAttributes)
        WriteAttributes(handle, attributes & ~(kBlockingAttributes | FILE_ATTRIBUTE_DIRECTORY));
}

// Deletes a file, or a link as itself, behind `handle` (closed here). A reparse point is
// deleted only when its handle shows a tag, that is when the link itself was opened. Wine: a
// link's handle is its target's (tag 0), whose delete would reach the target, so the link stays
// and the step fails; Windows opens and deletes the link itself. Pinned by SafeRemoval's
// AFolderLinkIsNeverFollowed and DeleteWalk's AFileLinkIsNeverFollowed. A file with more
// than one name gets its attributes back once its name is marked: they belong to the file all
// its names share, and the other names stay; so does a file that stays.
static bool DeleteAsItself(Walk* walk, HANDLE handle, const EntryKind& found)
{
    bool link = IsReparsePoint(found.attributes);
    bool marked = false;
    if (link) {
        marked = found.reparseTag != 0 && Succeeded(walk, MarkDeleted(handle));
    } else {
        ULONG links = 1;
        ReadLinkCount(handle, &links);  // one name when it cannot be read
        ClearBlockingAttributes(handle, found.attributes);
        marked = Succeeded(walk, MarkDeleted(handle));
        if ((links > 1 || !marked) && (found.attributes & kBlockingAttributes))
            WriteAttributes(handle, found.attributes & ~FILE_ATTRIBUTE_DIRECTORY);
    }
    CloseWalkHandle(walk, handle);
    return marked;
}

static void StartLevel(Level* level, HANDLE folder)
{
    level->folder = folder;
    level->all = true;
    StartListing(&level->batch);
}

// The next entry of the level's folder; null at the end, or when the folder cannot be listed
// (then the level is marked incomplete).
static const NtDirectoryEntry* NextEntry(Walk* walk, Level* level)
{
    const NtDirectoryEntry* entry;
    NTSTATUS status = NextListed(level->folder, &level->batch, &entry);
    if (NT_SUCCESS(status))
        return entry;
    if (status != kStatusNoMoreFiles) {
        FailStep(walk, Win32Status(status));
        level->all = false;
    }
    return NULL;
}

// Empties and deletes the plain folder behind `top` (closed here), going on past what it cannot
// remove; true when all of it went. No recursion: one level a folder, up to kMaxDepth.
static bool RemoveFolderTree(Walk* walk, HANDLE top, ULONG topAttributes)
{
    ClearBlockingAttributes(top, topAttributes);
    Level* level = walk->levels;
    StartLevel(level, top);
    for (;;) {
        const NtDirectoryEntry* entry = NextEntry(walk, level);
        if (!entry) {  // the folder is done: it goes when its handle closes, if all it held went
            bool removed = level->all && Succeeded(walk, MarkDeleted(level->folder));
            CloseWalkHandle(walk, level->folder);
            if (level == walk->levels)
                return removed;
            --level;
            if (!removed)
                level->all = false;
            continue;
        }
        if (IsDotEntry(entry))
            continue;
        EntryKind found;
        HANDLE handle = OpenListedEntry(walk, level->folder, entry, &found);
        if (handle == INVALID_HANDLE_VALUE) {
            level->all = false;  // gone meanwhile, in use, or not what was listed: left
            continue;
        }
        if (IsPlainFolder(found.attributes)) {
            if (level == walk->levels + kMaxDepth) {
                CloseWalkHandle(walk, handle);
                FailStep(walk, ERROR_FILENAME_EXCED_RANGE);
                level->all = false;
                continue;
            }
            ClearBlockingAttributes(handle, found.attributes);
            StartLevel(++level, handle);
            continue;
        }
        if (!DeleteAsItself(walk, handle, found))
            level->all = false;
    }
}

bool StillListed(Walk* walk, HANDLE folder, const WCHAR* name, int chars)
{
    return ListOne(folder, name, chars, &walk->listed) != kStatusNoSuchFile;
}

bool RemoveOpenedEntry(Walk* walk, HANDLE folder, const WCHAR* name, int chars, HANDLE entry, const EntryKind& kind)
{
    bool removed = IsPlainFolder(kind.attributes) ? RemoveFolderTree(walk, entry, kind.attributes)
                                                  : DeleteAsItself(walk, entry, kind);
    return removed && !StillListed(walk, folder, name, chars);
}

DWORD RemoveEntry(Walk* walk, HANDLE folder, const wchar_t* name, bool foldersOnly)
{
    BeginStep(walk);
    int chars = TextLength(name);
    NTSTATUS status = ListOne(folder, name, chars, &walk->listed);
    if (status == kStatusNoSuchFile)
        return ERROR_FILE_NOT_FOUND;
    if (!Succeeded(walk, status))
        return StepStatus(walk, false);
    const NtDirectoryEntry* listed = walk->listed.Entry();
    if (foldersOnly && !IsFolder(listed->fileAttributes))
        return ERROR_DIRECTORY;  // it stays
    EntryKind found;
    HANDLE entry = OpenListedEntry(walk, folder, listed, &found);
    // Asked after the removal by the name it was found by: the same filter finds what is left.
    return StepStatus(walk, entry != INVALID_HANDLE_VALUE && RemoveOpenedEntry(walk, folder, name, chars, entry, found));
}

// True when the long name ends in ".ini", in any case; the short name is never looked at.
// "x.ini." and "x.ini " do not: Windows' own "*.ini" does not take them either.
static bool HasIniExtension(const NtDirectoryEntry* entry)
{
    int chars = EntryNameChars(entry);
    return chars >= 4 && SameNameText(entry->fileName + chars - 4, L".ini", 4);
}

DWORD RemoveIniFiles(Walk* walk, HANDLE folder)
{
    BeginStep(walk);
    Level* level = walk->levels;
    StartLevel(level, folder);
    while (const NtDirectoryEntry* entry = NextEntry(walk, level)) {
        if (IsFolder(entry->fileAttributes) || !HasIniExtension(entry))
            continue;
        EntryKind found;
        HANDLE handle = OpenListedEntry(walk, folder, entry, &found);
        if (handle == INVALID_HANDLE_VALUE || !DeleteAsItself(walk, handle, found))
            level->all = false;
    }
    return StepStatus(walk, level->all);
}
