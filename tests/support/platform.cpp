/*
 * Answers questions about the platform by looking for functions in system libraries at run time,
 * so the test program links and starts where they do not exist. An absent function becomes a plain
 * false or an empty string.
 */
#include "platform.h"

#include <windows.h>

namespace {

FARPROC SystemFunction(const char* library, const char* name)
{
    // GetModuleHandleA finds a library already loaded and adds no reference, so there is nothing
    // to free.
    HMODULE module = GetModuleHandleA(library);
    return module ? GetProcAddress(module, name) : NULL;
}

typedef char*(__cdecl* UnixFileNameCall)(const wchar_t*);
typedef BOOL(WINAPI* IsWow64ProcessCall)(HANDLE, PBOOL);

UnixFileNameCall UnixFileNameFunction()
{
    return reinterpret_cast<UnixFileNameCall>(
        reinterpret_cast<void*>(SystemFunction("kernel32.dll", "wine_get_unix_file_name")));
}

}  // namespace

bool RunsUnderWine()
{
    return SystemFunction("ntdll.dll", "wine_get_version") != NULL;
}

bool RunsUnderWow64()
{
#ifdef _WIN64
    return false;
#else
    // Looked up: a Windows without WoW64 has no such call.
    IsWow64ProcessCall isWow64 = reinterpret_cast<IsWow64ProcessCall>(
        reinterpret_cast<void*>(SystemFunction("kernel32.dll", "IsWow64Process")));
    BOOL wow64 = FALSE;
    // The flag counts only when the call exists and succeeds.
    return isWow64 && isWow64(GetCurrentProcess(), &wow64) && wow64;
#endif
}

bool HasUnixFileNames()
{
    return UnixFileNameFunction() != NULL;
}

std::string UnixFileName(const std::wstring& windowsPath)
{
    UnixFileNameCall toUnix = UnixFileNameFunction();
    char* unixPath = toUnix ? toUnix(windowsPath.c_str()) : NULL;
    // The name is copied before its heap block is freed below.
    std::string result = unixPath ? unixPath : "";
    // Wine hands the name out from the process heap.
    HeapFree(GetProcessHeap(), 0, unixPath);
    return result;
}
