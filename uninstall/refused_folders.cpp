#include "uninstall/refused_folders.h"

#include "uninstall/cloud_folders.h"
#include "uninstall/known_folders.h"
#include "uninstall/profile_folders.h"
#include "uninstall/volume_root_folders.h"

static const wchar_t kUncomparableReason[] = L"its path cannot be compared";

static RefusedFolders theRefusedFolders;

// The areas of a judgement: one at a time, under the removal lock (a judgement shows nothing,
// so no second removal runs inside one). The folder judged, and the folder above it as its
// text names it (StartParentJudgement), which the profile list's one pass judges too: a removal
// that goes on to remove the emptied parent judges that folder next, and reads the list's word
// on it from here when it reads the same (SameJudgement), instead of reading the list again.
static JudgedFolder theJudgedFolder;
static struct {
    JudgedFolder folder;
    bool judged;  // `refusal` is the list's word on `folder`, for the next judgement
    Refusal refusal;
} theParent;

RefusedFolders* TheRefusedFolders()
{
    return &theRefusedFolders;
}

void CollectRefusedFolders(RefusedFolders* set)
{
    theParent.judged = false;
    StartRefusedSet(set);
    AddSystemAndKnownFolders(set);
    AddProfileFolders(set);
    AddCloudFolders(set);
    AddHolders(set);
}

// By name: inside a folder Windows keeps at a volume's root, as reached or as it really lies.
static Refusal ByVolumeRoot(const JudgedFolder* judged)
{
    bool itself = false;
    const wchar_t* reason = VolumeRootFolderReason(judged->spelled, &itself);
    if (reason == NULL && judged->real[0])
        reason = VolumeRootFolderReason(judged->real, &itself);
    return Refusal{reason, itself ? RefusedAs::Itself : RefusedAs::Inside};
}

// The profile list's word on the judged folder: from the last pass when that judged this very
// folder as the one above, else from a pass of its own, which judges the folder above it too.
static Refusal ByProfiles(const RefusedFolders* set, JudgedFolder* judged)
{
    if (theParent.judged && SameJudgement(judged, &theParent.folder)) {
        theParent.judged = false;  // once: the next removal reads the list anew
        return theParent.refusal;
    }
    JudgedFolder* folders[] = {judged, &theParent.folder};
    Refusal refusals[2];
    int count = StartParentJudgement(&theParent.folder, *judged) ? 2 : 1;
    bool whole;
    JudgeListedProfiles(set, folders, refusals, count, &whole);
    theParent.judged = count == 2 && whole;
    theParent.refusal = refusals[1];
    return refusals[0];
}

Refusal JudgeRefusedFolder(RefusedFolders* set, const wchar_t* spelledPath, HANDLE folder)
{
    JudgedFolder* judged = &theJudgedFolder;
    if (!StartJudgement(judged, spelledPath, folder))
        return Refusal{kUncomparableReason, RefusedAs::Everything};  // the worst case
    // A folder whose real location is not known is told by identity alone: every folder of the
    // set held by its text is opened for its id now.
    if (!judged->realKnown)
        ReadRowIdentities(set);
    Refusal refusal = JudgeAgainstSet(set, judged);
    if (!refusal.Refused())
        refusal = ByVolumeRoot(judged);
    if (!refusal.Refused())
        refusal = ByProfiles(set, judged);
    return refusal;
}

bool IsRefusedFolder(RefusedFolders* set, const wchar_t* spelledPath, HANDLE folder)
{
    return JudgeRefusedFolder(set, spelledPath, folder).Refused();
}
