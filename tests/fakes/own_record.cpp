// A self-registering library for many registrations at once, each in its own process: every
// entry call appends its name and a line break to "<own path without .dll>.calls", a record
// of this copy alone (processes appending to one shared file at once lose lines under Wine).
// Both entries return S_OK.
#include <windows.h>

static HMODULE fakeModule;

static void RecordCall(const char* entry)
{
    char path[MAX_PATH + 8];
    DWORD length = GetModuleFileNameA(fakeModule, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return;
    DWORD dot = length;
    for (DWORD i = 0; i < length; ++i)
        if (path[i] == '.')
            dot = i;
        else if (path[i] == '\\')
            dot = length;
    lstrcpyA(path + dot, ".calls");  // room was kept above

    char line[32];
    int size = 0;
    for (const char* c = entry; *c; ++c)
        line[size++] = *c;
    line[size++] = '\n';
    HANDLE file = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ, NULL, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD written;
    WriteFile(file, line, size, &written, NULL);
    CloseHandle(file);
}

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    (void)reason;
    (void)reserved;
    fakeModule = instance;
    return TRUE;
}

extern "C" HRESULT STDAPICALLTYPE DllRegisterServer()
{
    RecordCall("DllRegisterServer");
    return S_OK;
}

extern "C" HRESULT STDAPICALLTYPE DllUnregisterServer()
{
    RecordCall("DllUnregisterServer");
    return S_OK;
}
