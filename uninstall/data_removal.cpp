#include "uninstall/data_removal.h"

#include "library/data_dir.h"
#include "library/exports.h"
#include "uninstall/removal_lock.h"
#include "uninstall/uninstall_errors.h"

// The bits of UninstRemoveData's argument, the same three choices the dialog's boxes offer.
enum RemovalChoice {
    REMOVE_WHOLE_FOLDER = 1,
    REMOVE_INI_FILES = 2,   // the folder "Sites" and the .ini files
    REMOVE_GATESCRIPTS = 4,
    REMOVE_EVERY_CHOICE = REMOVE_WHOLE_FOLDER | REMOVE_INI_FILES | REMOVE_GATESCRIPTS,
};

void RemoveChosenData(const UninstallChoices* choices)
{
    // Each run has its own area: a second OK pressed while a notice of the first is open
    // runs this again inside the first, which then goes on with its own folder.
    RemovalTurn turn;
    wchar_t folder[MAX_PATH];
    if (ReadDataDir(HKEY_CURRENT_USER, folder) == ERROR_SUCCESS)  // a missing one is silent
        CleanDataFolder(folder, choices);
    if (ReportUninstallError(UNINSTALL_ERROR_READ_MACHINE_VALUE, ReadDataDir(HKEY_LOCAL_MACHINE, folder)))
        CleanDataFolder(folder, choices);
}

extern "C" int __cdecl UninstRemoveData(int choices)
{
    if (choices < 0 || choices > REMOVE_EVERY_CHOICE)
        return -1;  // nothing read, nothing removed

    UninstallChoices chosen = {};
    chosen.removeAll = (choices & REMOVE_WHOLE_FOLDER) ? 1 : 0;
    chosen.removeIni = (choices & REMOVE_INI_FILES) ? 1 : 0;
    chosen.removeScripts = (choices & REMOVE_GATESCRIPTS) ? 1 : 0;
    chosen.removeFavorites = chosen.removeAll;  // as the hidden box follows the whole-folder box
    RemoveChosenData(&chosen);
    return 0;
}
