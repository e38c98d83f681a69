// The notice log: a file an installer names so that every notice, shown or not, leaves one
// line behind. Named and written by notice.cpp only.
#pragma once
#include <windows.h>

// Makes `path` the log (NULL or empty: no log): ERROR_SUCCESS, or why not, with the log left as
// it was: ERROR_BAD_PATHNAME when the path does not start with a drive's or a share's root (a
// device path in any spelling does not) or names a device, ERROR_FILENAME_EXCED_RANGE when it
// does not fit, the open's status or ERROR_BAD_FILE_TYPE when it is no file that a whole line
// can be appended to (it does not open for appending, is no file on a disk), and
// ERROR_ACCESS_DENIED for a folder or a read-only file.
DWORD SetNoticeLog(const wchar_t* path);

// Appends "YYYY-MM-DD hh:mm:ss<TAB>caption<TAB>text<detail>" and CRLF in UTF-8 when a log is
// named; `detail` is what only the log says of the notice (the status of a failed step, or the
// empty text). Failures are ignored: a log that went away must not change what any export does.
void AppendNoticeLine(const wchar_t* text, const wchar_t* detail, const wchar_t* caption);
