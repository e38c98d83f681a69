// The refused set itself, at the bottom of the refused folders: its type, how a folder is added
// to it, and how a folder is judged against its rows and against an entry read at judgement
// time (the profile list's). The collectors stand above it and the one collecting call above
// them (uninstall/refused_folders.h); nothing here calls either.
//
// A folder is refused in one of three ways:
// - itself: never removed or emptied, but what it holds may be;
// - with all it holds: nothing inside is touched either;
// - as a holder: a folder above a refused one, since removing it would remove that one too.
#pragma once
#include <windows.h>

#include "uninstall/folder_identity.h"

enum class RefusedKind : BYTE {
    Itself,
    WithContents,
    Holder,  // refused itself, for the refused folder below it (whose reason it keeps)
};

// How a judged folder stands to the row that refused it.
enum class RefusedAs : BYTE {
    Itself,      // it is that folder
    Inside,      // it lies inside one refused with all it holds
    Above,       // it holds that folder
    Everything,  // nothing can be judged: every folder is refused (the reason says why)
};

// Why a folder is refused: the reason of the row that refused it, a constant text of that row's
// table ("another user's profile"), and how the folder stands to it. `reason` NULL: not refused.
struct Refusal {
    const wchar_t* reason;
    RefusedAs as;

    bool Refused() const { return reason != NULL; }
};

const int kRefusedTextChars = MAX_PATH;
// Room for the folders the tables name and those above them (an ordinary system has about a
// hundred), and the caller's cloud folders. The profiles are not held: they are read at
// judgement time, however many there are.
const int kMostRefusedFolders = 256;

// Room for the rows' texts, each held once in the set's own pool with its zero: a row's text
// is mostly far shorter than a path area, so the rows share one area rather than each keeping
// its own (an ordinary system's hundred rows take about a third of it).
const int kRefusedTextPoolChars = 16384;

// Each folder is held by its text and its file id. Ids are compared first; where two agree, the
// folder is opened again by its text to compare the whole identity, the volume's included. A
// folder whose text is where it lies, or would lie (uninstall/plain_folders.h), is held by its
// text alone: the judged folder's real location is compared with it, and it is opened for its
// id only where that location is not known (ReadRowIdentities).
struct RefusedFolder {
    // As compared: the one form of NormaliseFolderText, in the set's pool.
    const wchar_t* path;
    RefusedKind kind;
    bool byText;      // its text is where it lies: no id read yet
    ULONGLONG index;  // its file id; 0 when it is missing, has none or is held by its text
    const wchar_t* reason;
};

// Fixed areas, no heap. A folder whose real location differs from the name it was found by is
// held under both texts. The folders above each refused one, as found and as they really lie,
// are held too (AddHolders).
struct RefusedFolders {
    RefusedFolder folders[kMostRefusedFolders];
    int folderCount;
    wchar_t texts[kRefusedTextPoolChars];  // the rows' texts, one after the other
    int textChars;                          // of `texts`, those taken
    // Something did not fit: every folder is then refused, the worst case.
    bool incomplete;
    // The row of the caller's own profile, which the profile list's entries pass over; -1: none.
    int ownProfile;
};

// The one rule every folder text is compared in, the judged folder's and every row's and
// entry's alike: resolved steps ("/" as "\", the "\\?\", "\\.\" and "\??\" prefixes dropped,
// "." and ".." resolved, trailing dots and blanks dropped), long names (a "PROGRA~1" is
// expanded), no trailing separator. Case is left to the comparison. False, and `area`
// (kRealLocationChars) empty, when it does not fit, has no root or names a device.
bool NormaliseFolderText(const wchar_t* path, wchar_t* area);

// Empties `set` for a new collection.
void StartRefusedSet(RefusedFolders* set);

// For the collectors: adds `path` (absolute, any spelling) as a refused folder of `kind` for
// `reason`. A folder whose text is where it lies, or would lie, is added by its text alone,
// unopened; any other is opened for its identity and, where it really lies elsewhere, added
// under that text too. A folder already held is not read again. Returns the row of its text,
// or -1 when it added nothing (no folder's text, or no room).
int AddRefusedFolder(RefusedFolders* set, const wchar_t* path, RefusedKind kind, const wchar_t* reason);
// Adds `name` inside the folder `parent` (as AddRefusedFolder).
void AddRefusedFolderIn(RefusedFolders* set, const wchar_t* parent, const wchar_t* name, RefusedKind kind,
                        const wchar_t* reason);

// Adds the folders above every refused one that exist, refused as holders: the last step of a
// collection. Those above a folder held by its text are told by its text: a judged folder
// whose real location holds that text holds the folder.
void AddHolders(RefusedFolders* set);

// Reads the id of every folder held by its text, and adds the folders above it as holders: for
// a judged folder whose real location is not known, which can be told by identity alone. Once
// per collection; the set then holds what a collection that opened every folder would.
void ReadRowIdentities(RefusedFolders* set);

// Room for the folders above a judged one: every step takes a name and a separator.
const int kMostAncestors = kRealLocationChars / 2;

// A folder read at judgement time (a profile of the list): its text, and what it is where it
// exists, with its handle open until EndEntry.
struct RefusedEntry {
    wchar_t normal[kRealLocationChars];
    wchar_t real[kRealLocationChars];  // where it really lies when that is elsewhere; else empty
    HANDLE handle;
    ULONGLONG index;  // 0 when missing
    RefusedKind kind;
    const wchar_t* reason;
};

// The folder being judged, as the judgement reads it once: its texts, its identity and the ids
// of the folders above it. Large: an area of the removal's, under the removal lock.
struct JudgedFolder {
    HANDLE handle;      // the held folder; INVALID_HANDLE_VALUE when it does not exist
    // Its file id and those of the folders above it are read when a comparison by identity
    // first needs them (JudgedIndex, AncestorIds): a set whose folders are all held by their
    // texts needs none. The id is 0 where it is unknown.
    ULONGLONG index;
    bool indexRead;
    bool ancestorIdsRead;
    bool realKnown;     // where it really lies was read (`real`, or `spelled` when that is empty)
    bool identityRead;  // `identity` was asked for (once)
    bool identityKnown;
    FolderIdentity identity;
    wchar_t spelled[kRealLocationChars];  // the text it was reached by, normalised
    wchar_t real[kRealLocationChars];     // where it really lies, normalised; empty when unknown or the same
    // The folders above it, as prefixes of `real` (or of `spelled` when that is unknown): the
    // length of each text and, once read, its file id (0 where it cannot be opened), nearest first.
    const wchar_t* lineage;
    int ancestorCount;
    struct {
        USHORT length;
        ULONGLONG index;
    } ancestors[kMostAncestors];
    // The folder whose ancestors an entry's climb was last judged against (see JudgeEntry).
    wchar_t climbed[kRealLocationChars];
};

// Reads what is judged: `spelledPath` normalised, and where the folder open as `folder`
// (FILE_READ_ATTRIBUTES; NULL or INVALID_HANDLE_VALUE when it does not exist: what the text
// opens now, if anything, or where it would lie, below the nearest folder above it that exists)
// really lies, and the texts of the folders above it; their ids when first compared. False when
// the text cannot be compared: the worst case, refused.
bool StartJudgement(JudgedFolder* judged, const wchar_t* spelledPath, HANDLE folder);

// Reads into `parent` what StartJudgement would read for the folder above the judged one as
// its text names it, from what `judged` read, opening nothing: the texts and ids above it.
// False when that folder would be a root (never removed). A judgement of that folder reads the
// same (SameJudgement) unless the judged folder is a link or its real location was not known.
bool StartParentJudgement(JudgedFolder* parent, const JudgedFolder& judged);

// True when both judgements read the same: the same texts, ids and ids above (read for both
// where either read them). Judged against the same entries, they come to the same refusal.
bool SameJudgement(JudgedFolder* first, JudgedFolder* second);

// The judged folder against the set's rows: by text, by its id and by the ids above it.
Refusal JudgeAgainstSet(const RefusedFolders* set, JudgedFolder* judged);

// Reads `path` into `entry` as a folder of `kind` for `reason`: false, and nothing open, when it
// is no folder's text. EndEntry in every other case. With `byText` (every folder judged against
// it has a known real location), an entry whose text is where it lies is not opened: it is
// judged by its text alone.
bool StartEntry(RefusedEntry* entry, const wchar_t* path, RefusedKind kind, const wchar_t* reason, bool byText);
void EndEntry(RefusedEntry* entry);

// True when the entry is the caller's own profile of the set (by text or by identity).
bool EntryIsOwnProfile(const RefusedFolders* set, const RefusedEntry& entry);

// The judged folder against an entry as against a row, and against the folders above the entry
// that exist, as holders. For a run of entries (the list's profiles), the folders above an
// entry that were climbed for an earlier entry are not opened again.
Refusal JudgeEntry(JudgedFolder* judged, const RefusedEntry& entry);

// True when `outer` is `inner` or one of the folders above it; both in the one form.
bool IsSameOrAbove(const wchar_t* outer, const wchar_t* inner);
