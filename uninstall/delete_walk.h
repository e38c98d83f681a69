// The library's own delete: the wide API on "\\?\" paths, so that trees deeper than MAX_PATH
// go too, and links never followed. Every removal of the uninstall road comes through here.
#pragma once
#include <windows.h>

// What an item turned out to be, and whether it is gone.
enum DeleteOutcome {
    DELETE_DONE = 0,      // the item existed and is gone, all it held included
    DELETE_MISSING,       // there was no such item
    DELETE_NOT_A_FOLDER,  // a folder was asked for and the item is a file; it stays
    DELETE_INCOMPLETE,    // something could not be removed (or a link refused): it stays
};

// Removes the file, folder tree or link at `path` (absolute, at most MAX_PATH - 1 characters
// plus a short name). A folder that is a link (a reparse point) is never entered: only the
// link itself is removed, and when the platform does not let it be removed as a link it stays.
// The walk goes on past what it cannot remove. With `foldersOnly` a file is left alone.
DeleteOutcome DeleteItem(const wchar_t* path, bool foldersOnly);

// Removes every file directly in the folder `folder` whose own (long) name ends in ".ini",
// in any case; never a folder, never a name that matches only through its short form.
// DELETE_DONE also when nothing matched; DELETE_MISSING when the folder does not exist;
// DELETE_INCOMPLETE when one stays, or when `folder` is a link or a file.
DeleteOutcome DeleteIniFiles(const wchar_t* folder);

// True when `path` exists and is a folder that is a link (a reparse point).
bool IsFolderLink(const wchar_t* path);

// Removes the folder at `path` when it is empty and not a link; tells Explorer when it went.
bool RemoveEmptyFolder(const wchar_t* path);
