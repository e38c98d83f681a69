// A collector of the refused set: the system's folders and the shell's known folders, the
// Windows folder and all inside it, every view of Program Files and Common Files with the
// system's components in them, ProgramData and the local AppData with the system's folder and
// the installers' caches in them, the caller's profile (the set's own profile) with its shell
// folders and the system's folder in its roaming AppData, the profiles' folder, Public, Temp.
// The shell's folders are read from its User Shell Folders keys first, from the shell where a
// value is missing.
#pragma once
#include "uninstall/refused_set.h"

void AddSystemAndKnownFolders(RefusedFolders* set);
