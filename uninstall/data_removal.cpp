#include "uninstall/data_removal.h"

#include "library/data_dir.h"
#include "library/exports.h"
#include "library/notice.h"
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

// A hive and how the log names its value.
struct Hive {
    HKEY key;
    const wchar_t* value;
};
static const Hive kUserHive = {HKEY_CURRENT_USER, L"HKEY_CURRENT_USER\\Software\\Kestrane\\Lumaro\\DataDir"};
static const Hive kMachineHive = {HKEY_LOCAL_MACHINE, L"HKEY_LOCAL_MACHINE\\Software\\Kestrane\\Lumaro\\DataDir"};

// One hive's folder. A hive without the value has nothing to do and says so; a value that is
// there but cannot be read refuses every chosen step. Only the machine hive's failure to read
// is shown, as it always was; the user hive's is silent.
static int CleanHive(const Hive& hive, const UninstallChoices* choices, CleanMode mode)
{
    wchar_t folder[MAX_PATH];
    DWORD status = ReadDataDir(hive.key, folder);
    if (mode == CleanMode::Remove && hive.key == HKEY_LOCAL_MACHINE)
        ReportUninstallError(UninstallError::ReadMachineValue, status);
    if (status == ERROR_FILE_NOT_FOUND) {
        wchar_t line[MAX_PATH];
        wsprintfW(line, L"Nothing to do: no %s value", hive.value);  // at most 70 characters
        LogNotice(line, mode == CleanMode::Remove ? L"Data removal" : L"Data preview");
        return 0;
    }
    return CleanDataFolder(status == ERROR_SUCCESS ? folder : hive.value, status, choices, mode);
}

// Each run has its own areas: a second OK pressed while a notice of the first is open runs
// this again inside the first, which then goes on with its own folder.
static int CleanBothHives(const UninstallChoices* choices, CleanMode mode)
{
    RemovalTurn turn;
    int failed = CleanHive(kUserHive, choices, mode);
    return failed + CleanHive(kMachineHive, choices, mode);
}

int RemoveChosenData(const UninstallChoices* choices)
{
    return CleanBothHives(choices, CleanMode::Remove);
}

int PreviewChosenData(const UninstallChoices* choices)
{
    return CleanBothHives(choices, CleanMode::Preview);
}

extern "C" int __cdecl UninstRemoveData(int choices)
{
    UninstallChoices chosen;
    if (!ChoicesFromNumber(choices, &chosen))
        return -1;  // nothing read, nothing removed
    return RemoveChosenData(&chosen);
}

extern "C" int __cdecl UninstPreviewData(int choices)
{
    UninstallChoices chosen;
    if (!ChoicesFromNumber(choices, &chosen))
        return -1;  // nothing read
    return PreviewChosenData(&chosen);
}
