// Removes the parts of a data folder the user chose in the uninstall-options dialog, or
// previews what that would remove.
#pragma once
#include <windows.h>

// The check-box states captured on OK. The hidden favorites box removes nothing and is not
// read.
struct UninstallChoices {
    bool removeAll;      // the whole data folder, and its parent when that is left empty
    bool removeIni;      // the folder "Sites" and every "*.ini" in the data folder
    bool removeScripts;  // the folder "GateScripts" in the data folder
};

// Whether the steps remove, or only count what they would remove.
enum class CleanMode { Remove, Preview };

// Works on the chosen parts of `folder` (at most MAX_PATH - 1 characters), the DataDir value
// read with `valueStatus` (anything but ERROR_SUCCESS refuses every chosen step). Each chosen
// step writes one line to the notice log. To remove: each failed or refused step shows its
// notice and the next one runs; the result is the number of steps that failed or were refused.
// A preview opens and judges the folder as the removal does, removes nothing and shows
// nothing; the result is the number of steps that would be refused.
int CleanDataFolder(const wchar_t* folder, DWORD valueStatus, const UninstallChoices* choices, CleanMode mode);
