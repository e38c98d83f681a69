#include "fake_record.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

HMODULE fakeModule;

static void OwnPath(char* path, DWORD size)
{
    DWORD length = GetModuleFileNameA(fakeModule, path, size);
    path[length < size ? length : size - 1] = 0;
}

void RecordEvent(const char* event)
{
    char recordPath[MAX_PATH];
    DWORD length = GetEnvironmentVariableA("LUMARO_FAKE_RECORD", recordPath, sizeof recordPath);
    if (length == 0 || length >= sizeof recordPath)
        return;
    char own[1024];
    OwnPath(own, sizeof own);
    const char* name = strrchr(own, '\\');
    name = name ? name + 1 : own;

    char line[2048];
    int size = snprintf(line, sizeof line, "%s %s\n", name, event);
    HANDLE file = CreateFileA(recordPath, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD written;
    WriteFile(file, line, size < (int)sizeof line ? size : (int)sizeof line - 1, &written, NULL);
    CloseHandle(file);
}

int ChosenResult(int fallback)
{
    char path[1024];
    OwnPath(path, sizeof path);
    char* dot = strrchr(path, '.');
    if (dot == NULL || strlen(path) + 8 > sizeof path)
        return fallback;
    strcpy(dot, ".result");

    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return fallback;
    char text[32] = {0};
    DWORD read = 0;
    ReadFile(file, text, sizeof text - 1, &read, NULL);
    CloseHandle(file);
    return (int)strtoul(text, NULL, 0);  // "-1" and "0x80004005" both come out negative
}

// Load and release are recorded too: the test sees each library leave before the next one.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    (void)reserved;
    fakeModule = instance;
    if (reason == DLL_PROCESS_ATTACH)
        RecordEvent("load");
    else if (reason == DLL_PROCESS_DETACH)
        RecordEvent("unload");
    return TRUE;
}
