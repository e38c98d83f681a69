// Failure codes of the uninstall road and the notice each one shows.
#pragma once
#include <windows.h>

enum UninstallError {
    UNINSTALL_ERROR_OPEN_MACHINE_KEY = 1,
    UNINSTALL_ERROR_READ_MACHINE_VALUE = 2,
    UNINSTALL_ERROR_DELETE_INI_FILES = 3,
    UNINSTALL_ERROR_DELETE_FAVORITES = 4,  // no caller raises it; its message stays in the table
    UNINSTALL_ERROR_DELETE_GATESCRIPTS = 5,
    UNINSTALL_ERROR_DELETE_SITES = 6,
    UNINSTALL_ERROR_DELETE_DATA_FOLDER = 7,
};

// Returns 1 when `status` is 0. Otherwise shows the string-table message for `code` as a
// notice (no owner, no caption, no icon, OK only) and returns 0 once the user closed it.
int ReportUninstallError(int code, LONG status);
