#include "library/notice_log.h"

#include "library/library_lock.h"
#include "library/path.h"
#include "library/text.h"

static wchar_t logPath[kPathAreaChars];  // empty: no log

// One line of the log, time, fields and CRLF. A text longer than that is logged cut. The
// areas are library-wide rather than on the stack: without the runtime there is no stack
// probe, so frames stay below one page.
static const int kLineChars = 1024;
static wchar_t line[kLineChars];
static char lineUtf8[kLineChars * 3];  // UTF-8 needs at most 3 bytes per UTF-16 unit

// Hosts may call exports from several threads at once: the shared line areas and the log's
// name are used by one of them at a time (noticeLogLock), so that each notice is composed
// whole and written once.

// Opens the log for appending only, creating it when missing; it is never truncated. Other
// processes may read, append or delete it meanwhile.
static HANDLE OpenForAppending(const wchar_t* path)
{
    return CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                       OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
}

static bool IsDeviceBaseName(const wchar_t* name, int length)
{
    // One text of zero-terminated names, ended by an empty one: no table of pointers.
    static const wchar_t kDevices[] = L"CON\0PRN\0AUX\0NUL\0CONIN$\0CONOUT$\0";
    wchar_t upper[8];
    if (length < 3 || length > 7)
        return false;
    for (int i = 0; i < length; ++i)
        upper[i] = (name[i] >= L'a' && name[i] <= L'z') ? static_cast<wchar_t>(name[i] - L'a' + L'A') : name[i];
    upper[length] = 0;
    for (const wchar_t* device = kDevices; *device; device += TextLength(device) + 1)
        if (TextsEqual(upper, device))
            return true;
    // COM1 to COM9 and LPT1 to LPT9 (COM0 and LPT0 too, which newer systems reserve).
    bool port = length == 4 && ((upper[0] == L'C' && upper[1] == L'O' && upper[2] == L'M') ||
                                (upper[0] == L'L' && upper[1] == L'P' && upper[2] == L'T'));
    return port && upper[3] >= L'0' && upper[3] <= L'9';
}

// True when the last component of `path` is one of the DOS device names, which the platform
// opens as that device in any folder and with any extension ("C:\logs\NUL.txt" is NUL).
// Checked before anything is opened: opening COM1 waits on the serial port.
static bool NamesDevice(const wchar_t* path)
{
    const wchar_t* name = path;
    for (const wchar_t* c = path; *c; ++c)
        if (IsPathSeparator(*c))
            name = c + 1;
    int length = 0;
    while (name[length] && name[length] != L'.' && name[length] != L':')
        ++length;
    while (length > 0 && name[length - 1] == L' ')  // "NUL  .log" is NUL as well
        --length;
    return IsDeviceBaseName(name, length);
}

bool SetNoticeLog(const wchar_t* path)
{
    LockTurn turn(noticeLogLock);
    if (path == NULL || path[0] == 0) {
        logPath[0] = 0;
        return true;
    }
    // Only a file named absolutely, below a drive or a share: a relative name would depend on
    // the host's current folder (and an Inno String handed to the ANSI export arrives as "C"),
    // a device path or device name is no file, and the lines would vanish or the host hang.
    if (PathRootLength(path) == 0 || NamesDevice(path))
        return false;
    wchar_t full[kPathAreaChars];
    DWORD length = GetFullPathNameW(path, kPathAreaChars, full, NULL);
    if (length == 0 || length >= static_cast<DWORD>(kPathAreaChars) || NamesDevice(full))
        return false;
    // A folder, a missing drive or folder, a file without the right to write, anything that
    // is not a file on a disk (a pipe, a console): refused now, while the caller can still
    // hear about it.
    HANDLE file = OpenForAppending(full);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    bool onDisk = GetFileType(file) == FILE_TYPE_DISK;
    CloseHandle(file);
    if (!onDisk)
        return false;
    CopyText(logPath, kPathAreaChars, full);  // always fits: `full` is as large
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
    LockTurn turn(noticeLogLock);
    if (logPath[0] == 0)
        return;
    SYSTEMTIME now;
    GetLocalTime(&now);
    // At most 36 units even for absurd values (six fields of five digits and six marks), far
    // below the line's size.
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
