#include "window_watcher.h"

#include <algorithm>

#include "resources/resource.h"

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

void WindowWatch::AnswerNewWindows()
{
    seen_.erase(std::remove_if(seen_.begin(), seen_.end(), [](HWND w) { return !IsWindow(w); }), seen_.end());
    Search search{processId_, {}};
    EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&search));
    for (HWND window : search.found) {
        if (std::find(seen_.begin(), seen_.end(), window) != seen_.end())
            continue;
        seen_.push_back(window);
        if (GetDlgItem(window, IDC_REMOVE_ALL)) {
            ++run_.dialogsShown;
            if (watcher_.onDialog)
                watcher_.onDialog(window);
            else
                PressButton(window, IDCANCEL);
        } else if (GetDlgItem(window, kMessageBoxTextId)) {
            // A message box: recorded so that the test sees it, answered so that the program
            // goes on.
            run_.notices.push_back(ReadNotice(window));
            PostMessageA(window, WM_COMMAND, IDOK, 0);
        }
        // Anything else is the installer's own window, which closes by itself when done.
    }
}
