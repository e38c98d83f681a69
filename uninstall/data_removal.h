// The dialog's OK handling without the dialog: both hives' data folders, cleaned with one set
// of choices. The dialog's OK and UninstRemoveData both come through here.
#pragma once
#include "uninstall/data_folder_cleanup.h"

// Reads DataDir from the user hive and cleans that folder, then from the machine hive and
// cleans that one, with the same choices; every failed step shows its notice.
void RemoveChosenData(const UninstallChoices* choices);
