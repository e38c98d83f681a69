#include "uninstall/data_folder_open.h"

#include "library/path.h"
#include "library/text.h"
#include "uninstall/link_trust.h"

// A folder on the way is listed and entered, nothing more.
static const ACCESS_MASK kWayAccess = FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | FILE_TRAVERSE;
// The data folder is also emptied, its attributes cleared and itself deleted.
static const ACCESS_MASK kDataFolderAccess = kWayAccess | DELETE | FILE_WRITE_ATTRIBUTES;

// Opens the root of `path` ("X:\" or "\\server\share\") by its NT name, the long form with
// its "\\?\" written "\??\": the one open by a name, and the same call as every open below it.
static DWORD OpenRoot(const wchar_t* path, HANDLE* root)
{
    *root = INVALID_HANDLE_VALUE;
    wchar_t rootText[MAX_PATH - 1];
    wchar_t name[MAX_PATH + 8];
    // The long form leaves room for the backslash a share's root is given.
    if (!CopyTextPart(rootText, MAX_PATH - 1, path, PathRootLength(path)) || !rootText[0] ||
        !LongPathForm(rootText, name, MAX_PATH + 7))
        return ERROR_INVALID_NAME;
    name[1] = L'?';
    int chars = TextLength(name);
    if (name[chars - 1] != L'\\') {  // a share's root is opened as its folder, "\??\UNC\s\share\"
        name[chars++] = L'\\';
        name[chars] = 0;
    }
    DWORD error = OpenNamedFolder(name, chars, kWayAccess, root);
    return error == ERROR_PATH_NOT_FOUND ? ERROR_FILE_NOT_FOUND : error;
}

// Follows the listed link `listed` of `folder`, when the caller may, to the folder it leads to.
static DWORD FollowLink(HANDLE folder, const NtDirectoryEntry* listed, HANDLE* opened, EntryKind* kind)
{
    if (!MayFollowLink(folder, listed->fileName, EntryNameChars(listed)))
        return kUntrustedLinkOnTheWay;
    DWORD status = OpenRelative(folder, listed->fileName, EntryNameChars(listed), kWayAccess, OpenAs::Followed, opened);
    if (status == ERROR_SUCCESS)
        status = ReadKind(*opened, kind);
    if (status == ERROR_SUCCESS && !IsFolder(kind->attributes))
        status = ERROR_ACCESS_DENIED;
    if (status != ERROR_SUCCESS && *opened != INVALID_HANDLE_VALUE) {
        CloseHandle(*opened);
        *opened = INVALID_HANDLE_VALUE;
    }
    return status;
}

// Opens the component `listed` of `folder` as its place on the path asks: the data folder (the
// last) for its removal, a folder on the way to be listed and entered, a link on the way
// followed when the caller may.
static DWORD OpenComponent(Walk* walk, HANDLE folder, const NtDirectoryEntry* listed, bool last, HANDLE* next,
                           EntryKind* kind)
{
    if (last && IsPlainFolder(listed->fileAttributes)) {
        DWORD status = OpenAsListed(walk, folder, listed, kDataFolderAccess, next, kind);
        if (status == ERROR_ACCESS_DENIED)  // may still be cleaned; its own delete will fail
            status = OpenAsListed(walk, folder, listed, kWayAccess, next, kind);
        return status;
    }
    if (last)  // a file or a link, opened as itself and never entered
        return OpenListedEntry(walk, folder, listed, next, kind);
    if (IsReparsePoint(listed->fileAttributes))
        return FollowLink(folder, listed, next, kind);
    if (IsFolder(listed->fileAttributes))
        return OpenAsListed(walk, folder, listed, kWayAccess, next, kind);
    return ERROR_FILE_NOT_FOUND;  // a file on the way: no such folder
}

// Steps down one level, to the component `name`: the handles move up, the new one becomes the
// folder.
static void Descend(Walk* walk, DataFolder* data, HANDLE next, const EntryKind& kind, PathStep name)
{
    CloseWalkHandle(walk, data->grandparent);
    data->grandparent = data->parent;
    data->parent = data->folder;
    data->parentKind = data->kind;
    data->parentName = data->name;
    data->folder = next;
    data->kind = kind;
    data->name = name;
}

DWORD OpenDataFolder(Walk* walk, const wchar_t* path, DataFolder* data)
{
    data->grandparent = data->parent = data->folder = INVALID_HANDLE_VALUE;
    data->parentHeldIt = false;
    data->name = data->parentName = PathStep();
    data->kind = data->parentKind = EntryKind();
    if (!NtFileCallsReady())
        return ERROR_PROC_NOT_FOUND;
    if (!CopyText(data->path, MAX_PATH, path))
        return ERROR_INVALID_NAME;
    DWORD error = OpenRoot(data->path, &data->folder);
    if (error != ERROR_SUCCESS)
        return error;
    int depth = 0;
    OneListed listed;
    PathSteps steps = PathStepsFrom(data->path, PathRootLength(data->path));
    while (NextPathStep(&steps)) {
        PathStep name = {steps.at, steps.chars};
        bool last = IsLastPathStep(steps);
        HANDLE next = INVALID_HANDLE_VALUE;
        EntryKind kind = EntryKind();
        error = ListOne(data->folder, data->path + name.at, name.chars, &listed);
        if (error == ERROR_SUCCESS) {
            error = OpenComponent(walk, data->folder, listed.Entry(), last, &next, &kind);
            if (error != ERROR_SUCCESS) {
                CloseWalkHandle(walk, next);
                return error;
            }
        } else {
            // A data folder that is not there leaves its parent to be removed when empty.
            data->parentHeldIt = last && error == ERROR_FILE_NOT_FOUND;
        }
        Descend(walk, data, next, kind, name);
        ++depth;
        if (error != ERROR_SUCCESS)
            return error;
    }
    return depth > 0 ? ERROR_SUCCESS : ERROR_INVALID_NAME;
}

void CloseDataFolder(Walk* walk, DataFolder* data)
{
    CloseWalkHandle(walk, data->folder);
    CloseWalkHandle(walk, data->parent);
    CloseWalkHandle(walk, data->grandparent);
    data->grandparent = data->parent = data->folder = INVALID_HANDLE_VALUE;
}

// ERROR_SUCCESS when the parent's listing names, under the data folder's name, the very folder
// held; ERROR_ACCESS_DENIED when it names another; otherwise the listing's failure.
static DWORD CheckParentHoldsIt(DataFolder* data)
{
    OneListed listed;
    DWORD status = ListOne(data->parent, data->path + data->name.at, data->name.chars, &listed);
    if (status == ERROR_SUCCESS && !SameAsListed(listed.Entry(), data->kind))
        status = ERROR_ACCESS_DENIED;
    return status;
}

DWORD RemoveHeldDataFolder(Walk* walk, DataFolder* data)
{
    StartTally(walk);
    if (!IsFolder(data->kind.attributes)) {
        data->parentHeldIt = false;
        return ERROR_DIRECTORY;  // a file named as the data folder stays
    }
    DWORD status = CheckParentHoldsIt(data);
    data->parentHeldIt = status == ERROR_SUCCESS;
    if (status != ERROR_SUCCESS) {
        LeaveEntry(walk, NULL, 0, status);  // all of it stays
        return status;
    }
    HANDLE folder = data->folder;
    data->folder = INVALID_HANDLE_VALUE;
    return RemoveOpenedEntry(walk, data->parent, data->path + data->name.at, data->name.chars, folder,
                             data->kind);  // closes it
}

DWORD RemoveEmptiedParent(Walk* walk, DataFolder* data)
{
    // Nothing held above the parent: the parent is the root.
    if (data->grandparent == INVALID_HANDLE_VALUE || data->parent == INVALID_HANDLE_VALUE ||
        !IsPlainFolder(data->parentKind.attributes))
        return ERROR_ACCESS_DENIED;
    OneListed listed;
    const wchar_t* parentName = data->path + data->parentName.at;
    DWORD status = ListOne(data->grandparent, parentName, data->parentName.chars, &listed);
    if (status == ERROR_SUCCESS && !SameAsListed(listed.Entry(), data->parentKind))
        status = ERROR_ACCESS_DENIED;  // not the folder that held the data folder, or a link to it
    HANDLE parent;
    EntryKind kind;
    if (status == ERROR_SUCCESS)
        status = OpenAsListed(walk, data->grandparent, listed.Entry(), DELETE | FILE_READ_ATTRIBUTES, &parent, &kind);
    if (status != ERROR_SUCCESS)
        return status;
    status = MarkDeleted(parent);  // refused unless the folder is empty
    // It goes when its last handle closes: the one held since the open, then this one.
    CloseWalkHandle(walk, data->parent);
    data->parent = INVALID_HANDLE_VALUE;
    CloseWalkHandle(walk, parent);
    if (status == ERROR_SUCCESS && StillListed(walk, data->grandparent, parentName, data->parentName.chars))
        status = ERROR_ACCESS_DENIED;  // its name is back, or never went
    return status;
}
