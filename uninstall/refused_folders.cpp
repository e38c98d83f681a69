#include "uninstall/refused_folders.h"

#include "uninstall/cloud_folders.h"
#include "uninstall/known_folders.h"
#include "uninstall/profile_folders.h"
#include "uninstall/volume_root_folders.h"

static const wchar_t kUncomparableReason[] = L"its path cannot be compared";

static RefusedFolders theRefusedFolders;
// The folder being judged: one judgement at a time, under the removal lock (a judgement shows
// nothing, so no second removal runs inside one).
static JudgedFolder theJudgedFolder;

RefusedFolders* TheRefusedFolders()
{
    return &theRefusedFolders;
}

void CollectRefusedFolders(RefusedFolders* set)
{
    StartRefusedSet(set);
    AddSystemAndKnownFolders(set);
    AddProfileFolders(set);
    AddCloudFolders(set);
    AddHolders(set);
}

// By name: inside a folder Windows keeps at a volume's root, as reached or as it really lies.
static Refusal ByVolumeRoot(const JudgedFolder* judged)
{
    const wchar_t* reason = VolumeRootFolderReason(judged->spelled);
    if (reason == NULL && judged->real[0])
        reason = VolumeRootFolderReason(judged->real);
    return Refusal{reason, RefusedAs::Inside};
}

Refusal JudgeRefusedFolder(const RefusedFolders* set, const wchar_t* spelledPath, HANDLE folder)
{
    JudgedFolder* judged = &theJudgedFolder;
    if (!StartJudgement(judged, spelledPath, folder))
        return Refusal{kUncomparableReason, RefusedAs::Everything};  // the worst case
    Refusal refusal = JudgeAgainstSet(set, judged);
    if (!refusal.Refused())
        refusal = ByVolumeRoot(judged);
    if (!refusal.Refused())
        refusal = JudgeListedProfiles(set, judged);
    return refusal;
}

bool IsRefusedFolder(const RefusedFolders* set, const wchar_t* spelledPath, HANDLE folder)
{
    return JudgeRefusedFolder(set, spelledPath, folder).Refused();
}
