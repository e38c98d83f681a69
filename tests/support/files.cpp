/*
 * Reads whole files through Win32 handles and backdates a file's last write, both reporting a
 * failed open through the return value.
 */
#include "files.h"

#include <windows.h>

#include "text_forms.h"

std::string ReadFileText(const std::wstring& path)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0,
                              NULL);
    if (file == INVALID_HANDLE_VALUE)
        return "<missing>";
    std::string text;
    char chunk[4096];
    DWORD got;
    // A read error ends the loop just as end of file does, so the text read so far is returned.
    while (ReadFile(file, chunk, sizeof chunk, &got, NULL) && got > 0)
        text.append(chunk, got);
    CloseHandle(file);
    return text;
}

std::string ReadFileTextA(const std::string& path)
{
    return ReadFileText(Wide(path));
}

bool DateBack(const std::string& path)
{
    HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, NULL, OPEN_EXISTING, 0, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    // Joined into 64 bits so the subtraction, 36,000,000,000 steps, can borrow from the high half.
    ULARGE_INTEGER time = {{now.dwLowDateTime, now.dwHighDateTime}};
    time.QuadPart -= 3600ULL * 10000000ULL;  // in 100-nanosecond steps
    FILETIME earlier = {time.LowPart, time.HighPart};
    // The NULLs leave creation and access times unchanged.
    BOOL dated = SetFileTime(file, NULL, NULL, &earlier);
    CloseHandle(file);
    return dated != FALSE;
}
