// The dialog's OK handling without the dialog: both hives' data folders, cleaned with one set
// of choices. The dialog's OK and UninstRemoveData both come through here.
#pragma once
#include "uninstall/data_folder_cleanup.h"

// The choices a number gives, as UninstRemoveData and the installer's action take it: the sum
// of 1 (the whole data folder), 2 (the folder "Sites" and the .ini files) and 4 (the folder
// "GateScripts"). False, with `choices` untouched, for a number outside 0 to 7.
bool ChoicesFromNumber(int number, UninstallChoices* choices);

// Reads DataDir from the user hive and cleans that folder, then from the machine hive and
// cleans that one, with the same choices; every failed step shows its notice.
void RemoveChosenData(const UninstallChoices* choices);
