/*
 * Opens the top folder by its path once, then walks down by handle: NtCreateFile makes each new
 * folder relative to the one above, whose handle is closed right after the attempt. So at most two
 * handles are open at a time, however deep the chain. The deepest folder then receives the end
 * file. A failure stops the walk and leaves in place what was made before it.
 */
#include "folder_chain.h"

#include <windows.h>
#include <winternl.h>

namespace {

typedef NTSTATUS(NTAPI* CreateFileCall)(HANDLE*, ACCESS_MASK, OBJECT_ATTRIBUTES*, IO_STATUS_BLOCK*, LARGE_INTEGER*,
                                        ULONG, ULONG, ULONG, ULONG, void*, ULONG);

// An entry that is already there makes the call fail, so a second run over the same chain returns
// false.
const ULONG kCreateNew = 2;  // FILE_CREATE

HANDLE CreateRelative(CreateFileCall create, HANDLE folder, const wchar_t* name, bool isFolder)
{
    UNICODE_STRING relative;
    relative.Buffer = const_cast<wchar_t*>(name);
    // Counted in bytes without the terminator: "d" gives 2, "end.txt" gives 14.
    relative.Length = relative.MaximumLength = static_cast<USHORT>(lstrlenW(name) * sizeof(wchar_t));
    OBJECT_ATTRIBUTES attributes = {};
    attributes.Length = sizeof attributes;
    attributes.RootDirectory = folder;
    attributes.ObjectName = &relative;
    IO_STATUS_BLOCK io = {};
    HANDLE made = NULL;
    NTSTATUS status = create(&made, (isFolder ? FILE_LIST_DIRECTORY : GENERIC_WRITE) | SYNCHRONIZE, &attributes, &io,
                             NULL, FILE_ATTRIBUTE_NORMAL, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             kCreateNew, (isFolder ? FILE_DIRECTORY_FILE : FILE_NON_DIRECTORY_FILE) |
                                             FILE_SYNCHRONOUS_IO_NONALERT, NULL, 0);
    // Failure codes are negative. NULL stands for failure here, unlike the INVALID_HANDLE_VALUE of
    // CreateFileA.
    return status >= 0 ? made : NULL;
}

}  // namespace

bool MakeFolderChain(const std::string& top, int depth, const wchar_t* name)
{
    CreateFileCall create = reinterpret_cast<CreateFileCall>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtCreateFile")));
    HANDLE folder = CreateFileA(top.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                NULL, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, NULL);
    if (!create || folder == INVALID_HANDLE_VALUE)
        return false;
    // A depth of 0 skips the loop, and the file goes straight into the top folder.
    for (int level = 0; level < depth && folder; ++level) {
        HANDLE next = CreateRelative(create, folder, name, true);
        CloseHandle(folder);
        folder = next;
    }
    if (!folder)
        return false;
    HANDLE file = CreateRelative(create, folder, L"end.txt", false);
    CloseHandle(folder);
    if (!file)
        return false;
    CloseHandle(file);
    return true;
}
