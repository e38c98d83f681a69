// The folders the uninstall road never removes, empties or enters, for this user and every
// other one, in every view: collected once per removal into one set that every judgement of
// that removal reads.
//
// A folder is refused in one of three ways:
// - itself: the folder is never removed or emptied, but what it holds may be (the caller's
//   profile and its known folders, Program Files, ProgramData, the profiles' folder, Public);
// - with all it holds: nothing inside is touched either (the Windows folder, the system's
//   components under Program Files, ProgramData\Microsoft, the caller's AppData\Roaming\Microsoft
//   and AppData\Local\Microsoft, every other user's profile, the Default profile, and on every
//   volume its recycle bin, System Volume Information and Config.Msi);
// - as a holder: a folder above a refused one, since removing it would remove that one too.
#pragma once
#include <windows.h>

#include "uninstall/folder_identity.h"

enum class RefusedKind : BYTE {
    Itself,
    WithContents,
};

const int kRefusedTextChars = MAX_PATH;
// Room for the folders collected and the folders above them (an ordinary system has about
// eighty and twenty).
const int kMostRefusedFolders = 512;

// Each folder is held by its text and its file id. Ids are compared first; where two agree, the
// folder is opened again by its text to compare the whole identity, the volume's included.
struct RefusedFolder {
    // As compared: resolved steps, long names, no trailing separator.
    wchar_t path[kRefusedTextChars];
    RefusedKind kind;
    ULONGLONG index;  // its file id; 0 when it is missing or has none
};

// Fixed areas, no heap. A folder whose real location differs from the name it was found by
// is held under both texts. The folders above each refused one, as found and as they really
// lie, are held too (refused themselves), so that a data folder that holds one is caught by
// what it is, however it was reached.
struct RefusedFolders {
    RefusedFolder folders[kMostRefusedFolders];
    int folderCount;
    // Something did not fit: every folder is then refused, the worst case.
    bool incomplete;
};

// Fills `set` anew: once per removal, under the removal lock. A second removal that runs
// inside the first (a second OK while a notice of the first is open) collects the same set
// again into the same instance.
void CollectRefusedFolders(RefusedFolders* set);

// The one instance, for the removal that holds the removal lock.
RefusedFolders* TheRefusedFolders();

// True when the folder open as `folder` (reached through the text `spelledPath`) must not be
// removed, emptied or entered. Judged by the spelling (any case, "." and "..", trailing dots
// and blanks, device prefixes, short names, "/") and by what the handle is: its identity, its
// real location read from the handle, and the identities of that location's ancestors, opened
// only to read them. `folder` needs FILE_READ_ATTRIBUTES; NULL or INVALID_HANDLE_VALUE when
// the folder does not exist: the folders above it as spelled are then opened instead.
bool IsRefusedFolder(const RefusedFolders* set, const wchar_t* spelledPath, HANDLE folder);

// For the collectors: adds `path` (absolute, any spelling) as a refused folder of `kind`,
// with its identity and, where it really lies elsewhere, under that text too. Missing folders
// are added by their text alone.
void AddRefusedFolder(RefusedFolders* set, const wchar_t* path, RefusedKind kind);
// Adds `name` inside the folder `parent` (as AddRefusedFolder).
void AddRefusedFolderIn(RefusedFolders* set, const wchar_t* parent, const wchar_t* name, RefusedKind kind);
// Reads the folder named by the value `name` of `key` (REG_SZ, or REG_EXPAND_SZ expanded) into
// `path` (MAX_PATH). A name without a root is taken inside the folder `inside`, where that has
// one (Windows XP keeps "Default User" and "All Users" so in its list of profiles). False when
// it is missing, empty, of another type, has no root or does not fit.
bool ReadFolderValue(HKEY key, const wchar_t* name, wchar_t* path, const wchar_t* inside = L"");
