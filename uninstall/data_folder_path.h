// Tests on a data-folder path before anything is deleted. Pure text functions: no system calls.
#pragma once
#include <wchar.h>

// True when `path` may be removed or cleaned: a drive path "X:\..." or a share path
// "\\server\share\..." naming a folder below the root, with no wildcard and no step made
// only of dots and blanks ("." and ".." climb back up; Windows drops trailing dots and
// blanks, so "..." is the same). Empty, relative and root paths are refused; one trailing
// backslash is allowed.
bool IsRemovableDataFolder(const wchar_t* path);
