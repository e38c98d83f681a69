#include "window_watcher.h"

#include <algorithm>

#include "resources/resource.h"

// Wine and Windows give a message box's text the control id 0xFFFF.
static const int kMessageBoxTextId = 0xFFFF;
static const DWORD kPollMilliseconds = 20;

std::vector<std::string> WatchedRun::NoticeTexts() const
{
    std::vector<std::string> texts;
    for (const Notice& notice : notices)
        texts.push_back(notice.text);
    return texts;
}

static std::string ClassName(HWND window)
{
    char name[64];
    int length = GetClassNameA(window, name, sizeof name);
    return std::string(name, length > 0 ? length : 0);
}

// The window belongs to another process: its texts come by WM_GETTEXT (GetDlgItemTextA),
// which, unlike GetWindowTextA, reaches controls of other processes on Windows too.
static Notice ReadForeignNotice(HWND box)
{
    Notice notice;
    char text[2048];
    int length = static_cast<int>(SendMessageA(box, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text)));
    notice.caption.assign(text, length > 0 ? length : 0);
    length = GetDlgItemTextA(box, kMessageBoxTextId, text, sizeof text);
    notice.text.assign(text, length > 0 ? length : 0);
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        LONG style = GetWindowLongA(child, GWL_STYLE);
        if (!(style & WS_VISIBLE))
            continue;
        std::string kind = ClassName(child);
        if (_stricmp(kind.c_str(), "Static") == 0 && (style & SS_TYPEMASK) == SS_ICON &&
            SendMessageA(child, STM_GETICON, 0, 0) != 0)
            notice.hasIcon = true;
        if (_stricmp(kind.c_str(), "Button") == 0)
            notice.buttons.push_back(GetDlgCtrlID(child));
    }
    return notice;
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
        } else {
            // A message box, or any other dialog the program did not mean to show: record it
            // so that the test sees it, and answer it so that the program goes on.
            run.notices.push_back(ReadForeignNotice(window));
            PostMessageA(window, WM_COMMAND, IDOK, 0);
        }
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
