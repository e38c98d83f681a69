#include "registration/registration_tool.h"

#include <windows.h>

#include "library/text.h"

// A 32-bit process reaches the native System32 through Sysnative (its own System32 is
// SysWOW64); a 64-bit one finds the 32-bit tool in SysWOW64.
#ifdef _WIN64
static const wchar_t kToolBelowWindows[] = L"\\SysWOW64\\regsvr32.exe";
#else
static const wchar_t kToolBelowWindows[] = L"\\Sysnative\\regsvr32.exe";
#endif

// The longest command line CreateProcessW takes. One area for the library, too large for a
// frame without stack probes; registrations run one at a time.
static const int kCommandLineChars = 32767;
static wchar_t commandLine[kCommandLineChars];

// `"<tool>" /s [/u] "<full path>"`. The quotes hold the path as one argument only when it has
// no quote of its own (Windows names cannot) and does not end in a backslash, which would
// escape the closing quote: any other path is refused, never passed in a form it could change.
static bool ComposeCommandLine(const wchar_t* tool, const wchar_t* libraryPath, SelfRegistrationStep step)
{
    if (!CopyText(commandLine, kCommandLineChars, L"\"") || !AppendText(commandLine, kCommandLineChars, tool) ||
        !AppendText(commandLine, kCommandLineChars,
                    step == SelfRegistrationStep::Unregister ? L"\" /s /u \"" : L"\" /s \""))
        return false;
    int start = TextLength(commandLine);
    int room = kCommandLineChars - start - 1;  // the closing quote
    DWORD length = GetFullPathNameW(libraryPath, room, commandLine + start, NULL);
    if (length == 0 || length >= static_cast<DWORD>(room))
        return false;
    for (const wchar_t* c = commandLine + start; *c; ++c)
        if (*c == L'"')
            return false;
    if (commandLine[start + length - 1] == L'\\')
        return false;
    return AppendText(commandLine, kCommandLineChars, L"\"");
}

// The tests shorten the wait through the environment; a longer value is ignored, so the
// environment can never make an installer wait longer.
static DWORD WaitLimit()
{
    wchar_t text[16];
    DWORD length = GetEnvironmentVariableW(L"LUMARO_TEST_REGISTRATION_WAIT_MS", text, 16);
    int value;
    if (length == 0 || length >= 16 || !ParseDecimal(text, &value) ||
        static_cast<DWORD>(value) > kRegistrationToolWaitMs)
        return kRegistrationToolWaitMs;
    return static_cast<DWORD>(value);
}

int RunRegistrationTool(const wchar_t* libraryPath, SelfRegistrationStep step)
{
    // The system's folder, not %windir%: the host's environment does not choose what runs.
    wchar_t tool[MAX_PATH];
    UINT length = GetSystemWindowsDirectoryW(tool, MAX_PATH);
    if (length == 0 || length >= MAX_PATH || !AppendText(tool, MAX_PATH, kToolBelowWindows) ||
        !ComposeCommandLine(tool, libraryPath, step))
        return 0;

    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process;  // written by a successful call, read only then
    // The tool named as the application: no search, no shell; nothing inherited.
    if (!CreateProcessW(tool, commandLine, NULL, NULL, FALSE, 0, NULL, NULL, &startup, &process))
        return 0;
    CloseHandle(process.hThread);
    int ok = 0;
    if (WaitForSingleObject(process.hProcess, WaitLimit()) == WAIT_OBJECT_0) {
        DWORD exitCode;  // read only after a successful GetExitCodeProcess
        ok = GetExitCodeProcess(process.hProcess, &exitCode) && exitCode == 0;
    } else {
        TerminateProcess(process.hProcess, 1);
        WaitForSingleObject(process.hProcess, 5000);  // so that it has let go of the library
    }
    CloseHandle(process.hProcess);
    return ok;
}
