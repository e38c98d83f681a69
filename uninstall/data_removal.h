// The dialog's OK handling without the dialog: both hives' data folders, cleaned with one set
// of choices, or previewed. The dialog's OK, UninstRemoveData and UninstPreviewData all come
// through here.
#pragma once
#include "uninstall/data_folder_cleanup.h"

// The choices a number gives, as UninstRemoveData and the installer's action take it: the sum
// of 1 (the whole data folder), 2 (the folder "Sites" and the .ini files) and 4 (the folder
// "GateScripts"). False, with `choices` untouched, for a number outside 0 to 7.
bool ChoicesFromNumber(int number, UninstallChoices* choices);

// Reads DataDir from the user hive and cleans that folder, then from the machine hive and
// cleans that one, with the same choices; every failed step shows its notice, every step
// leaves its line in the notice log. The number of steps that failed or were refused, in both
// hives; 0 when each did its work or had nothing to do (a hive without DataDir included).
int RemoveChosenData(const UninstallChoices* choices);

// The same road without removing anything or showing any notice: each step's line says what it
// would remove. The number of steps that would be refused.
int PreviewChosenData(const UninstallChoices* choices);
