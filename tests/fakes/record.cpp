#include "record.h"

// The variable naming the record file: the tests' own, unless the build names another (the
// kit's sample companions, built from these sources, log to LUMARO_SAMPLE_LOG).
#ifndef LUMARO_RECORD_VARIABLE
#define LUMARO_RECORD_VARIABLE "LUMARO_FAKE_RECORD"
#endif

static HMODULE fakeModule;

static const wchar_t* FileNameOf(const wchar_t* path)
{
    const wchar_t* name = path;
    for (const wchar_t* c = path; *c; ++c)
        if (*c == '\\')
            name = c + 1;
    return name;
}

static void OwnPath(wchar_t* path, DWORD size)
{
    DWORD length = GetModuleFileNameW(fakeModule, path, size);
    path[length < size ? length : size - 1] = 0;
}

static void Write(HANDLE file, const char* text)
{
    DWORD written;
    WriteFile(file, text, lstrlenA(text), &written, NULL);
}

void RecordEvent(const char* const* pieces, int count)
{
    char recordPath[MAX_PATH];
    DWORD length = GetEnvironmentVariableA(LUMARO_RECORD_VARIABLE, recordPath, sizeof recordPath);
    if (length == 0 || length >= sizeof recordPath)
        return;
    // The own name in UTF-8, whole whatever its letters; the pieces as the caller gave them.
    // The frame stays below one page: the fakes are built without stack probes.
    wchar_t own[1024];
    OwnPath(own, 1024);
    char name[256 * 3];  // a file name has at most 255 units, each at most 3 bytes of UTF-8
    if (WideCharToMultiByte(CP_UTF8, 0, FileNameOf(own), -1, name, sizeof name, NULL, NULL) == 0)
        name[0] = 0;

    HANDLE file = CreateFileA(recordPath, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_ALWAYS,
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

static unsigned ParseNumber(const char* text)
{
    bool negative = *text == '-';
    if (negative)
        ++text;
    unsigned base = 10;
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text += 2;
    }
    unsigned value = 0;
    for (;; ++text) {
        unsigned digit;
        if (*text >= '0' && *text <= '9')
            digit = *text - '0';
        else if (base == 16 && (*text | 0x20) >= 'a' && (*text | 0x20) <= 'f')
            digit = (*text | 0x20) - 'a' + 10;
        else
            break;
        value = value * base + digit;
    }
    return negative ? 0u - value : value;
}

int ChosenResult(int fallback)
{
    wchar_t path[1024];
    OwnPath(path, 1024 - 8);
    wchar_t* dot = NULL;
    for (wchar_t* c = path; *c; ++c)
        if (*c == '.')
            dot = c;
    if (dot == NULL)
        return fallback;
    lstrcpyW(dot, L".result");  // room was kept above

    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return fallback;
    char text[32];
    DWORD read = 0;
    ReadFile(file, text, sizeof text - 1, &read, NULL);
    CloseHandle(file);
    text[read] = 0;
    return static_cast<int>(ParseNumber(text));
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
