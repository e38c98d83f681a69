// Tests on a data-folder path before anything is deleted. Pure text functions: no system calls.
#pragma once
#include <wchar.h>

// True when `path` may be removed or cleaned: a drive path "X:\..." or a share path
// "\\server\share\..." naming a folder below the root, with no wildcard, no empty step and no
// step ending in a dot or a blank (".", ".." and "..." climb, and Windows reads "a." and "a "
// as "a" while the long "\\?\" form keeps them). Empty, relative, device and root paths are
// refused; one trailing separator is allowed.
bool IsRemovableDataFolder(const wchar_t* path);

// The one form every step of the uninstall road takes the DataDir `value` in: checked by
// IsRemovableDataFolder as it is read, then every separator a backslash and the one trailing
// separator dropped, so that "X:\a\" and "X:/a" are "X:\a" for the whole folder and for the
// items inside alike, and "X:\a\\" is refused by all. False, and `area` empty, when refused or
// too long for `areaSize` characters.
bool TakeDataFolder(const wchar_t* value, wchar_t* area, int areaSize);
