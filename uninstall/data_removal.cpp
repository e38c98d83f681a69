#include "uninstall/data_removal.h"

#include "library/exports.h"
#include "uninstall/data_dir_lookup.h"

// The bits of UninstRemoveData's argument, the same three choices the dialog's boxes offer.
enum RemovalChoice {
    REMOVE_WHOLE_FOLDER = 1,
    REMOVE_INI_FILES = 2,   // the folder "Sites" and the .ini files
    REMOVE_GATESCRIPTS = 4,
    REMOVE_EVERY_CHOICE = REMOVE_WHOLE_FOLDER | REMOVE_INI_FILES | REMOVE_GATESCRIPTS,
};

void RemoveChosenData(const UninstallChoices* choices)
{
    // The machine read replaces the user read in the same area; each cleanup copies first.
    if (ReadUserDataDir(DataDirBuffer))
        CleanDataFolder(DataDirBuffer, choices);
    if (ReadMachineDataDir(DataDirBuffer))
        CleanDataFolder(DataDirBuffer, choices);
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
