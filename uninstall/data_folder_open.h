// The data folder opened once, component by component from the root, each relative to the
// handle of the one before and checked against its folder's listing, so that every link on
// the way is seen and decided on (uninstall/link_trust.h) rather than followed unseen, and a
// swap between the listing and the open is caught by the file id. Every step of the removal
// then works from the handles held here; none opens the data folder or a folder above it by
// its path again.
#pragma once
#include <windows.h>

#include "uninstall/delete_walk.h"

// ERROR_UNTRUSTED_MOUNT_POINT: a link on the way that the caller may not follow.
const DWORD kUntrustedLinkOnTheWay = 448;

// A component of the data folder's path, by its place in DataFolder::path: the name its
// folder's listing was asked for, and is asked for again.
struct PathStep {
    int at, chars;
};

struct DataFolder {
    HANDLE grandparent;  // the folder holding the parent; INVALID_HANDLE_VALUE when none is held,
                         // as when the parent is the root
    HANDLE parent;       // the folder holding the data folder (the maker's folder, or the root)
    HANDLE folder;       // the data folder itself, opened as itself and checked
    EntryKind parentKind, kind;
    bool parentHeldIt;   // the parent's listing named the held data folder (or none) before its delete
    PathStep parentName, name;
    wchar_t path[MAX_PATH];  // as it was opened
};

// Opens the data folder `path` (in TakeDataFolder's form, so fewer than MAX_PATH characters:
// a longer one is ERROR_INVALID_NAME, as one without a root is). ERROR_SUCCESS when
// `data->folder` holds it; otherwise the reason, with what was reached held (the parent, when
// only the data folder is missing): ERROR_FILE_NOT_FOUND when it or a folder on the way is missing,
// kUntrustedLinkOnTheWay for a link the caller may not follow, ERROR_ACCESS_DENIED for a
// folder on the way that is not what its listing said. CloseDataFolder in every case.
DWORD OpenDataFolder(Walk* walk, const wchar_t* path, DataFolder* data);
void CloseDataFolder(Walk* walk, DataFolder* data);

// The whole-folder step: the held data folder emptied and deleted through its handle (a link
// as itself). The parent's listing is asked first whether it still holds that very folder.
DWORD RemoveHeldDataFolder(Walk* walk, DataFolder* data);

// Removes the parent once it is empty, after the whole-folder step: reopened relative to the
// grandparent and checked to be the folder held, never a root. ERROR_SUCCESS when it went;
// ERROR_ACCESS_DENIED for a root or a folder that is not the one held (or whose name is back),
// otherwise the failure (ERROR_DIR_NOT_EMPTY for one that is not empty).
DWORD RemoveEmptiedParent(Walk* walk, DataFolder* data);
