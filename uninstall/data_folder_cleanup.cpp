#include "uninstall/data_folder_cleanup.h"

#include <shlobj.h>

#include "library/path.h"
#include "library/text.h"
#include "uninstall/data_folder_open.h"
#include "uninstall/data_folder_path.h"
#include "uninstall/data_removal_log.h"
#include "uninstall/data_removal_refusal.h"
#include "uninstall/refused_folders.h"
#include "uninstall/uninstall_errors.h"

// The road of one data folder: the value taken in its one form, the folder opened once from the
// root (every link on the way decided on), judged, then every chosen step worked from the held
// handle, each step's one status shown with its notice and its one line in the log. A preview
// takes the same road and counts instead of removing.

// A value refused before anything is touched (not a folder the road may act on) counts as a
// failed step: each chosen step shows its notice.
static const DWORD kStepRefused = ERROR_ACCESS_DENIED;

// Room for the data folder and the longest name appended to it.
static const int kItemChars = MAX_PATH + 16;

// One step of the road: its notice, the name it works on inside the data folder ("" for the
// folder itself), its name in the log, and what the shell is told when it worked.
struct Step {
    UninstallError error;
    const wchar_t* name;
    const wchar_t* label;
    LONG event;
};
static const Step kWholeFolder = {UninstallError::DeleteDataFolder, L"", L"Whole data folder", SHCNE_RMDIR};
static const Step kSites = {UninstallError::DeleteSites, L"\\Sites", L"Sites folder", SHCNE_RMDIR};
static const Step kIniFiles = {UninstallError::DeleteIniFiles, L"", L".ini files", SHCNE_UPDATEDIR};
static const Step kGateScripts = {UninstallError::DeleteGateScripts, L"\\GateScripts", L"GateScripts folder",
                                  SHCNE_RMDIR};

// One data folder on the road: what was opened and judged, and the steps counted so far.
struct Road {
    Walk* walk;
    bool preview;
    bool showNotices;     // false for a preview, and for a value that could not be read
    const wchar_t* base;  // the folder as taken, or the value as read when it was refused
    DataFolder data;
    DWORD judged;
    wchar_t why[kRefusalChars];  // why `judged` refused it
    int failed;                  // steps that failed or were refused (would be, for a preview)
};

// Tells Explorer windows that show `base` + `name` that it changed, as the shell's own delete
// did. The text is only named to the shell; nothing is opened by it.
static void NotifyShell(LONG event, const wchar_t* base, const wchar_t* name)
{
    wchar_t item[kItemChars];
    if (CopyText(item, kItemChars, base) && AppendText(item, kItemChars, name))
        SHChangeNotify(event, SHCNF_PATHW | SHCNF_FLUSHNOWAIT, item, NULL);
}

// The judgement of the opened folder, by its spelling and by what its handle is: never a
// folder of the refused set, nor inside one that is refused with all it holds, nor one that
// holds them. Writes why when it refuses.
static DWORD JudgeDataFolder(Road* road, RefusedFolders* refused, DWORD opened)
{
    if (opened == kUntrustedLinkOnTheWay) {
        CopyText(road->why, kRefusalChars, L"a link on the way to it is not one the caller may follow");
        return opened;
    }
    if (opened != ERROR_SUCCESS && opened != ERROR_FILE_NOT_FOUND)
        CopyText(road->why, kRefusalChars, L"it could not be opened as its folders list it");
    Refusal refusal = JudgeRefusedFolder(refused, road->base, road->data.folder);
    if (!refusal.Refused())
        return opened;
    DescribeRefusal(refusal, road->why, kRefusalChars);
    return kStepRefused;
}

// Ends a step: its line in the log; for a removal, the shell told of what changed when it
// succeeded, the step's notice shown when it did not, and a step that did not do its work
// counted. `refusal` is the road's word before the step ran (ERROR_SUCCESS when it ran), `why`
// its reason; `status` the step's own.
static void EndStep(Road* road, const Step& step, DWORD refusal, const wchar_t* why, DWORD status)
{
    wchar_t place[kItemChars];
    if (!(CopyText(place, kItemChars, road->base) && AppendText(place, kItemChars, step.name)))
        CopyText(place, kItemChars, road->base);
    bool ran = refusal == ERROR_SUCCESS;
    if (!ran)
        status = refusal;
    const StepTally& tally = TallyOf(road->walk);
    if (status == ERROR_FILE_NOT_FOUND && (!ran || tally.left == 0)) {
        LogNothingToDo(road->preview, step.label, road->judged == ERROR_FILE_NOT_FOUND ? road->base : place,
                       L" is not there");
        status = ERROR_FILE_NOT_FOUND;
    } else if (!ran) {
        LogStepRefused(road->preview, step.label, road->base, why, status);  // the data folder was refused
        ++road->failed;
    } else if (status == ERROR_SUCCESS && tally.files == 0 && tally.folders == 0) {
        LogNothingToDo(road->preview, step.label, place, L" holds no .ini file");
    } else {
        LogStepTally(road->preview, step.label, place, tally, FirstLeftPath(road->walk));
        if (status != ERROR_SUCCESS && !road->preview)
            ++road->failed;
    }
    if (!road->showNotices)
        return;
    if (status == ERROR_SUCCESS)
        NotifyShell(step.event, road->base, step.name);
    ReportUninstallError(step.error, status);
}

// Removes the emptied maker's folder around a removed data folder; never a root, a known
// folder or a link. Best effort: a folder that stays is no failure.
static void RemoveMakersFolder(Walk* walk, RefusedFolders* refused, DataFolder* data, const wchar_t* base)
{
    wchar_t parent[MAX_PATH];
    if (data->parentHeldIt && CopyText(parent, MAX_PATH, base) && StripLastComponent(parent) &&
        IsRemovableDataFolder(parent) && !IsRefusedFolder(refused, parent, data->parent) &&
        RemoveEmptiedParent(walk, data) == ERROR_SUCCESS)
        SHChangeNotify(SHCNE_RMDIR, SHCNF_PATHW | SHCNF_FLUSHNOWAIT, parent, NULL);
}

// The whole-folder step: the held folder emptied and deleted, or counted; a file named as the
// data folder stays.
static void RunWholeFolder(Road* road, RefusedFolders* refused)
{
    DWORD refusal = road->judged;
    const wchar_t* why = road->why;
    if (refusal == ERROR_SUCCESS && !IsFolder(road->data.kind.attributes)) {
        refusal = ERROR_DIRECTORY;
        why = L"it is a file, not a folder";
    }
    DWORD status = refusal;
    NameStepPlace(road->walk, road->base, L"");
    if (refusal == ERROR_SUCCESS && road->preview) {
        status = TallyHeldFolder(road->walk, road->data.folder, road->data.kind.attributes);
    } else if (refusal == ERROR_SUCCESS) {
        status = RemoveHeldDataFolder(road->walk, &road->data);
    }
    EndStep(road, kWholeFolder, refusal, why, status);
    if (!road->preview && (road->judged == ERROR_SUCCESS || (road->judged == ERROR_FILE_NOT_FOUND && road->data.parentHeldIt)))
        RemoveMakersFolder(road->walk, refused, &road->data, road->base);
}

// A step inside the data folder: only a plain folder that was opened and judged is entered.
static DWORD StepInside(const Road* road, const wchar_t** why)
{
    *why = road->why;
    if (road->judged != ERROR_SUCCESS)
        return road->judged;
    if (!IsFolder(road->data.kind.attributes)) {
        *why = L"it is a file, not a folder";
        return ERROR_DIRECTORY;
    }
    if (IsPlainFolder(road->data.kind.attributes))
        return ERROR_SUCCESS;
    *why = L"it is a link, which is never entered";
    return kStepRefused;
}

// The Sites or GateScripts step: the folder `step.name` inside the data folder, a file of
// that name left.
static void RunSubfolder(Road* road, const Step& step)
{
    const wchar_t* why;
    DWORD refusal = StepInside(road, &why);
    DWORD status = refusal;
    if (refusal == ERROR_SUCCESS) {
        NameStepPlace(road->walk, road->base, step.name);
        const wchar_t* name = step.name + 1;  // past the backslash
        status = road->preview ? TallyEntry(road->walk, road->data.folder, name, true)
                               : RemoveEntry(road->walk, road->data.folder, name, true);
    }
    EndStep(road, step, refusal, why, status);
}

static void RunIniFiles(Road* road)
{
    const wchar_t* why;
    DWORD refusal = StepInside(road, &why);
    DWORD status = refusal;
    if (refusal == ERROR_SUCCESS) {
        NameStepPlace(road->walk, road->base, L"");
        status = road->preview ? TallyIniFiles(road->walk, road->data.folder)
                               : RemoveIniFiles(road->walk, road->data.folder);
    }
    EndStep(road, kIniFiles, refusal, why, status);
}

int CleanDataFolder(const wchar_t* folder, DWORD valueStatus, const UninstallChoices* choices, CleanMode mode)
{
    Road road;
    road.walk = TheWalk();
    road.preview = mode == CleanMode::Preview;
    // A value that cannot be read was never shown step by step (the machine hive's shows its
    // own notice): it is logged and counted only.
    road.showNotices = !road.preview && valueStatus == ERROR_SUCCESS;
    road.failed = 0;
    road.why[0] = 0;
    // One trailing separator names the same folder: "X:\a\" works as "X:\a" in every step.
    // A folder too long for the area is refused, never cut.
    wchar_t base[MAX_PATH];
    bool taken = valueStatus == ERROR_SUCCESS && TakeDataFolder(folder, base, MAX_PATH);
    road.base = taken ? base : folder;
    DWORD opened = OpenDataFolder(road.walk, taken ? base : L"", &road.data);
    RefusedFolders* refused = TheRefusedFolders();
    if (taken) {
        CollectRefusedFolders(refused);  // once per removal of a folder
        road.judged = JudgeDataFolder(&road, refused, opened);
    } else {
        road.judged = valueStatus == ERROR_SUCCESS ? kStepRefused : valueStatus;
        CopyText(road.why, kRefusalChars,
                 valueStatus == ERROR_SUCCESS
                     ? L"not a folder the removal takes (a full path below a root, no wildcard, no \".\" or \"..\" step, no device form)"
                     : L"its DataDir value could not be read");
    }

    if (choices->removeAll) {
        RunWholeFolder(&road, refused);
    } else {
        if (choices->removeIni) {
            RunSubfolder(&road, kSites);
            RunIniFiles(&road);
        }
        if (choices->removeScripts)
            RunSubfolder(&road, kGateScripts);
    }
    CloseDataFolder(road.walk, &road.data);
    return road.failed;
}
