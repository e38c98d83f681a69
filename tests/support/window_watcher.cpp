#include "window_watcher.h"

#include <algorithm>

#include "resources/resource.h"

static const DWORD kPollMilliseconds = 20;

std::vector<std::string> WatchedRun::NoticeTexts() const
{
    return ::NoticeTexts(notices);
}

struct Search {
    DWORD processId;
    std::vector<HWND> found;
};

// Dialog-class windows of the watched process that are on screen.
static BOOL CALLBACK CollectWindow(HWND window, LPARAM context)
{
    Search* search = reinterpret_cast<Search*>(context);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search->processId && IsWindowVisible(window) && ClassName(window) == "#32770")
        search->found.push_back(window);
    return TRUE;
}

// Acts once on every window that came up since the last look.
static void AnswerNewWindows(DWORD processId, std::vector<HWND>& seen, WatchedRun& run,
                             const std::function<void(HWND)>& onDialog)
{
    seen.erase(std::remove_if(seen.begin(), seen.end(), [](HWND w) { return !IsWindow(w); }), seen.end());
    Search search{processId, {}};
    EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&search));
    for (HWND window : search.found) {
        if (std::find(seen.begin(), seen.end(), window) != seen.end())
            continue;
        seen.push_back(window);
        if (GetDlgItem(window, IDC_REMOVE_ALL)) {
            ++run.dialogsShown;
            if (onDialog)
                onDialog(window);
            else
                PressButton(window, IDCANCEL);
        } else if (GetDlgItem(window, kMessageBoxTextId)) {
            // A message box: recorded so that the test sees it, answered so that the program
            // goes on.
            run.notices.push_back(ReadNotice(window));
            PostMessageA(window, WM_COMMAND, IDOK, 0);
        }
        // Anything else is the installer's own window, which closes by itself when done.
    }
}

WatchedRun RunWatched(const std::string& commandLine, const std::function<void(HWND)>& onDialog,
                      DWORD timeoutMilliseconds)
{
    WatchedRun run;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back(0);
    if (!CreateProcessA(NULL, line.data(), NULL, NULL, FALSE, 0, NULL, NULL, &startup, &process))
        return run;
    run.started = true;

    std::vector<HWND> seen;
    DWORD start = GetTickCount();
    while (WaitForSingleObject(process.hProcess, kPollMilliseconds) == WAIT_TIMEOUT) {
        if (GetTickCount() - start > timeoutMilliseconds)
            break;
        AnswerNewWindows(process.dwProcessId, seen, run, onDialog);
    }
    if (WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0) {
        run.finished = true;
        GetExitCodeProcess(process.hProcess, &run.exitCode);
    } else {
        TerminateProcess(process.hProcess, 1);
        WaitForSingleObject(process.hProcess, 5000);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return run;
}
