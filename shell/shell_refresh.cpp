// Asks the shell to redraw the desktop and My Computer once the installer has changed what
// they show (icons, shortcuts, drives).
#include <windows.h>
#include <shlobj.h>

#include "library/exports.h"

namespace {

struct RefreshStep {
    int folder;  // CSIDL of the folder whose item-id list is sent
    LONG event;
};

// Images and contents of both views first, then the desktop's contents once more.
const RefreshStep kRefreshSteps[] = {
    {CSIDL_DESKTOP, SHCNE_UPDATEIMAGE | SHCNE_UPDATEDIR},
    {CSIDL_DRIVES, SHCNE_UPDATEIMAGE | SHCNE_UPDATEDIR},
    {CSIDL_DESKTOP, SHCNE_UPDATEDIR},
};

}  // namespace

extern "C" void __cdecl UpdateShell()
{
    for (const RefreshStep& step : kRefreshSteps) {
        LPITEMIDLIST folder;  // written by a successful lookup, read only then
        if (FAILED(SHGetSpecialFolderLocation(NULL, step.folder, &folder)))
            continue;  // only this step is lost; the next folder may still be found
        // SHCNF_FLUSH: each notification is handled before the call returns.
        SHChangeNotify(step.event, SHCNF_IDLIST | SHCNF_FLUSH, folder, NULL);
        CoTaskMemFree(folder);
    }
}
