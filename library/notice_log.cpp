#include "library/notice_log.h"

// Room for any path the platform accepts without the \\?\ prefix, and more.
static const int kLogPathChars = 1024;
static wchar_t logPath[kLogPathChars];  // empty: no log

// One line of the log, time, fields and CRLF. A text longer than that is logged cut. The
// areas are library-wide rather than on the stack: without the runtime there is no stack
// probe, so frames stay below one page. The host calls one export at a time.
static const int kLineChars = 1024;
static wchar_t line[kLineChars];
static char lineUtf8[kLineChars * 3];  // UTF-8 needs at most 3 bytes per UTF-16 unit

// Opens the log for appending only, creating it when missing; it is never truncated. Other
// processes may read, append or delete it meanwhile.
static HANDLE OpenForAppending(const wchar_t* path)
{
    return CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                       OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
}

bool SetNoticeLog(const wchar_t* path)
{
    if (path == NULL || path[0] == 0) {
        logPath[0] = 0;
        return true;
    }
    // Resolved now, so that a relative name keeps meaning the folder it meant when it was set.
    wchar_t full[kLogPathChars];
    DWORD length = GetFullPathNameW(path, kLogPathChars, full, NULL);
    if (length == 0 || length >= static_cast<DWORD>(kLogPathChars))
        return false;
    // A folder, a missing drive or folder, a file without the right to write: refused now,
    // while the caller can still hear about it.
    HANDLE file = OpenForAppending(full);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    for (DWORD i = 0; i <= length; ++i)
        logPath[i] = full[i];
    return true;
}

// Appends `field` at `length`, keeping `room` units free; line breaks and tabs become one
// blank each (CRLF counts as one break) so that a notice stays on one line of three fields.
static int AppendField(int length, const wchar_t* field, int room)
{
    int limit = kLineChars - room;
    for (const wchar_t* c = field; *c && length < limit; ++c) {
        if (*c == L'\r' && c[1] == L'\n')
            ++c;
        wchar_t unit = (*c == L'\r' || *c == L'\n' || *c == L'\t') ? L' ' : *c;
        if (unit >= 0xD800 && unit <= 0xDBFF && (length + 1 >= limit || c[1] == 0))
            break;  // never cut a surrogate pair in half
        line[length++] = unit;
    }
    return length;
}

void AppendNoticeLine(const wchar_t* text, const wchar_t* caption)
{
    if (logPath[0] == 0)
        return;
    SYSTEMTIME now;
    GetLocalTime(&now);
    // At most 35 units even for absurd values, far below the line's size.
    int length = wsprintfW(line, L"%04u-%02u-%02u %02u:%02u:%02u\t", now.wYear, now.wMonth, now.wDay, now.wHour,
                           now.wMinute, now.wSecond);
    // A notice without a caption shows the platform's default, "Error" on an English system.
    length = AppendField(length, caption != NULL ? caption : L"Error", 2 + 1);
    line[length++] = L'\t';
    length = AppendField(length, text != NULL ? text : L"", 2);
    line[length++] = L'\r';
    line[length++] = L'\n';

    int bytes = WideCharToMultiByte(CP_UTF8, 0, line, length, lineUtf8, sizeof lineUtf8, NULL, NULL);
    HANDLE file = OpenForAppending(logPath);
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD written;
    WriteFile(file, lineUtf8, bytes, &written, NULL);  // one write: lines of two writers never mix
    CloseHandle(file);
}
