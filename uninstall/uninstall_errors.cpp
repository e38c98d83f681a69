#include "uninstall/uninstall_errors.h"

#include "library/module.h"
#include "library/notice.h"
#include "resources/resource.h"

static UINT MessageForError(int code)
{
    switch (code) {
    case UNINSTALL_ERROR_OPEN_MACHINE_KEY:
    case UNINSTALL_ERROR_READ_MACHINE_VALUE:
        return IDS_DATA_FOLDER_NOT_FOUND;
    case UNINSTALL_ERROR_DELETE_INI_FILES:
        return IDS_INI_FILES_NOT_DELETED;
    case UNINSTALL_ERROR_DELETE_FAVORITES:
        return IDS_FAVORITES_NOT_DELETED;
    case UNINSTALL_ERROR_DELETE_GATESCRIPTS:
        return IDS_GATESCRIPTS_NOT_DELETED;
    case UNINSTALL_ERROR_DELETE_SITES:
        return IDS_SITES_NOT_DELETED;
    case UNINSTALL_ERROR_DELETE_DATA_FOLDER:
        return IDS_DATA_FOLDER_NOT_DELETED;
    default:
        return IDS_UNSPECIFIED_PROFILE_ERROR;
    }
}

int ReportUninstallError(int code, LONG status)
{
    if (status == 0)
        return 1;

    char text[MAX_PATH];
    text[0] = 0;  // a missing string shows an empty notice, never stale bytes
    LoadStringA(GetModuleInstance(), MessageForError(code), text, sizeof text);
    ShowNoticeA(text, NULL, MB_OK);
    return 0;
}
