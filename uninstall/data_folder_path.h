// Tests on a data-folder path before anything is deleted. Pure text functions: no system calls.
#pragma once

// True when `path` may be handed to the shell's delete: a drive path "X:\..." or a share path
// "\\server\share\..." naming a folder below the root, with no wildcard and no step made
// only of dots and blanks ("." and ".." climb back up; Windows drops trailing dots and
// blanks, so "..." is the same). Empty, relative and root paths are refused.
bool IsRemovableDataFolder(const char* path);

// Shortens `path` in place to the text before its last backslash. A path with no backslash
// after its first character has no parent: it is left as it is and the result is false.
bool StripLastComponent(char* path);
