#include "library/notice_log.h"

#include "library/disk_file.h"
#include "library/library_lock.h"
#include "library/path.h"
#include "library/text.h"

static wchar_t logPath[kPathAreaChars];  // empty: no log
// The caller's path as SetNoticeLog took it, before its full form is known: library-wide for
// the reason the line areas below are, with the full form beside it on the stack.
static wchar_t takenPath[kPathAreaChars];

// One line of the log, time, fields and CRLF. A text longer than that is logged cut. The
// areas are library-wide rather than on the stack: without the runtime there is no stack
// probe, so frames stay below one page.
static const int kLineChars = 1024;
static wchar_t line[kLineChars];
static char lineUtf8[kLineChars * 3];  // UTF-8 needs at most 3 bytes per UTF-16 unit

// Hosts may call exports from several threads at once: the shared line areas, the taken path
// and the log's name are used by one of them at a time (noticeLogLock), so that each notice is composed
// whole and written once.

// Opens the log for appending only, creating it when missing; it is never truncated. Other
// processes may read, append or delete it meanwhile.
static const DiskFileUse kAppending = {FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       OPEN_ALWAYS};

static HANDLE OpenForAppending(const wchar_t* path)
{
    return CreateFileW(path, kAppending.access, kAppending.share, NULL, kAppending.disposition, FILE_ATTRIBUTE_NORMAL,
                       NULL);
}

DWORD SetNoticeLog(const wchar_t* path)
{
    LockTurn turn(noticeLogLock);
    if (path == NULL || path[0] == 0) {
        logPath[0] = 0;
        return ERROR_SUCCESS;
    }
    // Only a file named absolutely, below a drive or a share: a relative name would depend on
    // the host's current folder (and an Inno String handed to the ANSI export arrives as "C"),
    // a device path (in any spelling) or device name is no file, and the lines would vanish or
    // the host hang.
    DWORD status = TakeFilePath(path, takenPath, kPathAreaChars);
    if (status != ERROR_SUCCESS)
        return status;
    if (PathRootLength(takenPath) == 0)
        return ERROR_BAD_PATHNAME;
    wchar_t full[kPathAreaChars];
    DWORD length = GetFullPathNameW(takenPath, kPathAreaChars, full, NULL);
    if (length == 0)
        return ERROR_BAD_PATHNAME;
    if (length >= static_cast<DWORD>(kPathAreaChars))
        return ERROR_FILENAME_EXCED_RANGE;
    if (PathRootLength(full) == 0 || !IsFilePathText(full))
        return ERROR_BAD_PATHNAME;
    // A folder, a missing drive or folder, a file without the right to write, anything that
    // is not a file on a disk (a pipe, a console): refused now, while the caller can still
    // hear about it. A read-only file is refused by its attribute too: a process with backup
    // rights (root under Wine) opens it for writing all the same, but no line may go there.
    HANDLE file;
    status = OpenDiskFile(full, kAppending, &file);
    if (status != ERROR_SUCCESS)
        return status;
    BY_HANDLE_FILE_INFORMATION information;
    bool read = GetFileInformationByHandle(file, &information) != FALSE;
    status = !read ? GetLastError()
             : (information.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) ? ERROR_ACCESS_DENIED
                                                                                                  : ERROR_SUCCESS;
    CloseHandle(file);
    if (status != ERROR_SUCCESS)
        return status;
    CopyText(logPath, kPathAreaChars, full);  // always fits: `full` is as large
    return ERROR_SUCCESS;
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
        if (IsHighSurrogate(unit) && (length + 1 >= limit || c[1] == 0))
            break;  // never cut a surrogate pair in half
        line[length++] = unit;
    }
    return length;
}

void AppendNoticeLine(const wchar_t* text, const wchar_t* detail, const wchar_t* caption)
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
    length = AppendField(length, detail, 2);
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
