// The library's own delete: the wide API on "\\?\" paths, so that trees deeper than MAX_PATH
// go too, and links never followed. Every removal of the uninstall road comes through here.
#pragma once
#include <windows.h>

// Removes the file, folder tree or link at `path` (absolute, at most MAX_PATH - 1 characters
// plus a short name). A folder that is a link (a reparse point) is never entered: only the
// link itself is removed, and when the platform does not let it be removed as a link it stays.
// The walk goes on past what it cannot remove. With `foldersOnly` a file is left alone.
// ERROR_SUCCESS when the item existed and is gone, all it held included; ERROR_FILE_NOT_FOUND
// when there was no such item; ERROR_DIRECTORY when a folder was asked for and the item is a
// file (it stays); ERROR_INVALID_NAME for a path the walk cannot take; otherwise the error that
// kept the item, or something in it (ERROR_ACCESS_DENIED where the walk's NT calls give no
// Win32 error: a file in use, a link that cannot go as itself, an entry swapped meanwhile).
DWORD DeleteItem(const wchar_t* path, bool foldersOnly);

// Removes every file directly in the folder `folder` whose own (long) name ends in ".ini",
// in any case; never a folder, never a name that matches only through its short form.
// ERROR_SUCCESS also when nothing matched; ERROR_FILE_NOT_FOUND when the folder does not
// exist; ERROR_DIRECTORY when it is a file; otherwise as DeleteItem, when one stays or when
// `folder` is a link (never entered).
DWORD DeleteIniFiles(const wchar_t* folder);

// True when `path` exists and is a folder that is a link (a reparse point).
bool IsFolderLink(const wchar_t* path);

// Removes the folder at `path` when it is empty and not a link; tells Explorer when it went.
// Best effort: a folder that stays is no failure of the caller's.
void RemoveEmptyFolder(const wchar_t* path);
