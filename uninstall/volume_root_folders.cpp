#include "uninstall/volume_root_folders.h"

#include <windows.h>

#include "library/path.h"
#include "library/text.h"
#include "uninstall/refused_set.h"

// The one table: each folder's name, then the reason it is refused, each ended by a zero, the
// table by a second one.
static const wchar_t kVolumeRootFolders[] =
    L"$Recycle.Bin\0" L"the recycle bin, each user's deleted items\0"
    L"RECYCLER\0" L"the recycle bin of NTFS volumes before Vista\0"
    L"RECYCLED\0" L"the recycle bin of FAT volumes before Vista\0"
    L"System Volume Information\0" L"the volume's restore points, shadow copies and index\0"
    L"Config.Msi\0" L"the installer service's rollback files of a running install\0"
    L"Windows.old\0" L"the Windows an upgrade replaced, with every user's old profile\0"
    L"$Windows.~BT\0" L"an upgrade's setup files and its way back\0"
    L"$Windows.~WS\0" L"an upgrade's installation sources\0"
    L"$WinREAgent\0" L"an update of the recovery environment and its way back\0"
    L"$SysReset\0" L"the logs and the way back of a reset of Windows\0"
    L"$GetCurrent\0" L"the files and logs of an upgrade to the newest Windows\0"
    L"Recovery\0" L"the recovery environment and the restore data of the PC\0"
    L"Boot\0" L"the boot manager and its settings, for a BIOS start\0"
    L"EFI\0" L"the boot manager and its settings, for a UEFI start\0"
    L"PerfLogs\0" L"the system's performance and diagnostics logs\0"
    L"inetpub\0" L"the web server's sites and logs, which Windows' updates also keep\0"
    L"MSOCache\0" L"Office's installation source, which its repair and updates need\0";

// The reason of the table's folder named by the first step below the root `root` characters
// long, or NULL; `*itself` true when that step is the last.
static const wchar_t* ReasonAt(const wchar_t* path, int root, bool* itself)
{
    if (root == 0)
        return NULL;
    PathSteps steps = PathStepsFrom(path, path[root] == L'\\' ? root + 1 : root);
    if (!NextPathStep(&steps))
        return NULL;
    *itself = IsLastPathStep(steps);
    const wchar_t* step = path + steps.at;
    int length = steps.chars;
    for (const wchar_t* name = kVolumeRootFolders; *name;) {
        const wchar_t* reason = name + TextLength(name) + 1;
        if (TextLength(name) == length && SameNameText(name, step, length))
            return reason;
        name = reason + TextLength(reason) + 1;
    }
    return NULL;
}

// Below a drive's or a share's root, or below the folder a volume is mounted in.
const wchar_t* VolumeRootFolderReason(const wchar_t* normal, bool* itself)
{
    if (const wchar_t* reason = ReasonAt(normal, PathRootLength(normal), itself))
        return reason;
    wchar_t volume[MAX_PATH];
    if (!GetVolumePathNameW(normal, volume, MAX_PATH))
        return NULL;
    int length = StripTrailingSeparator(volume);
    if (length > PathRootLength(volume) && IsSameOrAbove(volume, normal))
        return ReasonAt(normal, length, itself);
    return NULL;
}
