// The library's own delete: every entry found in its folder's listing, opened relative to that
// folder's handle, checked on its own handle against what the listing said, and deleted
// through that handle; a link never followed. Every removal of the uninstall road comes
// through here, starting from a folder the road holds open (uninstall/data_folder_open.h).
#pragma once
#include <windows.h>

#include "uninstall/nt_file.h"

// The walk's state for one removal: a level a folder (its handle), one listing area, the names
// of the last handles asked, and the step's tally. Each step answers with its own Win32 status
// (ERROR_SUCCESS when it did all its work, otherwise its first failure); the tally says what
// went and what stayed. One instance, used under the removal lock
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

// Starts a step's tally: nothing counted, no entry left.
void StartTally(Walk* walk);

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
// when it is what the listing said (SameAsListed); ERROR_ACCESS_DENIED when it is not, and
// `*opened` INVALID_HANDLE_VALUE whenever it fails.
DWORD OpenAsListed(Walk* walk, HANDLE folder, const NtDirectoryEntry* listed, ACCESS_MASK access, HANDLE* opened,
                   EntryKind* kind);

// Opens the listed `entry` of `folder` for its removal and keeps the handle only when it is
// what the listing said (SameAsListed and, for an entry that is not entered, the name its
// handle is known by: ERROR_ACCESS_DENIED when it is not). `*opened` INVALID_HANDLE_VALUE
// whenever it fails.
DWORD OpenListedEntry(Walk* walk, HANDLE folder, const NtDirectoryEntry* entry, HANDLE* opened, EntryKind* found);

// Closes a handle of the walk's or of the road's: a name the walk remembers for it is forgotten.
void CloseWalkHandle(Walk* walk, HANDLE handle);

// Removes the checked entry behind `entry` (closed here), listed in `folder` as `name` (`chars`
// long): a plain folder with all it holds, going on past what it cannot remove; a file or a
// link as itself. ERROR_SUCCESS when all of it was marked for deletion and `folder` no longer
// lists `name`: it goes only when its last handle closes, and a name that is back (or never
// went) is no success. Otherwise the first failure (ERROR_ACCESS_DENIED when what stayed gave
// none of its own: an entry swapped meanwhile, a link that cannot go as itself).
DWORD RemoveOpenedEntry(Walk* walk, HANDLE folder, const WCHAR* name, int chars, HANDLE entry, const EntryKind& kind);

// True when `folder` still lists `name` (`chars` long, no wildcard), in any case.
bool StillListed(Walk* walk, HANDLE folder, const WCHAR* name, int chars);

// Removes the entry `name` of the held folder `folder`. With `foldersOnly` a file stays.
// ERROR_SUCCESS when it existed and is gone, all it held included; ERROR_FILE_NOT_FOUND when
// there was none; ERROR_DIRECTORY when it is a file and a folder was asked for; otherwise the
// step's first failure, as RemoveOpenedEntry's.
DWORD RemoveEntry(Walk* walk, HANDLE folder, const wchar_t* name, bool foldersOnly);

// Removes every file directly in the held plain folder `folder` whose own (long) name ends in
// ".ini", in any case, as Windows' own "*.ini" matches a long name; never a folder, never a
// name that matches only through its short form. ERROR_SUCCESS also when nothing matched.
DWORD RemoveIniFiles(Walk* walk, HANDLE folder);

// The preview's twins of the removals above: the same entries found the same way, counted into
// the step's tally as what would go, and nothing opened but the folders, only to list them
// (a file's size comes from its listing). What cannot be listed is counted as left.

// The held data folder `folder` (not closed here), of `attributes`: a plain folder with all it
// holds, a link as itself. ERROR_SUCCESS when all of it could be counted as going.
DWORD TallyHeldFolder(Walk* walk, HANDLE folder, ULONG attributes);

// As RemoveEntry, with the same results for what is missing and what is a file.
DWORD TallyEntry(Walk* walk, HANDLE folder, const wchar_t* name, bool foldersOnly);

// As RemoveIniFiles.
DWORD TallyIniFiles(Walk* walk, HANDLE folder);
