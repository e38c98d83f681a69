/*
 * Shows a failure's notice by casting its enum value straight to the message id.
 */
#include "uninstall/uninstall_errors.h"

#include "library/notice.h"

void ReportUninstallError(UninstallError error, DWORD status)
{
    if (status != ERROR_SUCCESS)
        ShowMessageFailure(static_cast<UINT>(error), status);
}
