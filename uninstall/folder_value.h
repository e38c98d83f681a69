// A folder named by a registry value, for the collectors of the refused set: read, expanded
// and taken by the one path rule, so that every spelling Windows resolves names its folder.
#pragma once
#include <windows.h>

// Room for a folder read from a value: what the profile and the shell functions take.
const int kFolderValueChars = MAX_PATH;

enum class FolderValue {
    Read,        // `path` names a folder
    Missing,     // no such value
    NoFolder,    // empty, of another type, relative, a device: no folder's path
    Unreadable,  // there, but it cannot be read whole (too long, access refused)
};

// Reads the folder named by the value `name` of `key` (REG_SZ, or REG_EXPAND_SZ expanded) into
// `path` (kFolderValueChars), resolved as every folder of the refused set is compared: "/" as
// "\", device prefixes ("\\?\", "\\.\", "\??\") dropped, "." and ".." resolved, no trailing
// separator. A name without a root is taken inside the folder `inside`, where that has one
// (Windows XP keeps "Default User" and "All Users" so in its list of profiles).
FolderValue ReadFolderValue(HKEY key, const wchar_t* name, wchar_t* path, const wchar_t* inside = L"");
