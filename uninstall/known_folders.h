// The system's folders and the shell's known folders, for the refused set: the Windows folder
// and all inside it, every view of Program Files and Common Files with the system's components
// in them, ProgramData and the system's folder in it, the caller's profile with its shell
// folders and the system's folders in its AppData, the profiles' folder, Public, Temp.
#pragma once
#include "uninstall/refused_folders.h"

void AddSystemAndKnownFolders(RefusedFolders* set);
