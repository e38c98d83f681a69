// How every test program starts another process (a program under test, an installer, a host
// tool). Under a loaded machine Wine's own process start fails now and then with error 1359
// (ERROR_INTERNAL_ERROR) before the new program has run a line, and works when tried again
// (seen: lumaro-call.exe under the kit test, once in seven runs). Such a start is tried once
// more, with a line in the test's output that says so; a second failure is the caller's
// failure, with the error it came with. Any other failure is returned at once.
#pragma once
#include <windows.h>

#include <string>

// CreateProcessA/W with no security attributes, the current environment and folder.
BOOL StartProcessA(const char* program, char* commandLine, BOOL inheritHandles, DWORD flags,
                   STARTUPINFOA* startup, PROCESS_INFORMATION* process);
BOOL StartProcessW(const wchar_t* program, wchar_t* commandLine, BOOL inheritHandles, DWORD flags,
                   STARTUPINFOW* startup, PROCESS_INFORMATION* process);

// Starts the host's Unix program `tool` ("\\?\unix\bin\ln") with `commandLine` and waits,
// up to 5 s, until `path` (a Windows path) exists, or is gone, as `exists` asks: the handle of
// a Unix process does not signal its end. True when it came to be so.
bool RunHostTool(const char* tool, std::string commandLine, const std::wstring& path, bool exists);
