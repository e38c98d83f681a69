#include "uninstall/data_folder_open.h"

#include "library/path.h"
#include "uninstall/link_trust.h"

// A folder on the way is listed and entered, nothing more.
static const ACCESS_MASK kWayAccess = FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | FILE_TRAVERSE;
// The data folder is also emptied, its attributes cleared and itself deleted.
static const ACCESS_MASK kDataFolderAccess = kWayAccess | DELETE | FILE_WRITE_ATTRIBUTES;

// Opens the root of `path` ("X:\" or "\\server\share\"): the one open by a path.
static HANDLE OpenRoot(const wchar_t* path, DWORD* error)
{
    wchar_t root[MAX_PATH + 8];
    int rootChars = PathRootLength(path);
    wchar_t rootText[MAX_PATH];
    if (rootChars <= 0 || rootChars >= MAX_PATH - 1) {
        *error = ERROR_INVALID_NAME;
        return INVALID_HANDLE_VALUE;
    }
    CopyMemory(rootText, path, rootChars * sizeof(wchar_t));
    rootText[rootChars] = 0;
    if (!LongPathForm(rootText, root, MAX_PATH + 8)) {
        *error = ERROR_INVALID_NAME;
        return INVALID_HANDLE_VALUE;
    }
    int chars = 0;
    while (root[chars])
        ++chars;
    if (root[chars - 1] != L'\\') {  // a share's root is opened as its folder, "\\?\UNC\s\share\"
        root[chars] = L'\\';
        root[chars + 1] = 0;
    }
    HANDLE handle = CreateFileW(root, kWayAccess | SYNCHRONIZE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                NULL, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, NULL);
    if (handle == INVALID_HANDLE_VALUE) {
        DWORD last = GetLastError();
        *error = last == ERROR_PATH_NOT_FOUND || last == ERROR_SUCCESS ? ERROR_FILE_NOT_FOUND : last;
    }
    return handle;
}

// Follows the listed link `listed` of `folder`, when the caller may, to the folder it leads to.
static DWORD FollowLink(HANDLE folder, const NtDirectoryEntry* listed, HANDLE* opened, EntryKind* kind)
{
    if (!MayFollowLink(folder, listed->fileName, EntryNameChars(listed)))
        return kUntrustedLinkOnTheWay;
    NTSTATUS status = OpenRelative(folder, listed->fileName, EntryNameChars(listed), kWayAccess, OpenAs::Followed, opened);
    if (NT_SUCCESS(status))
        status = ReadKind(*opened, kind);
    if (NT_SUCCESS(status) && !IsFolder(kind->attributes))
        status = kStatusAccessDenied;
    if (!NT_SUCCESS(status) && *opened != INVALID_HANDLE_VALUE) {
        CloseHandle(*opened);
        *opened = INVALID_HANDLE_VALUE;
    }
    return NT_SUCCESS(status) ? ERROR_SUCCESS : Win32Status(status);
}

static void KeepName(const NtDirectoryEntry* listed, WCHAR* name, int* chars)
{
    *chars = EntryNameChars(listed);
    CopyMemory(name, listed->fileName, *chars * sizeof(WCHAR));
}

// Steps down one level: the handles move up, the new one becomes the folder.
static void Descend(Walk* walk, DataFolder* data, HANDLE next, const EntryKind& kind)
{
    CloseWalkHandle(walk, data->grandparent);
    data->grandparent = data->parent;
    data->parent = data->folder;
    data->parentKind = data->kind;
    data->parentNameChars = data->nameChars;
    CopyMemory(data->parentName, data->name, data->nameChars * sizeof(WCHAR));
    data->folder = next;
    data->kind = kind;
}

DWORD OpenDataFolder(Walk* walk, const wchar_t* path, DataFolder* data)
{
    data->grandparent = data->parent = data->folder = INVALID_HANDLE_VALUE;
    data->parentIsRoot = true;
    data->parentHeldIt = false;
    data->nameChars = data->parentNameChars = 0;
    data->kind = data->parentKind = EntryKind();
    if (!NtFileCallsReady())
        return ERROR_PROC_NOT_FOUND;
    DWORD error = ERROR_SUCCESS;
    data->folder = OpenRoot(path, &error);
    if (data->folder == INVALID_HANDLE_VALUE)
        return error;
    int depth = 0;
    OneListed listed;
    for (int i = PathRootLength(path); path[i];) {
        int start = i;
        while (path[i] && path[i] != L'\\')
            ++i;
        int chars = i - start;
        if (path[i])
            ++i;
        bool last = path[i] == 0;
        NTSTATUS status = ListOne(data->folder, path + start, chars, &listed);
        if (!NT_SUCCESS(status)) {
            Descend(walk, data, INVALID_HANDLE_VALUE, EntryKind());
            data->parentIsRoot = depth == 0;
            // A data folder that is not there leaves its parent to be removed when empty.
            data->parentHeldIt = last && status == kStatusNoSuchFile;
            return status == kStatusNoSuchFile ? ERROR_FILE_NOT_FOUND : Win32Status(status);
        }
        const NtDirectoryEntry* entry = listed.Entry();
        HANDLE next = INVALID_HANDLE_VALUE;
        EntryKind kind;
        if (last && IsPlainFolder(entry->fileAttributes)) {
            status = OpenAsListed(walk, data->folder, entry, kDataFolderAccess, &next, &kind);
            if (status == kStatusAccessDenied)  // may still be cleaned; its own delete will fail
                status = OpenAsListed(walk, data->folder, entry, kWayAccess, &next, &kind);
            error = Win32Status(status);
        } else if (last) {  // a file or a link, opened as itself and never entered
            BeginStep(walk);
            next = OpenListedEntry(walk, data->folder, entry, &kind);
            error = StepStatus(walk, next != INVALID_HANDLE_VALUE);
        } else if (IsReparsePoint(entry->fileAttributes)) {
            error = FollowLink(data->folder, entry, &next, &kind);
        } else if (IsFolder(entry->fileAttributes)) {
            error = Win32Status(OpenAsListed(walk, data->folder, entry, kWayAccess, &next, &kind));
        } else {
            error = ERROR_FILE_NOT_FOUND;  // a file on the way: no such folder
        }
        if (error != ERROR_SUCCESS) {
            CloseWalkHandle(walk, next);
            return error;
        }
        Descend(walk, data, next, kind);
        KeepName(entry, data->name, &data->nameChars);
        data->parentIsRoot = depth == 0;
        ++depth;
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

// True when the parent's listing names, under the data folder's name, the very folder held.
static bool ParentHoldsIt(Walk* walk, DataFolder* data)
{
    OneListed listed;
    NTSTATUS status = ListOne(data->parent, data->name, data->nameChars, &listed);
    if (!NT_SUCCESS(status)) {
        FailStep(walk, Win32Status(status));
        return false;
    }
    bool same = SameAsListed(listed.Entry(), data->kind);
    if (!same)
        FailStep(walk, ERROR_ACCESS_DENIED);
    return same;
}

DWORD RemoveHeldDataFolder(Walk* walk, DataFolder* data)
{
    BeginStep(walk);
    if (!IsFolder(data->kind.attributes)) {
        data->parentHeldIt = false;
        return ERROR_DIRECTORY;  // a file named as the data folder stays
    }
    data->parentHeldIt = ParentHoldsIt(walk, data);
    if (!data->parentHeldIt)
        return StepStatus(walk, false);
    HANDLE folder = data->folder;
    data->folder = INVALID_HANDLE_VALUE;
    bool removed = RemoveOpened(walk, folder, data->kind);  // closes it
    return StepStatus(walk, removed && !StillListed(walk, data->parent, data->name, data->nameChars));
}

bool RemoveEmptiedParent(Walk* walk, DataFolder* data)
{
    if (data->parentIsRoot || data->grandparent == INVALID_HANDLE_VALUE || data->parent == INVALID_HANDLE_VALUE ||
        !IsPlainFolder(data->parentKind.attributes))
        return false;
    BeginStep(walk);
    OneListed listed;
    if (!NT_SUCCESS(ListOne(data->grandparent, data->parentName, data->parentNameChars, &listed)) ||
        !SameAsListed(listed.Entry(), data->parentKind))
        return false;  // not the folder that held the data folder, or a link to it
    HANDLE parent;
    EntryKind kind;
    if (!NT_SUCCESS(OpenAsListed(walk, data->grandparent, listed.Entry(), DELETE | FILE_READ_ATTRIBUTES, &parent, &kind)))
        return false;
    bool removed = NT_SUCCESS(MarkDeleted(parent));  // refused unless the folder is empty
    // It goes when its last handle closes: the one held since the open, then this one.
    CloseWalkHandle(walk, data->parent);
    data->parent = INVALID_HANDLE_VALUE;
    CloseWalkHandle(walk, parent);
    return removed && !StillListed(walk, data->grandparent, data->parentName, data->parentNameChars);
}
