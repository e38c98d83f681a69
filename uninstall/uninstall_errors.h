// Failure codes of the uninstall road and the notice each one shows.
#pragma once
#include <windows.h>

#include "resources/resource.h"

// Each failure is named by the string-table message it shows.
enum class UninstallError : UINT {
    ReadMachineValue = IDS_DATA_FOLDER_NOT_FOUND,  // the machine hive's DataDir, missing or unreadable
    DeleteIniFiles = IDS_INI_FILES_NOT_DELETED,
    DeleteGateScripts = IDS_GATESCRIPTS_NOT_DELETED,
    DeleteSites = IDS_SITES_NOT_DELETED,
    DeleteDataFolder = IDS_DATA_FOLDER_NOT_DELETED,
};

// Shows the message of `error` as a notice (no owner, no caption, no icon, OK only) unless
// `status` is ERROR_SUCCESS, and returns once the user closed it. This is where "missing"
// meets "failed": a DataDir or an item that is not there (ERROR_FILE_NOT_FOUND) shows the
// same notice as one that could not be read or removed: the user is told the step did not
// happen, whatever the reason. The
// box shows the message alone; the notice log's line names `status` after it.
void ReportUninstallError(UninstallError error, DWORD status);
