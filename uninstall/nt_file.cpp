#include "uninstall/nt_file.h"

#include "library/system_function.h"

typedef NTSTATUS(NTAPI* NtOpenFileCall)(HANDLE*, ACCESS_MASK, OBJECT_ATTRIBUTES*, IO_STATUS_BLOCK*, ULONG, ULONG);
typedef NTSTATUS(NTAPI* NtQueryDirectoryFileCall)(HANDLE, HANDLE, PIO_APC_ROUTINE, void*, IO_STATUS_BLOCK*, void*,
                                                  ULONG, FILE_INFORMATION_CLASS, BOOLEAN, UNICODE_STRING*, BOOLEAN);
typedef NTSTATUS(NTAPI* NtFileInformationCall)(HANDLE, IO_STATUS_BLOCK*, void*, ULONG, FILE_INFORMATION_CLASS);
typedef NTSTATUS(NTAPI* NtQueryObjectCall)(HANDLE, ULONG, void*, ULONG, ULONG*);
typedef ULONG(NTAPI* RtlNtStatusToDosErrorCall)(NTSTATUS);

static const NTSTATUS kStatusNoMoreFiles = static_cast<NTSTATUS>(0x80000006);
static const NTSTATUS kStatusNoSuchFile = static_cast<NTSTATUS>(0xC000000F);

// The information classes used, by number: the SDK's enumeration lacks some of them.
static const FILE_INFORMATION_CLASS kFileBasicInformation = static_cast<FILE_INFORMATION_CLASS>(4);
static const FILE_INFORMATION_CLASS kFileStandardInformation = static_cast<FILE_INFORMATION_CLASS>(5);
static const FILE_INFORMATION_CLASS kFileInternalInformation = static_cast<FILE_INFORMATION_CLASS>(6);
static const FILE_INFORMATION_CLASS kFileDispositionInformation = static_cast<FILE_INFORMATION_CLASS>(13);
static const FILE_INFORMATION_CLASS kFileAttributeTagInformation = static_cast<FILE_INFORMATION_CLASS>(35);


static NtOpenFileCall openFile;
static NtQueryDirectoryFileCall queryDirectoryFile;
static NtFileInformationCall queryInformationFile;
static NtFileInformationCall setInformationFile;
static NtQueryObjectCall queryObject;
static RtlNtStatusToDosErrorCall statusToDosError;
static bool lookedUp, ready;

template <class Call>
static bool LookUp(HMODULE ntdll, const char* name, Call* call)
{
    *call = FindFunction<Call>(ntdll, name);
    return *call != NULL;
}

bool NtFileCallsReady()
{
    if (!lookedUp) {
        lookedUp = true;
        HMODULE ntdll = GetModuleHandleW(L"ntdll");
        ready = ntdll && LookUp(ntdll, "NtOpenFile", &openFile) &&
                LookUp(ntdll, "NtQueryDirectoryFile", &queryDirectoryFile) &&
                LookUp(ntdll, "NtQueryInformationFile", &queryInformationFile) &&
                LookUp(ntdll, "NtSetInformationFile", &setInformationFile) &&
                LookUp(ntdll, "NtQueryObject", &queryObject) &&
                LookUp(ntdll, "RtlNtStatusToDosError", &statusToDosError);
    }
    return ready;
}

// The one place an NTSTATUS becomes the Win32 status that travels to the notice and its log
// line (RtlNtStatusToDosError). A status it cannot map is ERROR_ACCESS_DENIED, never a success.
static DWORD Win32Status(NTSTATUS status)
{
    if (NT_SUCCESS(status))
        return ERROR_SUCCESS;
    DWORD error = statusToDosError ? statusToDosError(status) : ERROR_MR_MID_NOT_FOUND;
    // 317: the status has no Win32 twin; a failure is never reported as a success.
    return error == ERROR_SUCCESS || error == ERROR_MR_MID_NOT_FOUND ? ERROR_ACCESS_DENIED : error;
}

static void CountedName(UNICODE_STRING* counted, const WCHAR* name, int chars)
{
    counted->Length = counted->MaximumLength = static_cast<USHORT>(chars * sizeof(WCHAR));
    counted->Buffer = const_cast<WCHAR*>(name);
}

// Fills the attributes for a name relative to `folder`. Filled by field: on x64 the structure
// has padding.
static void NameRelative(OBJECT_ATTRIBUTES* attributes, UNICODE_STRING* relative, HANDLE folder, const WCHAR* name,
                         int chars)
{
    CountedName(relative, name, chars);
    *attributes = OBJECT_ATTRIBUTES();
    attributes->Length = sizeof *attributes;
    attributes->RootDirectory = folder;
    attributes->ObjectName = relative;
    attributes->Attributes = OBJ_CASE_INSENSITIVE;
}

// Opens `chars` characters of `name` relative to `folder` (NULL: a full name); none opens the
// folder itself anew. `*opened` is INVALID_HANDLE_VALUE when it fails.
static NTSTATUS Open(HANDLE folder, const WCHAR* name, int chars, ACCESS_MASK access, ULONG options, HANDLE* opened)
{
    UNICODE_STRING relative;
    OBJECT_ATTRIBUTES attributes;
    NameRelative(&attributes, &relative, folder, name, chars);
    IO_STATUS_BLOCK io;  // written by the call, never read
    HANDLE handle;
    NTSTATUS status = openFile(&handle, access | SYNCHRONIZE, &attributes, &io,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               options | FILE_OPEN_FOR_BACKUP_INTENT | FILE_SYNCHRONOUS_IO_NONALERT);
    *opened = NT_SUCCESS(status) ? handle : INVALID_HANDLE_VALUE;
    return status;
}

DWORD OpenRelative(HANDLE folder, const WCHAR* name, int chars, ACCESS_MASK access, OpenAs how, HANDLE* opened)
{
    if (chars <= 0 || chars > 255) {
        *opened = INVALID_HANDLE_VALUE;
        return ERROR_INVALID_NAME;
    }
    return Win32Status(Open(folder, name, chars, access, how == OpenAs::Itself ? FILE_OPEN_REPARSE_POINT : 0, opened));
}

DWORD OpenNamedFolder(const WCHAR* ntName, int chars, ACCESS_MASK access, HANDLE* opened)
{
    return Win32Status(Open(NULL, ntName, chars, access, FILE_DIRECTORY_FILE, opened));
}

// The I/O status blocks of the calls below are written by the calls and never read.
static NTSTATUS Query(HANDLE file, void* area, ULONG bytes, FILE_INFORMATION_CLASS what)
{
    IO_STATUS_BLOCK io;
    return queryInformationFile(file, &io, area, bytes, what);
}

static NTSTATUS Set(HANDLE file, void* area, ULONG bytes, FILE_INFORMATION_CLASS what)
{
    IO_STATUS_BLOCK io;
    return setInformationFile(file, &io, area, bytes, what);
}

DWORD ReadFileId(HANDLE entry, LONGLONG* id)
{
    FILE_INTERNAL_INFORMATION internal;
    NTSTATUS status = Query(entry, &internal, sizeof internal, kFileInternalInformation);
    if (NT_SUCCESS(status))
        *id = internal.IndexNumber.QuadPart;
    return Win32Status(status);
}

DWORD ReadKind(HANDLE entry, EntryKind* kind)
{
    struct {
        ULONG fileAttributes;
        ULONG reparseTag;
    } tag;
    NTSTATUS status = Query(entry, &tag, sizeof tag, kFileAttributeTagInformation);
    if (!NT_SUCCESS(status))
        return Win32Status(status);
    DWORD error = ReadFileId(entry, &kind->id);
    if (error != ERROR_SUCCESS)
        return error;
    kind->attributes = tag.fileAttributes;
    kind->reparseTag = tag.reparseTag;
    return ERROR_SUCCESS;
}

DWORD ReadLinkCount(HANDLE file, ULONG* links)
{
    struct {
        LARGE_INTEGER allocationSize, endOfFile;
        ULONG numberOfLinks;
        BOOLEAN deletePending, directory;
    } standard;
    NTSTATUS status = Query(file, &standard, sizeof standard, kFileStandardInformation);
    if (NT_SUCCESS(status))
        *links = standard.numberOfLinks;
    return Win32Status(status);
}

DWORD WriteAttributes(HANDLE entry, ULONG attributes)
{
    FILE_BASIC_INFORMATION basic = {};  // its times stay zero: left as they are
    basic.FileAttributes = attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
    return Win32Status(Set(entry, &basic, sizeof basic, kFileBasicInformation));
}

DWORD MarkDeleted(HANDLE entry)
{
    FILE_DISPOSITION_INFORMATION disposition = {TRUE};  // its field is named as a macro of windows.h
    return Win32Status(Set(entry, &disposition, sizeof disposition, kFileDispositionInformation));
}

DWORD ReadFolderName(HANDLE folder, HandleNames* names)
{
    names->entryAt = kNameAreaBytes;  // no entry's read until the folder's name is in
    DWORD status = NtQueryName(folder, names->area, kNameAreaBytes);
    if (status == ERROR_SUCCESS)
        names->entryAt = (sizeof(UNICODE_STRING) + names->Folder()->Length + 7) & ~7UL;
    return status;
}

DWORD ReadEntryName(HANDLE entry, HandleNames* names)
{
    if (names->entryAt + sizeof(UNICODE_STRING) > kNameAreaBytes)
        return ERROR_INSUFFICIENT_BUFFER;
    return NtQueryName(entry, names->area + names->entryAt, kNameAreaBytes - names->entryAt);
}

void StartListing(ListBatch* batch)
{
    batch->next = kBatchUsed;
    batch->fresh = true;
}

void ResumeListing(ListBatch* batch)
{
    batch->next = kBatchUsed;
    batch->fresh = false;
}

static NTSTATUS List(HANDLE folder, void* area, ULONG bytes, UNICODE_STRING* onlyName, bool restart)
{
    IO_STATUS_BLOCK io = {};
    NTSTATUS status = queryDirectoryFile(folder, NULL, NULL, NULL, &io, area, bytes, kFileIdFullDirectoryInformation,
                                         onlyName != NULL, onlyName, restart);
    if (NT_SUCCESS(status) && io.Information == 0)
        return kStatusNoMoreFiles;  // nothing written: taken as the end, never as an empty batch
    return status;
}

DWORD NextListed(HANDLE folder, ListBatch* batch, const NtDirectoryEntry** entry)
{
    if (batch->next == kBatchUsed) {
        NTSTATUS status = List(folder, batch->area, kBatchBytes, NULL, batch->fresh);
        batch->fresh = false;
        if (status == kStatusNoMoreFiles)
            return ERROR_NO_MORE_FILES;
        if (!NT_SUCCESS(status))
            return Win32Status(status);
        batch->next = 0;
    }
    const NtDirectoryEntry* found = reinterpret_cast<const NtDirectoryEntry*>(batch->area + batch->next);
    ULONG step = found->nextEntryOffset;
    batch->next = step != 0 && batch->next + step < kBatchBytes ? batch->next + step : kBatchUsed;
    *entry = found;
    return ERROR_SUCCESS;
}

// True for a character the listing's name filter takes as a wildcard.
static bool IsFilterWildcard(WCHAR ch)
{
    return ch == L'*' || ch == L'?' || ch == L'<' || ch == L'>' || ch == L'"';
}

// A new handle to the folder behind `folder`, for one listing by name: a handle keeps the
// first name filter it was listed with (Windows ignores a later one), so a held handle is only
// ever listed whole.
static NTSTATUS OpenForListing(HANDLE folder, HANDLE* fresh)
{
    return Open(folder, NULL, 0, FILE_LIST_DIRECTORY, FILE_DIRECTORY_FILE, fresh);
}

DWORD ListOne(HANDLE folder, const WCHAR* name, int chars, OneListed* listed)
{
    if (chars <= 0 || chars > 255)
        return ERROR_INVALID_NAME;
    for (int i = 0; i < chars; ++i)
        if (IsFilterWildcard(name[i]) || name[i] == L'\\')
            return ERROR_INVALID_NAME;
    HANDLE fresh;
    NTSTATUS status = OpenForListing(folder, &fresh);
    if (NT_SUCCESS(status)) {
        UNICODE_STRING one;
        CountedName(&one, name, chars);
        status = List(fresh, listed->area, sizeof listed->area, &one, true);
        CloseHandle(fresh);
        if (status == kStatusNoMoreFiles || status == kStatusNoSuchFile)
            return ERROR_FILE_NOT_FOUND;
    }
    DWORD error = Win32Status(status);
    return error == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : error;
}

DWORD NtQueryName(HANDLE file, void* area, ULONG areaBytes)
{
    return Win32Status(queryObject(file, 1 /* ObjectNameInformation */, area, areaBytes, NULL));  // no length asked
}
