/*
 * Lets a fake library log its events and return a value chosen by the test. Both jobs start from
 * the library's own path, found through the module handle that DllMain stores, so the same code
 * works under whatever name the fake is planted. Log lines go to the file named by an environment
 * variable; the value comes from a ".result" file beside the library.
 */
#include "fake_record.h"

static HMODULE fakeModule;

static const char* FileNameOf(const char* path)
{
    const char* name = path;
    for (const char* c = path; *c; ++c)
        if (*c == '\\')
            name = c + 1;
    return name;
}

static void OwnPath(char* path, DWORD size)
{
    DWORD length = GetModuleFileNameA(fakeModule, path, size);
    // Terminates the text even when the path was cut to fit, and leaves an empty string if the
    // call failed.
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
    DWORD length = GetEnvironmentVariableA("LUMARO_FAKE_RECORD", recordPath, sizeof recordPath);
    if (length == 0 || length >= sizeof recordPath)
        return;
    char own[1024];
    OwnPath(own, sizeof own);

    // Append access puts each write at the file's current end, and sharing allows other writers to
    // have it open.
    HANDLE file = CreateFileA(recordPath, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return;
    Write(file, FileNameOf(own));
    Write(file, " ");
    for (int i = 0; i < count; ++i)
        Write(file, pieces[i]);
    Write(file, "\n");
    CloseHandle(file);
}

// Reads decimal or 0x-prefixed hexadecimal up to the first other character; empty text gives 0.
// Unsigned arithmetic wraps, so "-2147467259" and "0x80004005" give the same bits.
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
    char path[1024];
    // Holds back eight bytes for ".result" and its terminator.
    OwnPath(path, sizeof path - 8);
    char* dot = NULL;
    for (char* c = path; *c; ++c)
        if (*c == '.')
            dot = c;
    if (dot == NULL)
        return fallback;
    lstrcpyA(dot, ".result");  // room was kept above

    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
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
    // Must precede RecordEvent: with a null handle, OwnPath would yield the host program's path.
    fakeModule = instance;
    if (reason == DLL_PROCESS_ATTACH)
        RecordEvent("load");
    else if (reason == DLL_PROCESS_DETACH)
        RecordEvent("unload");
    return TRUE;
}
