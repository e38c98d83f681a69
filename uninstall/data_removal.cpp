#include "uninstall/data_removal.h"

#include "library/data_dir.h"
#include "library/exports.h"
#include "uninstall/removal_lock.h"
#include "uninstall/uninstall_errors.h"

// The bits of the choices number, the same three choices the dialog's boxes offer.
static const int kRemoveWholeFolder = 1;
static const int kRemoveIniFiles = 2;  // the folder "Sites" and the .ini files
static const int kRemoveGateScripts = 4;
static const int kRemoveEveryChoice = kRemoveWholeFolder | kRemoveIniFiles | kRemoveGateScripts;

bool ChoicesFromNumber(int number, UninstallChoices* choices)
{
    if (number < 0 || number > kRemoveEveryChoice)
        return false;
    choices->removeAll = (number & kRemoveWholeFolder) != 0;
    choices->removeIni = (number & kRemoveIniFiles) != 0;
    choices->removeScripts = (number & kRemoveGateScripts) != 0;
    return true;
}

void RemoveChosenData(const UninstallChoices* choices)
{
    // Each run has its own area: a second OK pressed while a notice of the first is open
    // runs this again inside the first, which then goes on with its own folder.
    RemovalTurn turn;
    wchar_t folder[MAX_PATH];
    // Every failure in the user hive is silent (no key, no value, a value that cannot be
    // read); the machine hive's is told.
    if (ReadDataDir(HKEY_CURRENT_USER, folder) == ERROR_SUCCESS)
        CleanDataFolder(folder, choices);
    DWORD status = ReadDataDir(HKEY_LOCAL_MACHINE, folder);
    ReportUninstallError(UninstallError::ReadMachineValue, status);
    if (status == ERROR_SUCCESS)
        CleanDataFolder(folder, choices);
}

extern "C" int __cdecl UninstRemoveData(int choices)
{
    UninstallChoices chosen;
    if (!ChoicesFromNumber(choices, &chosen))
        return -1;  // nothing read, nothing removed
    RemoveChosenData(&chosen);
    return 0;
}
