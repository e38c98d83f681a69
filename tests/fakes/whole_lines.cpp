// A self-registering library for many registrations at once, each in its own process: every
// entry call appends "<own file name> <entry>" to the record in one write, so that lines of
// processes writing together never mix. Both entries return S_OK.
#include <windows.h>

static HMODULE fakeModule;

static void RecordWholeLine(const char* entry)
{
    char recordPath[MAX_PATH];
    DWORD length = GetEnvironmentVariableA("LUMARO_FAKE_RECORD", recordPath, sizeof recordPath);
    if (length == 0 || length >= sizeof recordPath)
        return;
    char line[MAX_PATH + 64];
    DWORD own = GetModuleFileNameA(fakeModule, line, MAX_PATH);
    if (own == 0 || own >= MAX_PATH)
        return;
    const char* name = line;
    for (const char* c = line; *c; ++c)
        if (*c == '\\')
            name = c + 1;
    int size = 0;
    for (const char* c = name; *c; ++c)
        line[size++] = *c;  // never past the read: the name is the path's end
    line[size++] = ' ';
    for (const char* c = entry; *c; ++c)
        line[size++] = *c;
    line[size++] = '\n';
    HANDLE file = CreateFileA(recordPath, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, NULL);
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
    RecordWholeLine("DllRegisterServer");
    return S_OK;
}

extern "C" HRESULT STDAPICALLTYPE DllUnregisterServer()
{
    RecordWholeLine("DllUnregisterServer");
    return S_OK;
}
