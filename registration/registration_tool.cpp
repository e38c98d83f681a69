#include "registration/registration_tool.h"

#include "library/path.h"
#include "library/text.h"

// A 32-bit process reaches the native System32 through Sysnative (its own System32 is
// SysWOW64); a 64-bit one finds the 32-bit tool in SysWOW64.
#ifdef _WIN64
static const wchar_t kToolBelowWindows[] = L"\\SysWOW64\\regsvr32.exe";
#else
static const wchar_t kToolBelowWindows[] = L"\\Sysnative\\regsvr32.exe";
#endif

// The tool's path, its switches and quotes, and the library's full path: a library path the
// loader takes resolves to well below kPathAreaChars. Each call has its own area on its stack.
static const int kCommandLineChars = MAX_PATH + 16 + kPathAreaChars;

// `"<tool>" /s [/u] "<full path>"`. The quotes hold the path as one argument only when it has
// no quote of its own (Windows names cannot) and does not end in a backslash, which would
// escape the closing quote: any other path is refused (ERROR_BAD_PATHNAME), never passed in a
// form it could change. ERROR_FILENAME_EXCED_RANGE when the line cannot hold it.
static DWORD ComposeCommandLine(wchar_t* commandLine, const wchar_t* tool, const wchar_t* libraryPath,
                                SelfRegistrationStep step)
{
    if (!CopyText(commandLine, kCommandLineChars, L"\"") || !AppendText(commandLine, kCommandLineChars, tool) ||
        !AppendText(commandLine, kCommandLineChars,
                    step == SelfRegistrationStep::Unregister ? L"\" /s /u \"" : L"\" /s \""))
        return ERROR_FILENAME_EXCED_RANGE;
    int start = TextLength(commandLine);
    int room = kCommandLineChars - start - 1;  // the closing quote
    DWORD length = GetFullPathNameW(libraryPath, room, commandLine + start, NULL);
    if (length == 0 || length >= static_cast<DWORD>(room))
        return ERROR_FILENAME_EXCED_RANGE;
    for (const wchar_t* c = commandLine + start; *c; ++c)
        if (*c == L'"')
            return ERROR_BAD_PATHNAME;
    if (commandLine[start + length - 1] == L'\\')
        return ERROR_BAD_PATHNAME;
    return AppendText(commandLine, kCommandLineChars, L"\"") ? ERROR_SUCCESS : ERROR_FILENAME_EXCED_RANGE;
}

// Starts the tool and waits for it, at most `waitMs`. ERROR_SUCCESS when it ran to its end,
// with its exit code in `exitCode`; ERROR_TIMEOUT when it was ended after the wait; otherwise
// why it could not be started or its end not read.
static DWORD RunTool(const wchar_t* tool, wchar_t* commandLine, DWORD waitMs, DWORD* exitCode)
{
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process;  // written by a successful call, read only then
    // The tool named as the application: no search, no shell; nothing inherited.
    if (!CreateProcessW(tool, commandLine, NULL, NULL, FALSE, 0, NULL, NULL, &startup, &process))
        return GetLastError();
    CloseHandle(process.hThread);
    DWORD status = ERROR_TIMEOUT;
    if (WaitForSingleObject(process.hProcess, waitMs) == WAIT_OBJECT_0) {
        status = GetExitCodeProcess(process.hProcess, exitCode) ? ERROR_SUCCESS : GetLastError();
    } else {
        TerminateProcess(process.hProcess, 1);
        WaitForSingleObject(process.hProcess, 5000);  // so that it has let go of the library
    }
    CloseHandle(process.hProcess);
    return status;
}

DWORD RunRegistrationTool(const wchar_t* libraryPath, SelfRegistrationStep step, DWORD waitMs, DWORD* exitCode)
{
    // The system's folder, not %windir%: the host's environment does not choose what runs.
    wchar_t tool[MAX_PATH];
    wchar_t commandLine[kCommandLineChars];
    UINT length = GetSystemWindowsDirectoryW(tool, MAX_PATH);
    *exitCode = 0;
    if (length == 0 || length >= MAX_PATH || !AppendText(tool, MAX_PATH, kToolBelowWindows))
        return ERROR_FILENAME_EXCED_RANGE;
    DWORD status = ComposeCommandLine(commandLine, tool, libraryPath, step);
    DWORD ended = 0;  // read only after the tool ran to its end
    if (status == ERROR_SUCCESS)
        status = RunTool(tool, commandLine, waitMs, &ended);
    if (status == ERROR_SUCCESS)
        *exitCode = ended;
    return status;
}
