// The shell's known folders (Windows, Program Files, the profiles and their shell folders,
// Temp, ...): never removed and never emptied by the uninstall road.
#pragma once
#include <wchar.h>

// True when `path` (absolute) is one of the known folders, for this user or all users, or
// holds one. Both sides are compared in one form: long names, backslashes, no trailing
// backslash, any case.
bool IsOrHoldsKnownFolder(const wchar_t* path);
