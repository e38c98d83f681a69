#include "uninstall/data_folder_cleanup.h"

#include <shlobj.h>

#include "library/path.h"
#include "library/text.h"
#include "uninstall/data_folder_open.h"
#include "uninstall/data_folder_path.h"
#include "uninstall/refused_folders.h"
#include "uninstall/uninstall_errors.h"

// The road of one data folder: the value taken in its one form, the folder opened once from the
// root (every link on the way decided on), judged, then every chosen step worked from the held
// handle, each step's one status shown with its notice.

// A value refused before anything is touched (not a folder the road may act on) counts as a
// failed step: each chosen step shows its notice.
static const DWORD kStepRefused = ERROR_ACCESS_DENIED;

// Room for the data folder and the longest name appended to it, for the shell's notices.
static const int kItemChars = MAX_PATH + 16;

// Tells Explorer windows that show `base` + `name` that it changed, as the shell's own delete
// did. The text is only named to the shell; nothing is opened by it.
static void NotifyShell(LONG event, const wchar_t* base, const wchar_t* name)
{
    wchar_t item[kItemChars];
    if (CopyText(item, kItemChars, base) && AppendText(item, kItemChars, name))
        SHChangeNotify(event, SHCNF_PATHW | SHCNF_FLUSHNOWAIT, item, NULL);
}

// Ends a step with its one status: the shell told of what changed when it succeeded, the
// step's notice shown when it did not.
static void EndStep(DWORD status, UninstallError error, LONG event, const wchar_t* base, const wchar_t* name)
{
    if (status == ERROR_SUCCESS)
        NotifyShell(event, base, name);
    ReportUninstallError(error, status);
}

// The judgement of the opened folder, by its spelling and by what its handle is: never a
// folder of the refused set, nor inside one that is refused with all it holds, nor one that
// holds them.
static DWORD JudgeDataFolder(const RefusedFolders* refused, const wchar_t* base, const DataFolder& data, DWORD opened)
{
    if (opened == kUntrustedLinkOnTheWay)
        return opened;
    return IsRefusedFolder(refused, base, data.folder) ? kStepRefused : opened;
}

// Removes the emptied maker's folder around a removed data folder; never a root, a known
// folder or a link. Best effort: a folder that stays is no failure.
static void RemoveMakersFolder(Walk* walk, const RefusedFolders* refused, DataFolder* data, const wchar_t* base)
{
    wchar_t parent[MAX_PATH];
    if (data->parentHeldIt && CopyText(parent, MAX_PATH, base) && StripLastComponent(parent) &&
        IsRemovableDataFolder(parent) && !IsRefusedFolder(refused, parent, data->parent) &&
        RemoveEmptiedParent(walk, data))
        SHChangeNotify(SHCNE_RMDIR, SHCNF_PATHW | SHCNF_FLUSHNOWAIT, parent, NULL);
}

// A step inside the data folder: only a plain folder that was opened and judged is entered.
static DWORD StepInside(const DataFolder& data, DWORD judged)
{
    if (judged != ERROR_SUCCESS)
        return judged;
    if (!IsFolder(data.kind.attributes))
        return ERROR_DIRECTORY;
    return IsPlainFolder(data.kind.attributes) ? ERROR_SUCCESS : kStepRefused;  // a link: never entered
}

// Removes the folder `name` ("\\Sites") inside the data folder, a file of that name left, and
// shows the step's notice.
static void RemoveSubfolder(Walk* walk, const DataFolder& data, const wchar_t* base, DWORD inside, const wchar_t* name,
                            UninstallError error)
{
    DWORD status = inside == ERROR_SUCCESS ? RemoveEntry(walk, data.folder, name + 1, true) : inside;
    EndStep(status, error, SHCNE_RMDIR, base, name);
}

void CleanDataFolder(const wchar_t* folder, const UninstallChoices* choices)
{
    Walk* walk = TheWalk();
    DataFolder data;
    // One trailing separator names the same folder: "X:\a\" works as "X:\a" in every step.
    // A folder too long for the area is refused, never cut.
    wchar_t base[MAX_PATH];
    bool taken = TakeDataFolder(folder, base, MAX_PATH);
    DWORD opened = OpenDataFolder(walk, taken ? base : L"", &data);
    RefusedFolders* refused = TheRefusedFolders();
    if (taken)
        CollectRefusedFolders(refused);  // once per removal of a folder
    DWORD judged = taken ? JudgeDataFolder(refused, base, data, opened) : kStepRefused;

    if (choices->removeAll) {
        DWORD status = judged == ERROR_SUCCESS ? RemoveHeldDataFolder(walk, &data) : judged;
        EndStep(status, UninstallError::DeleteDataFolder, SHCNE_RMDIR, base, L"");
        if (judged == ERROR_SUCCESS || (judged == ERROR_FILE_NOT_FOUND && data.parentHeldIt))
            RemoveMakersFolder(walk, refused, &data, base);
    } else {
        DWORD inside = StepInside(data, judged);
        if (choices->removeIni) {
            RemoveSubfolder(walk, data, base, inside, L"\\Sites", UninstallError::DeleteSites);
            DWORD status = inside == ERROR_SUCCESS ? RemoveIniFiles(walk, data.folder) : inside;
            EndStep(status, UninstallError::DeleteIniFiles, SHCNE_UPDATEDIR, base, L"");
        }
        if (choices->removeScripts)
            RemoveSubfolder(walk, data, base, inside, L"\\GateScripts", UninstallError::DeleteGateScripts);
    }
    CloseDataFolder(walk, &data);
}
