// The system's folders and the shell's known folders (Windows and all inside it, both views of
// Program Files and Common Files, the profiles and their shell folders, Temp, ...): never
// removed, never emptied and never cleaned by the uninstall road.
#pragma once
#include <wchar.h>

// True when `path` (absolute) is one of those folders, for this user or all users, lies inside
// the Windows folder, or holds one of them: by its spelling (long names, backslashes, "." and
// ".." resolved, trailing dots and blanks dropped, device prefixes dropped, any case) and by
// what it opens (volume and file id of the folder and of each folder above it, as written and
// where it really lies), so that a link above it, a second drive name or a share that maps to
// one of them is caught too.
bool IsRefusedFolder(const wchar_t* path);
