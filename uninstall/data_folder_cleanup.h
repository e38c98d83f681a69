// Removes the parts of a data folder the user chose in the uninstall-options dialog.
#pragma once
#include <windows.h>

// The check-box states captured on OK. The hidden favorites box removes nothing and is not
// read.
struct UninstallChoices {
    bool removeAll;      // the whole data folder, and its parent when that is left empty
    bool removeIni;      // the folder "Sites" and every "*.ini" in the data folder
    bool removeScripts;  // the folder "GateScripts" in the data folder
};

// Removes the chosen parts of `folder` (at most MAX_PATH - 1 characters); each failed or
// refused step shows its notice and the next one runs.
void CleanDataFolder(const wchar_t* folder, const UninstallChoices* choices);
