// The few ntdll calls the removal stands on, as typed operations: an entry opened relative to
// its folder's handle, what an open entry is (kind and id), its link count, its attributes
// cleared and put back, its deletion, the name its handle is known by, a folder listed batch by
// batch. ntdll is loaded in every process; its functions are looked up by name, once, so the
// import table keeps to the five system libraries. Each call answers with a Win32 status
// (ERROR_SUCCESS when it worked): an NTSTATUS is turned into one here, once, and never leaves
// this file, nor does a FILE_* structure.
#pragma once
#include <windows.h>
#include <winternl.h>

#include <stddef.h>

// True when ntdll offers every call below; looked up on the first call. Callers are serialized
// (the removal lock), so the lookup happens once.
bool NtFileCallsReady();

// The listing's information class, and one entry of it. No pointers: one layout on x86 and x64.
const FILE_INFORMATION_CLASS kFileIdFullDirectoryInformation = static_cast<FILE_INFORMATION_CLASS>(38);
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

inline int EntryNameChars(const NtDirectoryEntry* entry)
{
    return static_cast<int>(entry->fileNameLength / sizeof(WCHAR));
}

// What an open entry is, read on its own handle.
struct EntryKind {
    ULONG attributes;
    ULONG reparseTag;  // 0 when not a reparse point; Wine: 0 for every link too (see DeleteAsItself)
    LONGLONG id;       // the file id; 0 on a file system without ids
};

// How an entry is opened: as itself (a link is not followed where the platform allows it),
// or followed to what it leads to (a link on the way the caller trusts).
enum class OpenAs { Itself, Followed };

// Opens `name` (`chars` long, no wildcard) inside the folder `folder` refers to, whatever the
// folder is called by now.
DWORD OpenRelative(HANDLE folder, const WCHAR* name, int chars, ACCESS_MASK access, OpenAs how, HANDLE* opened);

// Opens the folder the object manager knows as `ntName` (`chars` long, "\??\X:\"), following
// links as any open by name does: for a volume's root, the one folder the removal opens by a
// name that is not relative to a folder it holds.
DWORD OpenNamedFolder(const WCHAR* ntName, int chars, ACCESS_MASK access, HANDLE* opened);

DWORD ReadKind(HANDLE entry, EntryKind* kind);
// The file id alone: asks no access of the handle.
DWORD ReadFileId(HANDLE entry, LONGLONG* id);
DWORD ReadLinkCount(HANDLE file, ULONG* links);

// Sets the entry's attributes (0 is taken as FILE_ATTRIBUTE_NORMAL); its times stay.
DWORD WriteAttributes(HANDLE entry, ULONG attributes);

// Marks the entry for deletion: it goes when its last handle closes; a folder must be empty
// by then. Wine: Wine 8 has no immediate delete (FileDispositionInformationEx, 0xC0000002),
// which Windows 10 offers, so the delete on close serves both. Pinned by DeleteWalk's
// ReadOnlyHiddenAndSystemEntriesAreRemoved and AChainOfAThousandFoldersGoesWhole.
DWORD MarkDeleted(HANDLE entry);

// The names the system knows a folder and an entry in it by: the object manager's full names,
// in one area of the NT name limit (32,767 characters), the folder's first and the entry's
// after it. An entry's name is its folder's, a separator and at most 255 characters, so both fit
// while the folder's name takes less than half of it (about 16,000 characters); past that the
// entry's name does not fit, and its read fails.
const ULONG kNameAreaBytes = sizeof(UNICODE_STRING) + 32768 * sizeof(WCHAR);
struct HandleNames {
    alignas(8) BYTE area[kNameAreaBytes];
    ULONG entryAt;  // where the entry's name starts: past the folder's, aligned
    const UNICODE_STRING* Folder() const { return reinterpret_cast<const UNICODE_STRING*>(area); }
    const UNICODE_STRING* Entry() const { return reinterpret_cast<const UNICODE_STRING*>(area + entryAt); }
};
// Reads the folder's name into the area's start; the entry's read comes after it.
DWORD ReadFolderName(HANDLE folder, HandleNames* names);
// Reads the entry's name past the folder's, which ReadFolderName read last.
DWORD ReadEntryName(HANDLE entry, HandleNames* names);

// A folder's listing, one batch at a time.
// At least one entry with the longest name (80 + 510 bytes); 2 KB, some twenty entries of a
// short name, since a folder the walk comes back to is listed again past what it passed over.
const ULONG kBatchBytes = 2048;
struct ListBatch {
    alignas(8) BYTE area[kBatchBytes];
    ULONG next;  // offset of the next entry in area; kBatchUsed when a new batch is needed
    bool fresh;  // no batch was asked for yet: the first one starts the listing
};
const ULONG kBatchUsed = 0xFFFFFFFF;

// Starts the listing of a folder's handle at its beginning (a restart scan): what was deleted
// meanwhile is gone from it.
void StartListing(ListBatch* batch);

// Goes on with a listing whose batch was used up, where the folder's handle stands.
void ResumeListing(ListBatch* batch);

// True when every entry of the batch at hand was taken: the handle stands after the last.
inline bool ListingUsedUp(const ListBatch* batch)
{
    return batch->next == kBatchUsed;
}

// The next entry of `folder`'s listing, a new batch fetched when the last one is used up:
// ERROR_SUCCESS and `*entry`, ERROR_NO_MORE_FILES at the end, or the failure.
DWORD NextListed(HANDLE folder, ListBatch* batch, const NtDirectoryEntry** entry);

// The one entry of `folder` called `name` (any case): the listing's word on it.
struct OneListed {
    alignas(8) BYTE area[sizeof(NtDirectoryEntry) + 256 * sizeof(WCHAR)];
    const NtDirectoryEntry* Entry() const { return reinterpret_cast<const NtDirectoryEntry*>(area); }
};
// ERROR_FILE_NOT_FOUND only when the folder was listed and holds none (a folder that cannot be
// listed afresh is never read as holding none: ERROR_PATH_NOT_FOUND where Windows would say
// "not found" of it).
DWORD ListOne(HANDLE folder, const WCHAR* name, int chars, OneListed* listed);

// The handle's name into a caller's own area (`areaBytes`): a UNICODE_STRING at its start, its
// text after it. For the folder identities; the walk uses ReadHandleName.
DWORD NtQueryName(HANDLE file, void* area, ULONG areaBytes);
