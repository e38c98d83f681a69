// The watcher of RunInstaller (installer_run.h): it acts as the user of an installer run as
// its own process in the test's Wine prefix. Every message box the program shows is recorded
// and answered with OK, and the uninstall-options dialog is handed to the test's script; the
// program's own window is left alone. The windows are found from outside, with EnumWindows,
// read with ReadNotice and pressed with PostMessageA, as a user's clicks would arrive.
#pragma once
#include <windows.h>

#include <vector>

#include "installer_run.h"

// How often the watcher looks for new windows while the program runs.
const DWORD kWatchPollMilliseconds = 20;

class WindowWatch {
public:
    WindowWatch(DWORD processId, const Watcher& watcher, InstallerRun& run)
        : processId_(processId), watcher_(watcher), run_(run)
    {
    }

    // Acts once on every window of the process that came up since the last look.
    void AnswerNewWindows();

private:
    DWORD processId_;
    const Watcher& watcher_;
    InstallerRun& run_;
    std::vector<HWND> seen_;
};
