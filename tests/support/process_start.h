// How every test program starts another process (a program under test, an installer, a host
// tool). Under a loaded machine Wine's own process start fails now and then with error 1359
// (ERROR_INTERNAL_ERROR) before the new program has run a line, and works when tried again
// (seen: lumaro-call.exe under the kit test, once in seven runs). Such a start is tried once
// more, with a line in the test's output that says so; a second failure is the caller's
// failure, with the error it came with. Any other failure is returned at once.
#pragma once
#include <windows.h>

// CreateProcessA/W with no security attributes, the current environment and folder.
BOOL StartProcessA(const char* program, char* commandLine, BOOL inheritHandles, DWORD flags,
                   STARTUPINFOA* startup, PROCESS_INFORMATION* process);
BOOL StartProcessW(const wchar_t* program, wchar_t* commandLine, BOOL inheritHandles, DWORD flags,
                   STARTUPINFOW* startup, PROCESS_INFORMATION* process);
