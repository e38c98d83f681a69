#include "uninstall/data_folder_cleanup.h"

#include "library/text.h"
#include "uninstall/data_folder_path.h"
#include "uninstall/uninstall_errors.h"

// Stands for the shell's result when a step is refused before the shell is asked: any
// non-zero value makes the step show its notice.
static const LONG kStepRefused = ERROR_BAD_PATHNAME;

int ShellDelete(const char* path)
{
    // The shell reads a list of names ended by an empty one: the path and two zeros.
    char list[MAX_PATH] = {0};
    if (!CopyText(list, sizeof list - 1, path))
        return ERROR_FILENAME_EXCED_RANGE;

    SHFILEOPSTRUCTA operation = {};
    operation.hwnd = NULL;
    operation.wFunc = FO_DELETE;
    operation.pFrom = list;
    operation.pTo = list;  // ignored by a delete
    operation.fFlags = FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI;  // and never FOF_ALLOWUNDO
    return SHFileOperationA(&operation);
}

// Deletes `name` inside the data folder `base`, or refuses when the folder is not safe to
// touch or the joined path does not fit; shows the step's notice unless the shell succeeded.
static void DeleteInDataFolder(const char* base, bool usable, const char* name, UninstallError code)
{
    char work[MAX_PATH] = {0};
    LONG status = kStepRefused;
    if (usable && CopyText(work, sizeof work, base) && AppendText(work, sizeof work, name))
        status = ShellDelete(work);
    ReportUninstallError(code, status);
}

// Removes the maker's folder around a deleted data folder once nothing else is in it.
// A parent that is itself a root ("C:" names the drive's current folder) is left alone.
static void RemoveEmptyParent(const char* base)
{
    char work[MAX_PATH] = {0};
    if (CopyText(work, sizeof work, base) && StripLastComponent(work) && IsRemovableDataFolder(work))
        RemoveDirectoryA(work);  // fails, silently, unless the folder is empty
}

int CleanDataFolder(const char* folder, const UninstallChoices* choices)
{
    char base[MAX_PATH] = {0};
    bool usable = CopyText(base, sizeof base, folder) && IsRemovableDataFolder(base);

    if (choices->removeAll) {
        ReportUninstallError(UNINSTALL_ERROR_DELETE_DATA_FOLDER, usable ? ShellDelete(base) : kStepRefused);
        if (usable)
            RemoveEmptyParent(base);
        return 1;  // the single-item steps have nothing left to do
    }
    if (choices->removeIni) {
        DeleteInDataFolder(base, usable, "\\Sites", UNINSTALL_ERROR_DELETE_SITES);
        DeleteInDataFolder(base, usable, "\\*.ini", UNINSTALL_ERROR_DELETE_INI_FILES);
    }
    if (choices->removeScripts)
        DeleteInDataFolder(base, usable, "\\GateScripts", UNINSTALL_ERROR_DELETE_GATESCRIPTS);
    return 1;
}
