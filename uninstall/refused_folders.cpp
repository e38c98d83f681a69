#include "uninstall/refused_folders.h"

#include "library/path.h"
#include "library/text.h"
#include "uninstall/known_folders.h"
#include "uninstall/profile_folders.h"

// Folders at the root of every volume that belong to the system, refused with all they hold
// wherever a root is: a drive, a share, a volume mounted in a folder. They are judged by name
// rather than collected, so that no volume is missed. A run of names, each ended by a zero,
// the run by a second one.
static const wchar_t kVolumeRootFolders[] =
    L"$Recycle.Bin\0"               // the recycle bin since Vista, one folder of each user's items
    L"RECYCLER\0"                   // the recycle bin of NTFS volumes before Vista
    L"RECYCLED\0"                   // the recycle bin of FAT volumes before Vista
    L"System Volume Information\0"  // restore points, shadow copies, the indexer's catalogue
    L"Config.Msi\0";                // the installer service's rollback files of a running install

static RefusedFolders theRefusedFolders;

RefusedFolders* TheRefusedFolders()
{
    return &theRefusedFolders;
}

// True when `outer` is `inner` or one of the folders above it; both normalised, so that their
// separators are backslashes.
static bool IsSameOrAbove(const wchar_t* outer, const wchar_t* inner)
{
    int outerLength = TextLength(outer);
    int innerLength = TextLength(inner);
    if (outerLength == 0 || outerLength > innerLength)
        return false;
    if (!SameNameText(outer, inner, outerLength))
        return false;
    return inner[outerLength] == 0 || inner[outerLength] == L'\\' || outer[outerLength - 1] == L'\\';
}

static bool HasShortNameMark(const wchar_t* path)
{
    for (; *path; ++path)
        if (*path == L'~')
            return true;
    return false;
}

// The one form both sides are compared in: resolved steps, long names (a "PROGRA~1" is
// expanded), no trailing backslash. Case is left to the comparison. Empty when it does not fit
// or has no root. Only a text with a "~", the mark of every short name the system makes, is
// looked up: a folder named by a short name set by hand is told by its handle, its identity
// and its real location, and a missing one has no long name to look up.
static void Normalise(const wchar_t* path, wchar_t* area)
{
    wchar_t resolved[kRealLocationChars];
    if (!ResolvePathSteps(path, resolved, kRealLocationChars)) {
        area[0] = 0;
        return;
    }
    DWORD length = 0;
    if (HasShortNameMark(resolved))
        length = GetLongPathNameW(resolved, area, kRealLocationChars);
    if (length == 0 || length >= static_cast<DWORD>(kRealLocationChars))  // missing: compare as written
        CopyText(area, kRealLocationChars, resolved);
    StripTrailingSeparator(area);
}

static bool SameText(const wchar_t* first, const wchar_t* second)
{
    int length = TextLength(first);
    return length == TextLength(second) && SameNameText(first, second, length);
}

// The folder held under the text `normal`, or NULL.
static RefusedFolder* HeldFolder(RefusedFolders* set, const wchar_t* normal)
{
    for (int i = 0; i < set->folderCount; ++i)
        if (SameText(set->folders[i].path, normal))
            return &set->folders[i];
    return NULL;
}

// Adds one text, with its file id (0 where it has none); a text already held keeps the wider
// of the two kinds.
static void AddText(RefusedFolders* set, const wchar_t* normal, RefusedKind kind, ULONGLONG index)
{
    if (RefusedFolder* held = HeldFolder(set, normal)) {
        if (kind == RefusedKind::WithContents)
            held->kind = kind;
        return;
    }
    if (set->folderCount == kMostRefusedFolders) {
        set->incomplete = true;
        return;
    }
    RefusedFolder& folder = set->folders[set->folderCount];
    if (!CopyText(folder.path, kRefusedTextChars, normal)) {
        set->incomplete = true;
        return;
    }
    folder.kind = kind;
    folder.index = index;
    ++set->folderCount;
}

void AddRefusedFolder(RefusedFolders* set, const wchar_t* path, RefusedKind kind)
{
    wchar_t normal[kRealLocationChars];
    Normalise(path, normal);
    if (normal[0] == 0)
        return;  // no root: no folder a data folder could be
    ULONGLONG index;
    wchar_t real[kRealLocationChars];
    if (!ReadFileIndex(normal, &index, real))
        index = 0;
    AddText(set, normal, kind, index);
    // Where it really lies, when that is elsewhere: a profile or a known folder moved behind a
    // link. A real location too long to hold is still caught by its file id.
    if (index && real[0] && !SameText(real, normal) && TextLength(real) < kRefusedTextChars)
        AddText(set, real, kind, index);
}

void AddRefusedFolderIn(RefusedFolders* set, const wchar_t* parent, const wchar_t* name, RefusedKind kind)
{
    wchar_t path[MAX_PATH];
    if (JoinPath(path, MAX_PATH, parent, name))
        AddRefusedFolder(set, path, kind);
}

bool ReadFolderValue(HKEY key, const wchar_t* name, wchar_t* path, const wchar_t* inside)
{
    wchar_t value[MAX_PATH];
    DWORD type;
    DWORD size = sizeof value - sizeof(wchar_t);
    if (RegQueryValueExW(key, name, NULL, &type, reinterpret_cast<BYTE*>(value), &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return false;
    value[size / sizeof(wchar_t)] = 0;  // registry text is terminated by hand
    if (value[0] == 0)
        return false;
    const wchar_t* text = value;
    wchar_t expanded[MAX_PATH];
    if (type == REG_EXPAND_SZ) {
        DWORD length = ExpandEnvironmentStringsW(value, expanded, MAX_PATH);
        if (length == 0 || length > MAX_PATH)
            return false;
        text = expanded;
    }
    if (PathRootLength(text) > 0)
        return CopyText(path, MAX_PATH, text);
    return PathRootLength(inside) > 0 && JoinPath(path, MAX_PATH, inside, text);
}

// Shortens `path` to the folder above it, down to its root ("X:\\"); false once the root was
// the last.
static bool StepUp(wchar_t* path)
{
    if (StripLastComponent(path))
        return true;
    int root = PathRootLength(path);
    if (path[root] == 0)
        return false;
    path[root] = 0;
    return true;
}

// The folders above every refused one, held as refused themselves, so that a data folder that
// holds one is caught by what it is, however it was reached. Only those that exist are held: a
// missing one holds nothing. Each climb stops at the first folder already held: the folders
// above a refused one are climbed from it, and those above one held on an earlier climb were
// held on that climb.
static void CollectHolders(RefusedFolders* set)
{
    wchar_t above[kRefusedTextChars];
    const int refused = set->folderCount;  // those added here are climbed from already
    for (int i = 0; i < refused; ++i) {
        CopyText(above, kRefusedTextChars, set->folders[i].path);
        while (StepUp(above) && HeldFolder(set, above) == NULL) {
            ULONGLONG index;
            if (ReadFileIndex(above, &index))
                AddText(set, above, RefusedKind::Itself, index);
        }
    }
}

void CollectRefusedFolders(RefusedFolders* set)
{
    set->folderCount = 0;
    set->incomplete = false;
    AddSystemAndKnownFolders(set);
    AddProfileFolders(set);
    CollectHolders(set);
}

// The first step below the root `root` characters long, compared with the volume's own folders.
static bool IsVolumeFolderAt(const wchar_t* path, int root)
{
    if (root == 0)
        return false;
    const wchar_t* step = path + root;
    if (step[0] == L'\\')
        ++step;
    int length = 0;
    while (step[length] && step[length] != L'\\')
        ++length;
    for (const wchar_t* name = kVolumeRootFolders; *name; name += TextLength(name) + 1)
        if (TextLength(name) == length && SameNameText(name, step, length))
            return true;
    return false;
}

// Inside a volume's own folder: below a drive's or a share's root, or below the folder a
// volume is mounted in.
static bool IsInVolumeFolder(const wchar_t* normal)
{
    if (IsVolumeFolderAt(normal, PathRootLength(normal)))
        return true;
    wchar_t volume[MAX_PATH];
    if (!GetVolumePathNameW(normal, volume, MAX_PATH))
        return false;
    int length = StripTrailingSeparator(volume);
    return length > PathRootLength(volume) && IsSameOrAbove(volume, normal) && IsVolumeFolderAt(normal, length);
}

// By text: `normal` is or holds a refused folder, lies inside one refused with all it holds,
// or inside a volume's own folder.
static bool IsRefusedText(const RefusedFolders* set, const wchar_t* normal)
{
    for (int i = 0; i < set->folderCount; ++i) {
        const RefusedFolder& folder = set->folders[i];
        if (IsSameOrAbove(normal, folder.path) ||
            (folder.kind == RefusedKind::WithContents && IsSameOrAbove(folder.path, normal)))
            return true;
    }
    return IsInVolumeFolder(normal);
}

// A folder judged by what it is: its handle and file id, and its whole identity once read.
struct JudgedFolder {
    HANDLE handle;
    ULONGLONG index;
    bool identityRead;
    bool identityKnown;
    FolderIdentity identity;
};

// True when the refused folder `path`, whose file id is the judged folder's, is that folder,
// volume and all. Where it cannot be told: taken as the same.
static bool IsSameFolder(JudgedFolder* judged, const wchar_t* path)
{
    if (!judged->identityRead) {
        judged->identityRead = true;
        judged->identityKnown = IdentityOf(judged->handle, &judged->identity);
    }
    FolderIdentity other;
    return !judged->identityKnown || !ReadIdentity(path, &other) || SameIdentity(other, judged->identity);
}

// By identity: the folder is a refused one (`insideOnly` false), or one that is refused with
// all it holds (`insideOnly` true, for the folders above the judged one).
static bool IsRefusedIdentity(const RefusedFolders* set, JudgedFolder* judged, bool insideOnly)
{
    for (int i = 0; i < set->folderCount; ++i) {
        const RefusedFolder& folder = set->folders[i];
        if (folder.index == judged->index && (!insideOnly || folder.kind == RefusedKind::WithContents) &&
            IsSameFolder(judged, folder.path))
            return true;
    }
    return false;
}

static bool IsRefusedHandle(const RefusedFolders* set, HANDLE handle, bool insideOnly)
{
    JudgedFolder judged = {};
    judged.handle = handle;
    return FileIndexOf(handle, &judged.index) && IsRefusedIdentity(set, &judged, insideOnly);
}

// Opens each folder above `path` (shortened in place) up to its root, to read what it is: one
// refused with all it holds refuses `path`. With `self`, `path` itself is judged first, as a
// folder that is or holds a refused one.
static bool IsRefusedLineage(const RefusedFolders* set, wchar_t* path, bool self)
{
    for (;;) {
        if (!self && !StepUp(path))
            return false;
        HANDLE handle = OpenToIdentify(path);
        if (handle != INVALID_HANDLE_VALUE) {
            bool refused = IsRefusedHandle(set, handle, !self);
            CloseHandle(handle);
            if (refused)
                return true;
        }
        self = false;
    }
}

bool IsRefusedFolder(const RefusedFolders* set, const wchar_t* spelledPath, HANDLE folder)
{
    if (set->incomplete)
        return true;
    wchar_t text[kRealLocationChars];
    Normalise(spelledPath, text);
    if (text[0] == 0 || IsRefusedText(set, text))
        return true;  // a text that cannot be compared is taken as the worst case
    if (folder == NULL || folder == INVALID_HANDLE_VALUE)
        return IsRefusedLineage(set, text, true);  // not there: the folders above it as spelled
    if (IsRefusedHandle(set, folder, false))
        return true;
    wchar_t real[kRealLocationChars];
    if (!RealLocationOf(folder, real))
        return IsRefusedLineage(set, text, false);
    // The real location comes from the system, in long names.
    Normalise(real, text);
    return text[0] == 0 || IsRefusedText(set, text) || IsRefusedLineage(set, text, false);
}
