// Runs a program as its own process in the test's Wine prefix and acts as its user: every
// message box it shows is recorded and answered with OK, and the uninstall-options dialog is
// handed to the test's script; the program's own window is left alone. The windows are found
// from outside, with EnumWindows, read with ReadNotice and pressed with PostMessageA, as a
// user's clicks would arrive.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "ui_driver.h"  // Notice

struct WatchedRun {
    bool started = false;
    bool finished = false;  // ended by itself within the time allowed
    DWORD exitCode = 0;
    std::vector<Notice> notices;
    int dialogsShown = 0;

    std::vector<std::string> NoticeTexts() const;
};

// Runs `commandLine` until it ends, or kills it after `timeoutMilliseconds`. `onDialog` runs
// once for each options dialog shown; without it the dialog is cancelled.
WatchedRun RunWatched(const std::string& commandLine, const std::function<void(HWND dialog)>& onDialog,
                      DWORD timeoutMilliseconds = 30000);
