#include "uninstall/refused_set.h"

#include "library/path.h"
#include "library/text.h"
#include "uninstall/plain_folders.h"

static const wchar_t kIncomplete[] = L"the refused folders did not fit their area";

bool IsSameOrAbove(const wchar_t* outer, const wchar_t* inner)
{
    int outerLength = TextLength(outer);
    int innerLength = TextLength(inner);
    if (outerLength == 0 || outerLength > innerLength)
        return false;
    if (!SameNameText(outer, inner, outerLength))
        return false;
    return inner[outerLength] == 0 || inner[outerLength] == L'\\' || outer[outerLength - 1] == L'\\';
}

static bool SameText(const wchar_t* first, const wchar_t* second)
{
    int length = TextLength(first);
    return length == TextLength(second) && SameNameText(first, second, length);
}

static bool HasShortNameMark(const wchar_t* path)
{
    for (; *path; ++path)
        if (*path == L'~')
            return true;
    return false;
}

// Only a text with a "~", the mark of every short name the system makes, is looked up: a
// folder named by a short name set by hand is told by its handle, its identity and its real
// location, and a missing one has no long name to look up.
bool NormaliseFolderText(const wchar_t* path, wchar_t* area)
{
    wchar_t resolved[kRealLocationChars];
    if (!ResolvePathSteps(path, resolved, kRealLocationChars)) {
        area[0] = 0;
        return false;
    }
    DWORD length = 0;
    if (HasShortNameMark(resolved))
        length = GetLongPathNameW(resolved, area, kRealLocationChars);
    if (length == 0 || length >= static_cast<DWORD>(kRealLocationChars))  // missing: compared as written
        CopyText(area, kRealLocationChars, resolved);
    StripTrailingSeparator(area);
    return true;
}

void StartRefusedSet(RefusedFolders* set)
{
    set->folderCount = 0;
    set->textChars = 0;
    set->incomplete = false;
    set->ownProfile = -1;
    StartPlainFolders();
}

// The row held under the text `normal`, or -1.
static int HeldRow(const RefusedFolders* set, const wchar_t* normal)
{
    for (int i = 0; i < set->folderCount; ++i)
        if (SameText(set->folders[i].path, normal))
            return i;
    return -1;
}

// How much a kind refuses: a text held twice keeps the wider, with that one's reason.
static int Reach(RefusedKind kind)
{
    return kind == RefusedKind::WithContents ? 2 : kind == RefusedKind::Itself ? 1 : 0;
}

// Adds one text, with its file id (0 where it has none or is held by its text).
static int AddText(RefusedFolders* set, const wchar_t* normal, RefusedKind kind, ULONGLONG index, const wchar_t* reason,
                   bool byText = false)
{
    int held = HeldRow(set, normal);
    if (held >= 0) {
        RefusedFolder& folder = set->folders[held];
        if (Reach(kind) > Reach(folder.kind)) {
            folder.kind = kind;
            folder.reason = reason;
        }
        return held;
    }
    if (set->folderCount == kMostRefusedFolders) {
        set->incomplete = true;
        return -1;
    }
    RefusedFolder& folder = set->folders[set->folderCount];
    wchar_t* text = set->texts + set->textChars;
    int room = kRefusedTextPoolChars - set->textChars;  // and at most a path area, as compared
    if (room > kRefusedTextChars)
        room = kRefusedTextChars;
    if (!CopyText(text, room, normal)) {
        set->incomplete = true;
        return -1;
    }
    set->textChars += TextLength(text) + 1;
    folder.path = text;
    folder.kind = kind;
    folder.byText = byText;
    folder.index = index;
    folder.reason = reason;
    return set->folderCount++;
}

// Where the folder of `normal` really lies, when that is elsewhere: a profile or a known folder
// moved behind a link. A real location too long to hold is still caught by its file id.
static void AddRealText(RefusedFolders* set, const wchar_t* normal, const wchar_t* real, RefusedKind kind,
                        ULONGLONG index, const wchar_t* reason)
{
    if (index && real[0] && !SameText(real, normal) && TextLength(real) < kRefusedTextChars)
        AddText(set, real, kind, index, reason);
}

int AddRefusedFolder(RefusedFolders* set, const wchar_t* path, RefusedKind kind, const wchar_t* reason)
{
    wchar_t normal[kRealLocationChars];
    if (!NormaliseFolderText(path, normal))
        return -1;  // no root: no folder a data folder could be
    if (HeldRow(set, normal) >= 0)
        return AddText(set, normal, kind, 0, reason);  // held already: opened once
    if (ReadPlainness(normal) != Plainness::Other)
        return AddText(set, normal, kind, 0, reason, true);  // where it lies, or would lie: not opened
    ULONGLONG index;
    wchar_t real[kRealLocationChars];
    if (!ReadFileIndex(normal, &index, real))
        index = 0;
    int row = AddText(set, normal, kind, index, reason);
    AddRealText(set, normal, real, kind, index, reason);
    return row;
}

void AddRefusedFolderIn(RefusedFolders* set, const wchar_t* parent, const wchar_t* name, RefusedKind kind,
                        const wchar_t* reason)
{
    wchar_t path[MAX_PATH];
    if (JoinPath(path, MAX_PATH, parent, name))
        AddRefusedFolder(set, path, kind, reason);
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

// Only those that exist are held: a missing one holds nothing. Each climb stops at the first
// folder already held: the folders above a refused one are climbed from it, and those above
// one held on an earlier climb were held on that climb.
void AddHolders(RefusedFolders* set)
{
    wchar_t above[kRefusedTextChars];
    const int refused = set->folderCount;  // those added here are climbed from already
    for (int i = 0; i < refused; ++i) {
        if (set->folders[i].byText)
            continue;
        CopyText(above, kRefusedTextChars, set->folders[i].path);
        while (StepUp(above) && HeldRow(set, above) < 0) {
            ULONGLONG index;
            if (ReadFileIndex(above, &index))
                AddText(set, above, RefusedKind::Holder, index, set->folders[i].reason);
        }
    }
}

void ReadRowIdentities(RefusedFolders* set)
{
    const int held = set->folderCount;
    bool read = false;
    for (int i = 0; i < held; ++i) {
        RefusedFolder& folder = set->folders[i];
        if (!folder.byText)
            continue;
        folder.byText = false;
        read = true;
        wchar_t real[kRealLocationChars];
        if (!ReadFileIndex(folder.path, &folder.index, real))
            folder.index = 0;
        AddRealText(set, folder.path, real, folder.kind, folder.index, folder.reason);
    }
    if (read)
        AddHolders(set);
}

// By text: `text` is or holds the folder `held`, or lies inside it when that is refused with
// all it holds.
static Refusal ByText(const wchar_t* text, const wchar_t* held, RefusedKind kind, const wchar_t* reason)
{
    if (IsSameOrAbove(text, held)) {
        bool itself = kind != RefusedKind::Holder && SameText(text, held);
        return Refusal{reason, itself ? RefusedAs::Itself : RefusedAs::Above};
    }
    if (kind == RefusedKind::WithContents && IsSameOrAbove(held, text))
        return Refusal{reason, RefusedAs::Inside};
    return Refusal{NULL, RefusedAs::Itself};
}

// Both texts of the judged folder: as reached, and where it really lies.
static Refusal ByTexts(const JudgedFolder* judged, const wchar_t* held, RefusedKind kind, const wchar_t* reason)
{
    Refusal refusal = ByText(judged->spelled, held, kind, reason);
    if (!refusal.Refused() && judged->real[0])
        refusal = ByText(judged->real, held, kind, reason);
    return refusal;
}

// The judged folder's file id, read from its text the first time where no handle gave it.
static ULONGLONG JudgedIndex(JudgedFolder* judged)
{
    if (!judged->indexRead) {
        judged->indexRead = true;
        if (!ReadFileIndex(judged->lineage, &judged->index))
            judged->index = 0;
    }
    return judged->index;
}

// Reads the ids of the folders above the judged one the first time they are compared.
static void AncestorIds(JudgedFolder* judged)
{
    if (judged->ancestorIdsRead)
        return;
    judged->ancestorIdsRead = true;
    wchar_t path[kRealLocationChars];
    for (int at = 0; at < judged->ancestorCount; ++at) {
        ULONGLONG& index = judged->ancestors[at].index;
        if (!CopyTextPart(path, kRealLocationChars, judged->lineage, judged->ancestors[at].length) ||
            !ReadFileIndex(path, &index))
            index = 0;
    }
}

// True when the judged folder, whose file id agrees with that of a folder whose identity is
// `other` (NULL when it could not be read), is that folder, volume and all. Where it cannot be
// told: taken as the same.
static bool IsJudgedFolder(JudgedFolder* judged, const FolderIdentity* other)
{
    if (!judged->identityRead) {
        judged->identityRead = true;
        judged->identityKnown = judged->handle != INVALID_HANDLE_VALUE ? IdentityOf(judged->handle, &judged->identity)
                                                                        : ReadIdentity(judged->spelled, &judged->identity);
    }
    return other == NULL || !judged->identityKnown || SameIdentity(*other, judged->identity);
}

// The same for the folder above the judged one at `at`.
static bool IsAncestor(const JudgedFolder* judged, int at, const FolderIdentity* other)
{
    wchar_t ancestor[kRealLocationChars];
    FolderIdentity identity;
    return other == NULL || !CopyTextPart(ancestor, kRealLocationChars, judged->lineage, judged->ancestors[at].length) ||
           !ReadIdentity(ancestor, &identity) || SameIdentity(identity, *other);
}

// The identity of the folder at `path`, or NULL where it cannot be read.
static const FolderIdentity* IdentityAt(const wchar_t* path, FolderIdentity* identity)
{
    return ReadIdentity(path, identity) ? identity : NULL;
}

// By identity: the judged folder is the folder of file id `index`, or, when that is refused
// with all it holds, lies inside it. `identity` gives that folder's whole identity when the ids
// agree.
template <class Identity>
static Refusal ByIdentity(JudgedFolder* judged, ULONGLONG index, RefusedKind kind, const wchar_t* reason,
                          Identity identity)
{
    FolderIdentity other;
    if (index == 0)
        return Refusal{NULL, RefusedAs::Itself};
    if (JudgedIndex(judged) == index && IsJudgedFolder(judged, identity(&other)))
        return Refusal{reason, kind == RefusedKind::Holder ? RefusedAs::Above : RefusedAs::Itself};
    if (kind == RefusedKind::WithContents) {
        AncestorIds(judged);
        for (int at = 0; at < judged->ancestorCount; ++at)
            if (judged->ancestors[at].index == index && IsAncestor(judged, at, identity(&other)))
                return Refusal{reason, RefusedAs::Inside};
    }
    return Refusal{NULL, RefusedAs::Itself};
}

// Notes the texts of the folders above the judged one, up to its root; their ids are read
// when first compared (AncestorIds).
static void ReadAncestors(JudgedFolder* judged)
{
    wchar_t path[kRealLocationChars];
    CopyText(path, kRealLocationChars, judged->lineage);
    while (StepUp(path) && judged->ancestorCount < kMostAncestors) {
        judged->ancestors[judged->ancestorCount].length = static_cast<USHORT>(TextLength(path));
        judged->ancestors[judged->ancestorCount].index = 0;
        ++judged->ancestorCount;
    }
}

// Where the judged folder, which the caller did not find, lies: what its text opens now (its id
// read too), or where the nearest folder above it that exists really lies, with the missing
// steps below it as spelled. False where a step that does not open cannot be told missing, or
// where that folder's real location cannot be read.
static bool ReadWhereItWouldLie(JudgedFolder* judged, wchar_t* real)
{
    wchar_t above[kRealLocationChars];
    CopyText(above, kRealLocationChars, judged->spelled);
    for (;;) {
        SetLastError(ERROR_SUCCESS);
        HANDLE handle = OpenToIdentify(above);
        if (handle != INVALID_HANDLE_VALUE) {
            bool itself = TextLength(above) == TextLength(judged->spelled);
            if (itself && !FileIndexOf(handle, &judged->index))
                judged->index = 0;
            bool read = RealLocationOf(handle, real);
            CloseHandle(handle);
            return read && AppendText(real, kRealLocationChars, judged->spelled + TextLength(above));
        }
        DWORD error = GetLastError();
        if ((error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) || !StepUp(above)) {
            real[0] = 0;
            return false;
        }
    }
}

bool StartJudgement(JudgedFolder* judged, const wchar_t* spelledPath, HANDLE folder)
{
    judged->handle = folder == NULL ? INVALID_HANDLE_VALUE : folder;
    judged->index = 0;
    judged->indexRead = true;  // read below, from the handle or the text
    judged->ancestorIdsRead = false;
    judged->realKnown = false;
    judged->identityRead = false;
    judged->real[0] = 0;
    judged->lineage = judged->spelled;
    judged->ancestorCount = 0;
    judged->climbed[0] = 0;
    if (!NormaliseFolderText(spelledPath, judged->spelled))
        return false;
    wchar_t real[kRealLocationChars];
    if (judged->handle == INVALID_HANDLE_VALUE) {
        judged->realKnown = ReadWhereItWouldLie(judged, real);
    } else {
        if (!FileIndexOf(judged->handle, &judged->index))
            judged->index = 0;
        judged->realKnown = RealLocationOf(judged->handle, real);
    }
    // The real location comes from the system, in long names; one that cannot be compared is
    // the worst case.
    if (judged->realKnown && !NormaliseFolderText(real, judged->real))
        return false;
    if (judged->real[0] && SameText(judged->real, judged->spelled))
        judged->real[0] = 0;
    if (judged->real[0])
        judged->lineage = judged->real;
    ReadAncestors(judged);
    return true;
}

Refusal JudgeAgainstSet(const RefusedFolders* set, JudgedFolder* judged)
{
    if (set->incomplete)
        return Refusal{kIncomplete, RefusedAs::Everything};
    for (int i = 0; i < set->folderCount; ++i) {
        const RefusedFolder& folder = set->folders[i];
        Refusal refusal = ByTexts(judged, folder.path, folder.kind, folder.reason);
        if (refusal.Refused())
            return refusal;
    }
    for (int i = 0; i < set->folderCount; ++i) {
        const RefusedFolder& folder = set->folders[i];
        Refusal refusal = ByIdentity(judged, folder.index, folder.kind, folder.reason,
                                     [&folder](FolderIdentity* other) { return IdentityAt(folder.path, other); });
        if (refusal.Refused())
            return refusal;
    }
    return Refusal{NULL, RefusedAs::Itself};
}

bool StartParentJudgement(JudgedFolder* parent, const JudgedFolder& judged)
{
    if (judged.ancestorCount == 0 || !CopyText(parent->spelled, kRealLocationChars, judged.spelled) ||
        !StripLastComponent(parent->spelled))
        return false;
    parent->handle = INVALID_HANDLE_VALUE;
    // Its ids are those the judged folder read of the folders above it, or read when compared.
    parent->index = judged.ancestors[0].index;
    parent->indexRead = judged.ancestorIdsRead;
    parent->ancestorIdsRead = judged.ancestorIdsRead;
    parent->realKnown = judged.realKnown;
    parent->identityRead = false;
    parent->climbed[0] = 0;
    // Where it really lies: the nearest folder above the judged one as that really lies.
    if (!CopyTextPart(parent->real, kRealLocationChars, judged.lineage, judged.ancestors[0].length))
        return false;
    if (SameText(parent->real, parent->spelled))
        parent->real[0] = 0;
    parent->lineage = parent->real[0] ? parent->real : parent->spelled;
    parent->ancestorCount = judged.ancestorCount - 1;
    for (int at = 0; at < parent->ancestorCount; ++at)
        parent->ancestors[at] = judged.ancestors[at + 1];
    return true;
}

bool SameJudgement(JudgedFolder* first, JudgedFolder* second)
{
    if (first->realKnown != second->realKnown || first->ancestorCount != second->ancestorCount ||
        !TextsEqual(first->spelled, second->spelled) || !TextsEqual(first->real, second->real))
        return false;
    for (int at = 0; at < first->ancestorCount; ++at)
        if (first->ancestors[at].length != second->ancestors[at].length)
            return false;
    // The ids, where either judgement compared them: read for the other too.
    if ((first->indexRead || second->indexRead) && JudgedIndex(first) != JudgedIndex(second))
        return false;
    if (first->ancestorIdsRead || second->ancestorIdsRead) {
        AncestorIds(first);
        AncestorIds(second);
        for (int at = 0; at < first->ancestorCount; ++at)
            if (first->ancestors[at].index != second->ancestors[at].index)
                return false;
    }
    return true;
}

bool StartEntry(RefusedEntry* entryArea, const wchar_t* path, RefusedKind kind, const wchar_t* reason, bool byText)
{
    RefusedEntry& entry = *entryArea;
    entry.handle = INVALID_HANDLE_VALUE;
    entry.index = 0;
    entry.real[0] = 0;
    entry.kind = kind;
    entry.reason = reason;
    if (!NormaliseFolderText(path, entry.normal))
        return false;
    if (byText && ReadPlainness(entry.normal) != Plainness::Other)
        return true;  // where it lies, or would lie: judged by its text
    entry.handle = OpenToIdentify(entry.normal);
    if (entry.handle == INVALID_HANDLE_VALUE)
        return true;  // missing: judged by its text alone
    if (!FileIndexOf(entry.handle, &entry.index))
        entry.index = 0;
    wchar_t real[kRealLocationChars];
    if (entry.index && RealLocationOf(entry.handle, real) &&
        (!NormaliseFolderText(real, entry.real) || SameText(entry.real, entry.normal)))
        entry.real[0] = 0;
    return true;
}

void EndEntry(RefusedEntry* entry)
{
    if (entry->handle != INVALID_HANDLE_VALUE)
        CloseHandle(entry->handle);
    entry->handle = INVALID_HANDLE_VALUE;
}

// The identity of the entry, from its open handle, or NULL where it cannot be read.
static const FolderIdentity* EntryIdentity(const RefusedEntry& entry, FolderIdentity* identity)
{
    return IdentityOf(entry.handle, identity) ? identity : NULL;
}

bool EntryIsOwnProfile(const RefusedFolders* set, const RefusedEntry& entry)
{
    if (set->ownProfile < 0)
        return false;
    const RefusedFolder& own = set->folders[set->ownProfile];
    if (SameText(entry.normal, own.path) || (entry.real[0] && SameText(entry.real, own.path)))
        return true;
    FolderIdentity identity, ownIdentity;
    return entry.index != 0 && entry.index == own.index && EntryIdentity(entry, &identity) &&
           ReadIdentity(own.path, &ownIdentity) && SameIdentity(identity, ownIdentity);
}

// The folders above the entry's `text` that exist, as holders: one with the judged folder's id
// refuses it. A climb stops at a folder that was climbed for an earlier entry, so that a list
// whose profiles share their folders above opens those once.
static Refusal ByClimb(JudgedFolder* judged, const RefusedEntry& entry, const wchar_t* text)
{
    wchar_t above[kRealLocationChars];
    CopyText(above, kRealLocationChars, text);
    while (StepUp(above) && !(judged->climbed[0] && IsSameOrAbove(above, judged->climbed))) {
        ULONGLONG index;
        FolderIdentity identity;
        if (ReadFileIndex(above, &index) && index == JudgedIndex(judged) &&
            IsJudgedFolder(judged, IdentityAt(above, &identity)))
            return Refusal{entry.reason, RefusedAs::Above};
    }
    CopyText(above, kRealLocationChars, text);
    if (StepUp(above))
        CopyText(judged->climbed, kRealLocationChars, above);
    return Refusal{NULL, RefusedAs::Itself};
}

Refusal JudgeEntry(JudgedFolder* judged, const RefusedEntry& entry)
{
    Refusal refusal = ByTexts(judged, entry.normal, entry.kind, entry.reason);
    if (!refusal.Refused() && entry.real[0])
        refusal = ByTexts(judged, entry.real, entry.kind, entry.reason);
    if (refusal.Refused() || entry.index == 0)
        return refusal;
    refusal = ByIdentity(judged, entry.index, entry.kind, entry.reason,
                         [&entry](FolderIdentity* other) { return EntryIdentity(entry, other); });
    if (refusal.Refused() || JudgedIndex(judged) == 0)
        return refusal;  // a judged folder without an id holds nothing by identity
    refusal = ByClimb(judged, entry, entry.normal);
    if (!refusal.Refused() && entry.real[0])
        refusal = ByClimb(judged, entry, entry.real);
    return refusal;
}
