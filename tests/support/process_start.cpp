#include "process_start.h"

#include <stdio.h>

namespace {

// Says in the test's output that the start of `commandLine` is tried again, and why.
template <class Char>
void ReportRetry(const Char* commandLine);

template <>
void ReportRetry(const char* commandLine)
{
    printf("process start: Wine failed to start \"%s\" (error 1359, its internal error); trying once more\n",
           commandLine);
    fflush(stdout);
}

template <>
void ReportRetry(const wchar_t* commandLine)
{
    printf("process start: Wine failed to start \"%ls\" (error 1359, its internal error); trying once more\n",
           commandLine);
    fflush(stdout);
}

// `start` is CreateProcessA or CreateProcessW, read from the import table at each call (so
// that a test can stand in for it).
template <class Char, class Startup, class Start>
BOOL StartRetryingOnce(Start start, const Char* program, Char* commandLine, BOOL inheritHandles, DWORD flags,
                       Startup* startup, PROCESS_INFORMATION* process)
{
    for (int attempt = 1;; ++attempt) {
        if (start(program, commandLine, NULL, NULL, inheritHandles, flags, NULL, NULL, startup, process))
            return TRUE;
        DWORD error = GetLastError();
        if (error != ERROR_INTERNAL_ERROR || attempt == 2) {
            SetLastError(error);
            return FALSE;
        }
        ReportRetry(commandLine ? commandLine : program);
    }
}

}  // namespace

BOOL StartProcessA(const char* program, char* commandLine, BOOL inheritHandles, DWORD flags,
                   STARTUPINFOA* startup, PROCESS_INFORMATION* process)
{
    return StartRetryingOnce(CreateProcessA, program, commandLine, inheritHandles, flags, startup, process);
}

bool RunHostTool(const char* tool, std::string commandLine, const std::wstring& path, bool exists)
{
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    // Wine opens no handles for a Unix process and leaves what it returns in `process`
    // undefined (seen: stale values, one of them the test program's HKEY_CURRENT_USER):
    // nothing is closed.
    PROCESS_INFORMATION process = {};
    if (!StartProcessA(tool, &commandLine[0], FALSE, 0, &startup, &process))
        return false;
    for (int tries = 0; tries < 250; ++tries) {
        if ((GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) == exists)
            return true;
        Sleep(20);
    }
    return false;
}

BOOL StartProcessW(const wchar_t* program, wchar_t* commandLine, BOOL inheritHandles, DWORD flags,
                   STARTUPINFOW* startup, PROCESS_INFORMATION* process)
{
    return StartRetryingOnce(CreateProcessW, program, commandLine, inheritHandles, flags, startup, process);
}
