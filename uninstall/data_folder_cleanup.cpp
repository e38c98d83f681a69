#include "uninstall/data_folder_cleanup.h"

#include "library/path.h"
#include "library/text.h"
#include "uninstall/data_folder_path.h"
#include "uninstall/delete_walk.h"
#include "uninstall/known_folders.h"
#include "uninstall/uninstall_errors.h"

// A step refused before anything is touched (the data folder is not one the road may act on,
// or is a link) counts as failed: it shows its notice.
static const DWORD kStepRefused = ERROR_ACCESS_DENIED;

// Room for the data folder and the longest name appended to it.
static const int kItemChars = MAX_PATH + 16;

// A data folder the road may act on: absolute, below a root, no wildcard or climbing step,
// and neither a system or known folder, nor inside the Windows folder, nor holding one.
static bool IsSafeDataFolder(const wchar_t* folder)
{
    return IsRemovableDataFolder(folder) && !IsRefusedFolder(folder);
}

// Removes `name` (with the separator before it) inside the data folder `base`, or refuses when
// the folder is not safe to touch or is a link (never entered); shows the step's notice unless
// all of it went.
static void DeleteInDataFolder(const wchar_t* base, bool enterable, const wchar_t* name, UninstallError error)
{
    DWORD status = kStepRefused;
    wchar_t item[kItemChars];
    if (enterable && CopyText(item, kItemChars, base) && AppendText(item, kItemChars, name))
        status = DeleteItem(item, false);
    ReportUninstallError(error, status);
}

// Removes the maker's folder around a deleted data folder once nothing else is in it; never
// a root, a known folder or a link.
static void RemoveEmptyParent(const wchar_t* base)
{
    wchar_t parent[MAX_PATH];
    if (CopyText(parent, MAX_PATH, base) && StripLastComponent(parent) && IsSafeDataFolder(parent))
        RemoveEmptyFolder(parent);  // fails, silently, unless the folder is empty
}

void CleanDataFolder(const wchar_t* folder, const UninstallChoices* choices)
{
    // One trailing separator names the same folder: "X:\a\" works as "X:\a" in every step.
    // A folder too long for the area is refused, never cut.
    wchar_t base[MAX_PATH];
    bool usable = TakeDataFolder(folder, base, MAX_PATH) && !IsRefusedFolder(base);

    if (choices->removeAll) {
        ReportUninstallError(UninstallError::DeleteDataFolder, usable ? DeleteItem(base, true) : kStepRefused);
        if (usable)
            RemoveEmptyParent(base);
        return;  // the single-item steps have nothing left to do
    }
    bool enterable = usable && !IsFolderLink(base);
    if (choices->removeIni) {
        DeleteInDataFolder(base, enterable, L"\\Sites", UninstallError::DeleteSites);
        ReportUninstallError(UninstallError::DeleteIniFiles, enterable ? DeleteIniFiles(base) : kStepRefused);
    }
    if (choices->removeScripts)
        DeleteInDataFolder(base, enterable, L"\\GateScripts", UninstallError::DeleteGateScripts);
}
