#include "companion_log.h"

#ifndef LUMARO_LOG_VARIABLE
#define LUMARO_LOG_VARIABLE "LUMARO_SAMPLE_LOG"
#endif

static HMODULE ownModule;  // null in a program, where DllMain is not called: the program's own

static const wchar_t* FileNameOf(const wchar_t* path)
{
    const wchar_t* name = path;
    for (const wchar_t* c = path; *c; ++c)
        if (*c == '\\')
            name = c + 1;
    return name;
}

void OwnPath(wchar_t* path, DWORD size)
{
    DWORD length = GetModuleFileNameW(ownModule, path, size);
    path[length < size ? length : size - 1] = 0;
}

static void Write(HANDLE file, const char* text)
{
    DWORD written;
    WriteFile(file, text, lstrlenA(text), &written, NULL);
}

void RecordEvent(const char* const* pieces, int count)
{
    char logPath[MAX_PATH];
    DWORD length = GetEnvironmentVariableA(LUMARO_LOG_VARIABLE, logPath, sizeof logPath);
    if (length == 0 || length >= sizeof logPath)
        return;
    // The own name in UTF-8, whole whatever its letters; the pieces as the caller gave them.
    // The frame stays below one page: the libraries are built without stack probes.
    wchar_t own[1024];
    OwnPath(own, 1024);
    char name[256 * 3];  // a file name has at most 255 units, each at most 3 bytes of UTF-8
    if (WideCharToMultiByte(CP_UTF8, 0, FileNameOf(own), -1, name, sizeof name, NULL, NULL) == 0)
        name[0] = 0;

    HANDLE file = CreateFileA(logPath, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return;
    Write(file, name);
    Write(file, " ");
    for (int i = 0; i < count; ++i)
        Write(file, pieces[i]);
    Write(file, "\n");
    CloseHandle(file);
}

// Load and release are logged too: a log shows each library leave before the next one.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    (void)reserved;
    ownModule = instance;
    if (reason == DLL_PROCESS_ATTACH)
        RecordEvent("load");
    else if (reason == DLL_PROCESS_DETACH)
        RecordEvent("unload");
    return TRUE;
}
