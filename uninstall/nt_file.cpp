#include "uninstall/nt_file.h"

#include "library/system_function.h"

typedef NTSTATUS(NTAPI* NtOpenFileCall)(HANDLE*, ACCESS_MASK, OBJECT_ATTRIBUTES*, IO_STATUS_BLOCK*, ULONG, ULONG);
typedef NTSTATUS(NTAPI* NtQueryDirectoryFileCall)(HANDLE, HANDLE, PIO_APC_ROUTINE, void*, IO_STATUS_BLOCK*, void*,
                                                  ULONG, FILE_INFORMATION_CLASS, BOOLEAN, UNICODE_STRING*, BOOLEAN);
typedef NTSTATUS(NTAPI* NtFileInformationCall)(HANDLE, IO_STATUS_BLOCK*, void*, ULONG, FILE_INFORMATION_CLASS);
typedef NTSTATUS(NTAPI* NtQueryObjectCall)(HANDLE, ULONG, void*, ULONG, ULONG*);

static NtOpenFileCall openFile;
static NtQueryDirectoryFileCall queryDirectoryFile;
static NtFileInformationCall queryInformationFile;
static NtFileInformationCall setInformationFile;
static NtQueryObjectCall queryObject;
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
                LookUp(ntdll, "NtQueryObject", &queryObject);
    }
    return ready;
}

NTSTATUS NtOpenRelative(HANDLE folder, const WCHAR* name, ULONG nameBytes, ACCESS_MASK access, HANDLE* opened)
{
    USHORT bytes = static_cast<USHORT>(nameBytes);
    UNICODE_STRING relative = {bytes, bytes, const_cast<WCHAR*>(name)};
    OBJECT_ATTRIBUTES attributes = {};
    attributes.Length = sizeof attributes;
    attributes.RootDirectory = folder;
    attributes.ObjectName = &relative;
    attributes.Attributes = OBJ_CASE_INSENSITIVE;
    IO_STATUS_BLOCK io;  // written by the call, never read
    NTSTATUS status = openFile(opened, access | SYNCHRONIZE, &attributes, &io,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               FILE_OPEN_REPARSE_POINT | FILE_OPEN_FOR_BACKUP_INTENT | FILE_SYNCHRONOUS_IO_NONALERT);
    if (!NT_SUCCESS(status))
        *opened = INVALID_HANDLE_VALUE;
    return status;
}

NTSTATUS NtListFolder(HANDLE folder, void* area, ULONG areaBytes, const UNICODE_STRING* onlyName, bool restart)
{
    IO_STATUS_BLOCK io = {};
    NTSTATUS status = queryDirectoryFile(folder, NULL, NULL, NULL, &io, area, areaBytes, kFileIdFullDirectoryInformation,
                                         onlyName != NULL, const_cast<UNICODE_STRING*>(onlyName), restart);
    if (NT_SUCCESS(status) && io.Information == 0)
        return kStatusNoMoreFiles;  // nothing written: taken as the end, never as an empty batch
    return status;
}

// The I/O status blocks of the two calls below are written by the calls and never read.
NTSTATUS NtQueryFile(HANDLE file, void* area, ULONG areaBytes, FILE_INFORMATION_CLASS what)
{
    IO_STATUS_BLOCK io;
    return queryInformationFile(file, &io, area, areaBytes, what);
}

NTSTATUS NtSetFile(HANDLE file, void* area, ULONG areaBytes, FILE_INFORMATION_CLASS what)
{
    IO_STATUS_BLOCK io;
    return setInformationFile(file, &io, area, areaBytes, what);
}

NTSTATUS NtQueryName(HANDLE file, void* area, ULONG areaBytes)
{
    return queryObject(file, 1 /* ObjectNameInformation */, area, areaBytes, NULL);  // no length asked
}
