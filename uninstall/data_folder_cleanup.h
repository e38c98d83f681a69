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

// One silent shell delete of `path` (a folder with all it holds, or a wildcard pattern),
// with no undo. 0 on success; any other value is a failure, a path too long for the
// shell's double-zero list included.
int ShellDelete(const char* path);

// Removes the chosen parts of `folder`; each failed or refused step shows its notice and the
// next one runs. Always 1.
int CleanDataFolder(const char* folder, const UninstallChoices* choices);
