// The few ntdll calls the delete walk stands on: a name opened relative to its folder's handle,
// a folder listed from its handle, what a handle is read and set. ntdll is loaded in every
// process; its functions are looked up by name, once, so the import table keeps to the five
// system libraries.
#pragma once
#include <windows.h>
#include <winternl.h>

#include <stddef.h>

// The information classes used, by number: the SDK's enumeration lacks some of them.
const FILE_INFORMATION_CLASS kFileBasicInformation = static_cast<FILE_INFORMATION_CLASS>(4);
const FILE_INFORMATION_CLASS kFileInternalInformation = static_cast<FILE_INFORMATION_CLASS>(6);
const FILE_INFORMATION_CLASS kFileDispositionInformation = static_cast<FILE_INFORMATION_CLASS>(13);
const FILE_INFORMATION_CLASS kFileAttributeTagInformation = static_cast<FILE_INFORMATION_CLASS>(35);
const FILE_INFORMATION_CLASS kFileIdFullDirectoryInformation = static_cast<FILE_INFORMATION_CLASS>(38);

const NTSTATUS kStatusNoMoreFiles = static_cast<NTSTATUS>(0x80000006);
const NTSTATUS kStatusNoSuchFile = static_cast<NTSTATUS>(0xC000000F);

// One entry of a FileIdFullDirectoryInformation listing. No pointers: one layout on x86 and x64.
struct NtDirectoryEntry {
    ULONG nextEntryOffset;  // bytes to the next entry; 0 on the last of a batch
    ULONG fileIndex;
    LARGE_INTEGER creationTime, lastAccessTime, lastWriteTime, changeTime;
    LARGE_INTEGER endOfFile, allocationSize;
    ULONG fileAttributes;
    ULONG fileNameLength;  // in bytes, no terminating zero
    ULONG eaSize;          // the reparse tag when fileAttributes has FILE_ATTRIBUTE_REPARSE_POINT
    LARGE_INTEGER fileId;
    WCHAR fileName[1];
};
static_assert(offsetof(NtDirectoryEntry, fileId) == 72 && offsetof(NtDirectoryEntry, fileName) == 80,
              "the listing's layout");

struct NtAttributeTag {
    ULONG fileAttributes;
    ULONG reparseTag;
};

// True when ntdll offers every call below; looked up on the first call. Callers are serialized
// (the uninstall road's lock), so the lookup happens once.
bool NtFileCallsReady();

// Opens `name` (`nameBytes` long, no wildcard) inside the folder `folder` refers to, whatever the
// folder is called by now. A link is opened as itself where the platform allows it, never followed.
NTSTATUS NtOpenRelative(HANDLE folder, const WCHAR* name, ULONG nameBytes, ACCESS_MASK access, HANDLE* opened);

// Lists the folder behind `folder` into `area`, one batch a call: FileIdFullDirectoryInformation
// entries chained by nextEntryOffset. `onlyName` (may be null) asks for that one entry; `restart`
// starts from the first entry. kStatusNoMoreFiles (or kStatusNoSuchFile for a name) at the end.
NTSTATUS NtListFolder(HANDLE folder, void* area, ULONG areaBytes, const UNICODE_STRING* onlyName, bool restart);

// The name the system knows the open file by (ObjectNameInformation): a UNICODE_STRING at the
// start of `area`, its text after it.
NTSTATUS NtQueryName(HANDLE file, void* area, ULONG areaBytes);

NTSTATUS NtQueryFile(HANDLE file, void* area, ULONG areaBytes, FILE_INFORMATION_CLASS what);
NTSTATUS NtSetFile(HANDLE file, void* area, ULONG areaBytes, FILE_INFORMATION_CLASS what);
