// Reading and dating the files a test's program under test leaves: logs, records, lists.
#pragma once
#include <string>

// The file's bytes, or "<missing>" when it cannot be opened. The path in UTF-16, for names
// no ANSI code page holds; the A form takes an ANSI path.
std::string ReadFileText(const std::wstring& path);
std::string ReadFileTextA(const std::string& path);

// Dates a file's last write an hour back; false when it could not. Wine's profile code
// re-reads a file on every lookup while its last write is only moments old and keeps it
// cached otherwise: a list that comes with an installer is old.
bool DateBack(const std::string& path);
