#include "uninstall/delete_walk.h"

#include "library/text.h"

// The walk never rebuilds a path: every entry is found in its folder's listing, opened relative
// to the folder's handle, checked on its own handle against what the listing said, and deleted
// through that handle. A name swapped for a link after it was listed or after it was opened
// therefore leads nowhere: the handle is not what was listed (it is left, and the step fails),
// or the walk goes on in the folder it holds. Why deep trees are slow under Wine is told in the
// design notes.

// How many folders deep the walk goes; what lies deeper stays and the step fails. Each level
// holds its folder's handle; the walk lists one level at a time.
static const int kMaxDepth = 1000;

static const ULONG kBlockingAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

// What an entry is opened for: its attributes read and cleared, and its delete; a folder to be
// entered is listed too.
static const ACCESS_MASK kEntryAccess = DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES;
static const ACCESS_MASK kFolderAccess = kEntryAccess | FILE_LIST_DIRECTORY;

// What the walk reports for an entry that stays where no call gave a status of its own.
static const DWORD kItemStays = ERROR_ACCESS_DENIED;

// A folder being emptied: its handle, and what it takes to go on with its listing when the walk
// comes back to it from a folder it entered. The one listing area then holds what the deeper
// folder listed, so the level's listing is started again and the entries it passed over that
// are still there are skipped; what was deleted is gone from the listing.
struct Level {
    HANDLE folder;
    ULONG passed;          // entries listed so far that are still listed (the dot entries too)
    USHORT placeChars;     // the step's place as it was before this level's name was added to it
    bool placeCut : 1;
    bool all : 1;          // everything in it went so far
    bool resumable : 1;    // its listing was used up when the walk went deeper: it goes on
                           // where its handle stands, with nothing to skip
};

// Where the walk is, as text for the log line only: the step's place and the names of the
// folders entered below it. A name that does not fit is left out and the text marked cut.
struct StepPlace {
    wchar_t text[kStepPlaceChars];
    int chars;
    bool cut;
};

struct Walk {
    Level levels[kMaxDepth + 1];
    ListBatch listing;                 // the listing of one level at a time
    const Level* listingOf;            // whose listing `listing` holds; NULL for none
    ULONG skip;                        // entries of that listing still to be passed over
    HandleNames names;   // the names of a folder and of an entry in it
    HANDLE namedFolder;  // whose name `names` holds first; NULL for none
    OneListed listed;                  // one entry asked for by name
    StepTally tally;
    StepPlace place;
    StepPlace firstLeft;  // empty until an entry stays
};

// Library-wide, about 85 KB (the name area is most of it), too much for a thread's stack;
// zero at load, like every other area: the DLL carries no initialised writable data.
static Walk theWalk;

Walk* TheWalk()
{
    return &theWalk;
}

void StartTally(Walk* walk)
{
    walk->tally = StepTally();
    walk->firstLeft.chars = 0;
    walk->firstLeft.text[0] = 0;
}

// Keeps `status` in `*first` when it is a failure and none came before it: a step's functions
// keep their first failure in a variable of their own as they go. Hands `status` back.
static DWORD KeepFirst(DWORD* first, DWORD status)
{
    if (*first == ERROR_SUCCESS)
        *first = status;
    return status;
}

// A step's status: ERROR_SUCCESS when it did all its work, otherwise its first failure, or
// kItemStays when what stayed gave no status of its own (an entry swapped meanwhile, a link that
// cannot go as itself).
static DWORD StepResult(bool done, DWORD first)
{
    if (done)
        return ERROR_SUCCESS;
    return first != ERROR_SUCCESS ? first : kItemStays;
}

// Room a place always keeps for the mark of a cut path.
static const wchar_t kCutMark[] = L"\\...";
static const int kCutMarkChars = 4;

// Appends `chars` units of `text` to the place when they fit, with room left for the mark;
// false, with the place as it was, when they do not.
static bool AppendToPlace(StepPlace* place, const wchar_t* text, int chars)
{
    if (chars >= kStepPlaceChars - kCutMarkChars - place->chars)
        return false;
    for (int i = 0; i < chars; ++i)
        place->text[place->chars++] = text[i];
    place->text[place->chars] = 0;
    return true;
}

void NameStepPlace(Walk* walk, const wchar_t* base, const wchar_t* name)
{
    StepPlace* place = &walk->place;
    place->chars = 0;
    place->text[0] = 0;
    place->cut = !AppendToPlace(place, base, TextLength(base)) || !AppendToPlace(place, name, TextLength(name));
}

const StepTally& TallyOf(const Walk* walk)
{
    return walk->tally;
}

const wchar_t* FirstLeftPath(const Walk* walk)
{
    return walk->firstLeft.text;
}

// The walk goes one folder down, into `name`, or back up to where `level` began.
static void EnterPlace(Walk* walk, Level* level, const WCHAR* name, int chars)
{
    StepPlace* place = &walk->place;
    level->placeChars = static_cast<USHORT>(place->chars);
    level->placeCut = place->cut;
    if (!place->cut && !(AppendToPlace(place, L"\\", 1) && AppendToPlace(place, name, chars))) {
        place->chars = level->placeChars;
        place->text[place->chars] = 0;
        place->cut = true;
    }
}

static void LeavePlace(Walk* walk, const Level* level)
{
    walk->place.chars = level->placeChars;
    walk->place.text[level->placeChars] = 0;
    walk->place.cut = level->placeCut;
}

void LeaveEntry(Walk* walk, const WCHAR* name, int chars, DWORD status)
{
    StepTally* tally = &walk->tally;
    if (tally->left++ > 0)
        return;
    tally->firstLeftStatus = status != ERROR_SUCCESS ? status : kItemStays;
    StepPlace* path = &walk->firstLeft;
    CopyText(path->text, kStepPlaceChars, walk->place.text);  // always fits: the same size
    path->chars = walk->place.chars;
    int kept = path->chars;
    if (walk->place.cut || (name != NULL && !(AppendToPlace(path, L"\\", 1) && AppendToPlace(path, name, chars)))) {
        path->chars = kept;
        for (int i = 0; i <= kCutMarkChars; ++i)  // always fits: every place keeps room for it
            path->text[path->chars + i] = kCutMark[i];
        path->chars += kCutMarkChars;
    }
}

// Counts a file (or a link) marked for deletion, or that would be.
static void CountFile(Walk* walk, const NtDirectoryEntry* listed)
{
    ++walk->tally.files;
    walk->tally.bytes += static_cast<ULONGLONG>(listed->endOfFile.QuadPart);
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
        walk->namedFolder = NULL;
        if (ReadFolderName(folder, &walk->names) != ERROR_SUCCESS)
            return false;
        walk->namedFolder = folder;
    }
    if (ReadEntryName(entry, &walk->names) != ERROR_SUCCESS)
        return false;
    const WCHAR* outer = walk->names.Folder()->Buffer;
    const WCHAR* inner = walk->names.Entry()->Buffer;
    int outerChars = walk->names.Folder()->Length / sizeof(WCHAR), innerChars = walk->names.Entry()->Length / sizeof(WCHAR);
    if (outerChars > 0 && outer[outerChars - 1] == L'\\')
        --outerChars;  // a root's name ends in its backslash
    if (innerChars <= outerChars + 1 || inner[outerChars] != L'\\')
        return false;
    int nameChars = NameCharsAsWineGivesThem(listed->fileName, EntryNameChars(listed), innerChars - outerChars - 1);
    return innerChars == outerChars + 1 + nameChars && SameNameText(inner, outer, outerChars) &&
           SameNameText(inner + outerChars + 1, listed->fileName, nameChars);
}

DWORD OpenAsListed(Walk* walk, HANDLE folder, const NtDirectoryEntry* listed, ACCESS_MASK access, HANDLE* opened,
                   EntryKind* kind)
{
    DWORD status = OpenRelative(folder, listed->fileName, EntryNameChars(listed), access, OpenAs::Itself, opened);
    if (status != ERROR_SUCCESS)
        return status;
    status = ReadKind(*opened, kind);
    if (status == ERROR_SUCCESS && !SameAsListed(listed, *kind))
        status = ERROR_ACCESS_DENIED;  // swapped between the listing and the open
    if (status != ERROR_SUCCESS) {
        CloseWalkHandle(walk, *opened);
        *opened = INVALID_HANDLE_VALUE;
    }
    return status;
}

DWORD OpenListedEntry(Walk* walk, HANDLE folder, const NtDirectoryEntry* entry, HANDLE* opened, EntryKind* found)
{
    bool enter = IsPlainFolder(entry->fileAttributes);
    DWORD status = OpenAsListed(walk, folder, entry, enter ? kFolderAccess : kEntryAccess, opened, found);
    if (status == ERROR_SUCCESS && !enter && !NamedAsListed(walk, folder, *opened, entry)) {
        CloseWalkHandle(walk, *opened);
        *opened = INVALID_HANDLE_VALUE;
        status = kItemStays;
    }
    return status;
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
// its names share, and the other names stay; so does a file that stays. ERROR_SUCCESS when it was
// marked; otherwise the delete's failure, kept in `*first`, or kItemStays for a link that stays,
// which is not kept: the step's status is the first call that failed.
static DWORD DeleteAsItself(Walk* walk, HANDLE handle, const EntryKind& found, DWORD* first)
{
    DWORD status = kItemStays;
    if (IsReparsePoint(found.attributes)) {
        if (found.reparseTag != 0)
            status = KeepFirst(first, MarkDeleted(handle));
    } else {
        ULONG links = 1;
        ReadLinkCount(handle, &links);  // one name when it cannot be read
        ClearBlockingAttributes(handle, found.attributes);
        status = KeepFirst(first, MarkDeleted(handle));
        if ((links > 1 || status != ERROR_SUCCESS) && (found.attributes & kBlockingAttributes))
            WriteAttributes(handle, found.attributes & ~FILE_ATTRIBUTE_DIRECTORY);
    }
    CloseWalkHandle(walk, handle);
    return status;
}

static void StartLevel(Walk* walk, Level* level, HANDLE folder)
{
    level->folder = folder;
    level->passed = 0;
    level->all = true;
    level->resumable = false;
    walk->listingOf = NULL;  // a new handle: its listing starts at its beginning
}

// The next entry of the level's folder into `*entry`: ERROR_SUCCESS, ERROR_NO_MORE_FILES at the
// end, or the listing's failure (then the level is marked incomplete). A level the walk comes
// back to is listed again from its beginning, past the entries it already passed over, unless
// its listing was used up.
static DWORD NextEntry(Walk* walk, Level* level, const NtDirectoryEntry** entry)
{
    if (walk->listingOf != level) {
        if (level->resumable)
            ResumeListing(&walk->listing);
        else
            StartListing(&walk->listing);
        walk->skip = level->resumable ? 0 : level->passed;
        walk->listingOf = level;
    }
    for (;;) {
        DWORD status = NextListed(level->folder, &walk->listing, entry);
        if (status != ERROR_SUCCESS) {
            if (status != ERROR_NO_MORE_FILES)
                level->all = false;
            return status;
        }
        if (walk->skip == 0)
            return ERROR_SUCCESS;
        --walk->skip;
    }
}

// The listing's failure, kept in `*first`, when that is what ended it; ERROR_SUCCESS at its end.
static DWORD ListingFailure(DWORD listed, DWORD* first)
{
    return listed == ERROR_NO_MORE_FILES ? ERROR_SUCCESS : KeepFirst(first, listed);
}

// The walk goes one folder down, into `folder`, from `level`, whose listing goes on afterwards
// where it stands when that listing was used up.
static Level* EnterLevel(Walk* walk, Level* level, HANDLE folder)
{
    level->resumable = ListingUsedUp(&walk->listing);
    StartLevel(walk, level + 1, folder);
    return level + 1;
}

// An entry of the level's folder that stays where it is listed: the folder cannot go.
static void KeepEntry(Level* level)
{
    level->all = false;
    ++level->passed;
}

// Empties and deletes the plain folder behind `top` (closed here), going on past what it cannot
// remove; the step's result (ERROR_SUCCESS when all of it went). No recursion: one level a
// folder, up to kMaxDepth.
static DWORD RemoveFolderTree(Walk* walk, HANDLE top, ULONG topAttributes)
{
    DWORD first = ERROR_SUCCESS;
    ClearBlockingAttributes(top, topAttributes);
    Level* level = walk->levels;
    StartLevel(walk, level, top);
    for (;;) {
        const NtDirectoryEntry* entry;
        DWORD listed = NextEntry(walk, level, &entry);
        if (listed != ERROR_SUCCESS) {  // the folder is done: it goes when its handle closes, if all it held went
            DWORD failed = ListingFailure(listed, &first);
            DWORD status = level->all ? KeepFirst(&first, MarkDeleted(level->folder)) : StepResult(false, failed);
            bool removed = status == ERROR_SUCCESS;
            if (removed)
                ++walk->tally.folders;
            else
                LeaveEntry(walk, NULL, 0, status);  // the folder itself stays
            CloseWalkHandle(walk, level->folder);
            if (level == walk->levels)
                return StepResult(removed, first);
            LeavePlace(walk, level);
            --level;
            if (!removed)
                KeepEntry(level);
            continue;
        }
        if (IsDotEntry(entry)) {
            ++level->passed;
            continue;
        }
        EntryKind found;
        HANDLE handle;
        DWORD status = KeepFirst(&first, OpenListedEntry(walk, level->folder, entry, &handle, &found));
        if (status == ERROR_SUCCESS && IsPlainFolder(found.attributes)) {
            if (level < walk->levels + kMaxDepth) {
                ClearBlockingAttributes(handle, found.attributes);
                EnterPlace(walk, level + 1, entry->fileName, EntryNameChars(entry));
                level = EnterLevel(walk, level, handle);
                continue;
            }
            CloseWalkHandle(walk, handle);
            status = KeepFirst(&first, ERROR_FILENAME_EXCED_RANGE);
        } else if (status == ERROR_SUCCESS) {
            status = DeleteAsItself(walk, handle, found, &first);
            if (status == ERROR_SUCCESS) {
                CountFile(walk, entry);
                continue;
            }
        }
        // Gone meanwhile, in use, not what was listed, or too deep: left.
        LeaveEntry(walk, entry->fileName, EntryNameChars(entry), status);
        KeepEntry(level);
    }
}

bool StillListed(Walk* walk, HANDLE folder, const WCHAR* name, int chars)
{
    return ListOne(folder, name, chars, &walk->listed) != ERROR_FILE_NOT_FOUND;
}

DWORD RemoveOpenedEntry(Walk* walk, HANDLE folder, const WCHAR* name, int chars, HANDLE entry, const EntryKind& kind)
{
    bool tree = IsPlainFolder(kind.attributes);
    DWORD first = ERROR_SUCCESS;
    DWORD status = tree ? RemoveFolderTree(walk, entry, kind.attributes) : DeleteAsItself(walk, entry, kind, &first);
    if (status != ERROR_SUCCESS) {
        if (!tree)
            LeaveEntry(walk, NULL, 0, status);
        return tree ? status : StepResult(false, first);
    }
    if (!tree)
        ++walk->tally.files;  // a link, or a file named where a folder was
    if (StillListed(walk, folder, name, chars)) {
        --(tree ? walk->tally.folders : walk->tally.files);  // counted, but its name is back or never went
        LeaveEntry(walk, NULL, 0, kItemStays);
        return kItemStays;
    }
    return ERROR_SUCCESS;
}

// Starts the step on the entry `name` of `folder`: its listing into walk->listed. ERROR_SUCCESS
// when there is one to work on; ERROR_FILE_NOT_FOUND when there is none; ERROR_DIRECTORY when
// it is a file and `foldersOnly` (it stays); otherwise the listing's failure. What stays is
// counted.
static DWORD StartEntryStep(Walk* walk, HANDLE folder, const wchar_t* name, bool foldersOnly)
{
    StartTally(walk);
    DWORD status = ListOne(folder, name, TextLength(name), &walk->listed);
    if (status == ERROR_FILE_NOT_FOUND)
        return status;
    if (status == ERROR_SUCCESS && foldersOnly && !IsFolder(walk->listed.Entry()->fileAttributes))
        status = ERROR_DIRECTORY;
    if (status != ERROR_SUCCESS)
        LeaveEntry(walk, NULL, 0, status);
    return status;
}

DWORD RemoveEntry(Walk* walk, HANDLE folder, const wchar_t* name, bool foldersOnly)
{
    DWORD started = StartEntryStep(walk, folder, name, foldersOnly);
    if (started != ERROR_SUCCESS)
        return started;
    int chars = TextLength(name);
    EntryKind found;
    HANDLE entry;
    DWORD status = OpenListedEntry(walk, folder, walk->listed.Entry(), &entry, &found);
    if (status != ERROR_SUCCESS) {
        LeaveEntry(walk, NULL, 0, status);
        return status;
    }
    // Asked after the removal by the name it was found by: the same filter finds what is left.
    return RemoveOpenedEntry(walk, folder, name, chars, entry, found);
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
    StartTally(walk);
    DWORD first = ERROR_SUCCESS;
    Level* level = walk->levels;
    StartLevel(walk, level, folder);
    const NtDirectoryEntry* entry;
    DWORD listed;
    while ((listed = NextEntry(walk, level, &entry)) == ERROR_SUCCESS) {
        if (IsFolder(entry->fileAttributes) || !HasIniExtension(entry))
            continue;
        EntryKind found;
        HANDLE handle;
        DWORD status = KeepFirst(&first, OpenListedEntry(walk, folder, entry, &handle, &found));
        if (status == ERROR_SUCCESS)
            status = DeleteAsItself(walk, handle, found, &first);
        if (status == ERROR_SUCCESS) {
            CountFile(walk, entry);
        } else {
            LeaveEntry(walk, entry->fileName, EntryNameChars(entry), status);
            level->all = false;
        }
    }
    DWORD failed = ListingFailure(listed, &first);
    if (!level->all && TallyOf(walk).left == 0)
        LeaveEntry(walk, NULL, 0, StepResult(false, failed));  // the folder could not be listed to its end
    return StepResult(level->all, first);
}

// A folder of the preview is opened only to be listed.
static const ACCESS_MASK kListAccess = FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | FILE_TRAVERSE;

// Counts the plain folder `top` with all it holds, as RemoveFolderTree would remove it: each
// plain folder entered (opened as listed), everything else counted as a file from its listing.
// `top` is closed here only when `ownTop`. Its first failure, ERROR_SUCCESS for none.
static DWORD TallyFolderTree(Walk* walk, HANDLE top, bool ownTop)
{
    DWORD first = ERROR_SUCCESS;
    Level* level = walk->levels;
    StartLevel(walk, level, top);
    for (;;) {
        const NtDirectoryEntry* entry;
        DWORD listed = NextEntry(walk, level, &entry);
        if (listed != ERROR_SUCCESS) {
            if (level->all)
                ++walk->tally.folders;
            else  // not all of it could be read: it would stay
                LeaveEntry(walk, NULL, 0, StepResult(false, ListingFailure(listed, &first)));
            if (level == walk->levels) {
                if (ownTop)
                    CloseWalkHandle(walk, top);
                return first;
            }
            bool all = level->all;
            CloseWalkHandle(walk, level->folder);
            LeavePlace(walk, level);
            --level;
            ++level->passed;  // the folder entered stays listed too
            if (!all)
                level->all = false;  // a folder that stays keeps its parent
            continue;
        }
        if (IsDotEntry(entry) || !IsPlainFolder(entry->fileAttributes)) {
            ++level->passed;  // nothing goes in a preview: it is listed again
            if (!IsDotEntry(entry))
                CountFile(walk, entry);
            continue;
        }
        HANDLE handle;
        EntryKind found;
        DWORD status = level == walk->levels + kMaxDepth  // for the removal too
                           ? ERROR_FILENAME_EXCED_RANGE
                           : OpenAsListed(walk, level->folder, entry, kListAccess, &handle, &found);
        if (KeepFirst(&first, status) != ERROR_SUCCESS) {
            LeaveEntry(walk, entry->fileName, EntryNameChars(entry), status);
            KeepEntry(level);
            continue;
        }
        EnterPlace(walk, level + 1, entry->fileName, EntryNameChars(entry));
        level = EnterLevel(walk, level, handle);
    }
}

DWORD TallyHeldFolder(Walk* walk, HANDLE folder, ULONG attributes)
{
    StartTally(walk);
    if (!IsPlainFolder(attributes)) {
        ++walk->tally.files;  // a link, gone as itself
        return ERROR_SUCCESS;
    }
    DWORD first = TallyFolderTree(walk, folder, false);
    return StepResult(TallyOf(walk).left == 0, first);
}

DWORD TallyEntry(Walk* walk, HANDLE folder, const wchar_t* name, bool foldersOnly)
{
    DWORD started = StartEntryStep(walk, folder, name, foldersOnly);
    if (started != ERROR_SUCCESS)
        return started;
    const NtDirectoryEntry* listed = walk->listed.Entry();
    if (!IsPlainFolder(listed->fileAttributes)) {
        CountFile(walk, listed);  // a link, gone as itself
        return ERROR_SUCCESS;
    }
    HANDLE entry;
    EntryKind found;
    DWORD status = OpenAsListed(walk, folder, listed, kListAccess, &entry, &found);
    if (status != ERROR_SUCCESS) {
        LeaveEntry(walk, NULL, 0, status);
        return status;
    }
    DWORD first = TallyFolderTree(walk, entry, true);
    return StepResult(TallyOf(walk).left == 0, first);
}

DWORD TallyIniFiles(Walk* walk, HANDLE folder)
{
    StartTally(walk);
    Level* level = walk->levels;
    StartLevel(walk, level, folder);
    const NtDirectoryEntry* entry;
    DWORD listed;
    while ((listed = NextEntry(walk, level, &entry)) == ERROR_SUCCESS)
        if (!IsFolder(entry->fileAttributes) && HasIniExtension(entry))
            CountFile(walk, entry);
    DWORD first = ERROR_SUCCESS;
    DWORD failed = ListingFailure(listed, &first);
    if (!level->all)
        LeaveEntry(walk, NULL, 0, StepResult(false, failed));
    return StepResult(level->all, first);
}
