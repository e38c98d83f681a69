// What a fake companion library records: one line per call of its entry points, appended to
// "<the library's own path>.log", so that two copies under different names keep apart logs
// and the test reads them after the installer has ended.
#pragma once
#include <windows.h>

#include <string.h>

static HINSTANCE fakeInstance;

static void RecordCall(const char* line)
{
    char path[MAX_PATH + 8];
    DWORD length = GetModuleFileNameA(fakeInstance, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return;
    lstrcpyA(path + length, ".log");
    HANDLE file = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ, NULL, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD written;
    WriteFile(file, line, static_cast<DWORD>(strlen(line)), &written, NULL);
    WriteFile(file, "\n", 1, &written, NULL);
    CloseHandle(file);
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD, LPVOID)
{
    fakeInstance = instance;
    return TRUE;
}
