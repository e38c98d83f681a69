// The notice log: a file an installer names so that every notice, shown or not, leaves one
// line behind. Used by notice.cpp only.
#pragma once
#include <windows.h>

// Makes `path` the log (NULL or empty: no log). False, with the log left as it was, when the
// file cannot be opened for appending or the path does not fit.
bool SetNoticeLog(const wchar_t* path);

// Appends "YYYY-MM-DD hh:mm:ss<TAB>caption<TAB>text" and CRLF in UTF-8 when a log is named.
// Failures are ignored: a log that went away must not change what any export does.
void AppendNoticeLine(const wchar_t* text, const wchar_t* caption);
