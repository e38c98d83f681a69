// Removes the parts of a data folder the user chose in the uninstall-options dialog.
#pragma once
#include <windows.h>

// The four check-box states captured on OK, each 0 or 1.
struct UninstallChoices {
    int removeAll;        // the whole data folder, and its parent when that is left empty
    int removeIni;        // the folder "Sites" and every "*.ini" in the data folder
    int removeScripts;    // the folder "GateScripts" in the data folder
    int removeFavorites;  // follows the whole-folder box; removes nothing
};

// Removes the chosen parts of `folder` (at most MAX_PATH - 1 characters); each failed or
// refused step shows its notice and the next one runs. Always 1.
int CleanDataFolder(const wchar_t* folder, const UninstallChoices* choices);
