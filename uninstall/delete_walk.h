// The library's own delete: every entry found in its folder's listing, opened relative to that
// folder's handle, checked on its own handle against what the listing said, and deleted
// through that handle; a link never followed. Every removal of the uninstall road comes
// through here, starting from a folder the road holds open (uninstall/data_folder_open.h).
#pragma once
#include <windows.h>

#include "uninstall/nt_file.h"

// The walk's state for one removal: a level a folder (its handle), one listing area, the names
// of the last handles asked, the step's first failure and its tally. One instance, used under the removal lock
// (uninstall/removal_lock.h).
struct Walk;
Walk* TheWalk();

// What one step did, counted by the walk that does it as it goes (no second pass): what went
// (or, for a preview, what would go) and what stays. A link counts as a file.
struct StepTally {
    ULONG files, folders;  // marked for deletion, the step's own folder included
    ULONGLONG bytes;       // the files' sizes as their folders listed them
    ULONG left;            // entries that stay, the folders kept by what they hold included
    DWORD firstLeftStatus; // the Win32 status of the first entry that stayed
};

// Room for the full path of the first entry that stayed; a longer one is cut and ends in "...".
const int kStepPlaceChars = 1024;

// Starts a step: no failure yet, nothing counted.
void BeginStep(Walk* walk);

// Names the place the next step works on, `base` and `name` joined ("X:\a\Lumaro",
// "\\Sites"): the first entry that stays is told by its path below it. Only for the log;
// nothing is ever opened by it.
void NameStepPlace(Walk* walk, const wchar_t* base, const wchar_t* name);

// The step's tally, and the full path of the first entry that stayed (empty when none did).
const StepTally& TallyOf(const Walk* walk);
const wchar_t* FirstLeftPath(const Walk* walk);

// Counts an entry that stays: `name` (`chars` long) inside the folder the walk is in, or the
// step's place itself when `name` is NULL. The first one is remembered with `status`.
void LeaveEntry(Walk* walk, const WCHAR* name, int chars, DWORD status);

// Records the step's failure, a Win32 status; the first one is kept.
void FailStep(Walk* walk, DWORD status);

// The step's one status: ERROR_SUCCESS when `done`, otherwise its first failure
// (ERROR_ACCESS_DENIED when none was recorded: an entry swapped meanwhile, a link that cannot go
// as itself).
DWORD StepStatus(const Walk* walk, bool done);

// True when the entry open as `kind` is what the listing said of it: the same file id, folder
// or not, reparse point or not, and the same tag.
bool SameAsListed(const NtDirectoryEntry* listed, const EntryKind& kind);

// What kind of entry an attribute word tells: a folder or not, a link (a reparse point) or not.
const ULONG kKindAttributes = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;

inline bool IsFolder(ULONG attributes)
{
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

inline bool IsReparsePoint(ULONG attributes)
{
    return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// A folder that is not a link: the only kind the walk enters.
inline bool IsPlainFolder(ULONG attributes)
{
    return (attributes & kKindAttributes) == FILE_ATTRIBUTE_DIRECTORY;
}

// Opens the listed entry `listed` of `folder` as itself with `access` and keeps the handle only
// when it is what the listing said (SameAsListed); kStatusAccessDenied when it is not.
NTSTATUS OpenAsListed(Walk* walk, HANDLE folder, const NtDirectoryEntry* listed, ACCESS_MASK access, HANDLE* opened,
                      EntryKind* kind);

// Opens the listed `entry` of `folder` for its removal and keeps the handle only when it is
// what the listing said (SameAsListed and, for an entry that is not entered, the name its
// handle is known by). INVALID_HANDLE_VALUE, with the step's failure recorded, otherwise.
HANDLE OpenListedEntry(Walk* walk, HANDLE folder, const NtDirectoryEntry* entry, EntryKind* found);

// Closes a handle of the walk's or of the road's: a name the walk remembers for it is forgotten.
void CloseWalkHandle(Walk* walk, HANDLE handle);

// Removes the checked entry behind `entry` (closed here), listed in `folder` as `name` (`chars`
// long): a plain folder with all it holds, going on past what it cannot remove; a file or a
// link as itself. True when all of it was marked for deletion and `folder` no longer lists
// `name`: it goes only when its last handle closes, and a name that is back (or never went) is
// no success.
bool RemoveOpenedEntry(Walk* walk, HANDLE folder, const WCHAR* name, int chars, HANDLE entry, const EntryKind& kind);

// True when `folder` still lists `name` (`chars` long, no wildcard), in any case.
bool StillListed(Walk* walk, HANDLE folder, const WCHAR* name, int chars);

// Removes the entry `name` of the held folder `folder`. With `foldersOnly` a file stays.
// ERROR_SUCCESS when it existed and is gone, all it held included; ERROR_FILE_NOT_FOUND when
// there was none; ERROR_DIRECTORY when it is a file and a folder was asked for; otherwise the
// step's status.
DWORD RemoveEntry(Walk* walk, HANDLE folder, const wchar_t* name, bool foldersOnly);

// Removes every file directly in the held plain folder `folder` whose own (long) name ends in
// ".ini", in any case, as Windows' own "*.ini" matches a long name; never a folder, never a
// name that matches only through its short form. ERROR_SUCCESS also when nothing matched.
DWORD RemoveIniFiles(Walk* walk, HANDLE folder);

// The preview's twins of the removals above: the same entries found the same way, counted into
// the step's tally as what would go, and nothing opened but the folders, only to list them
// (a file's size comes from its listing). What cannot be listed is counted as left.

// The held data folder `folder` (not closed here), of `attributes`: a plain folder with all it
// holds, a link as itself.
void TallyHeldFolder(Walk* walk, HANDLE folder, ULONG attributes);

// As RemoveEntry, with the same results for what is missing and what is a file.
DWORD TallyEntry(Walk* walk, HANDLE folder, const wchar_t* name, bool foldersOnly);

// As RemoveIniFiles.
DWORD TallyIniFiles(Walk* walk, HANDLE folder);
