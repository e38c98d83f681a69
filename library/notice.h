// Every notice the library shows goes through here: a modal message box with no owner,
// waiting for the user. Keeping one door lets a caller decide how notices reach the user:
// SetNoticeMode can silence them for unattended installs, or keep on screen only those that
// tell of a failure, and name a log that receives every one of them, shown or not.
#pragma once
#include <windows.h>

// How notices reach the user; the numbers are SetNoticeMode's argument.
enum class NoticeMode {
    Shown = 0,          // modal message boxes (the state at load)
    Silent = 1,         // no window at all; an installer run with nobody at the screen
    FailuresShown = 2,  // a notice of a failure is shown, every other one only logged; the
                        // options dialog is shown as in mode 0
};

// Shows `text`, a notice that tells of a failure, with `caption` (NULL: the platform's default
// caption) and the MB_ flags `type`, and logs it when a log is named; returns the message
// box's result. When notices are silent nothing is shown and the result is the box's default
// button.
int ShowNotice(const wchar_t* text, const wchar_t* caption, UINT type);

// As ShowNotice, for a notice that tells of no failure (a library registered, a step of the
// browser integration done): with failures only shown it is logged and not shown.
int ShowProgressNotice(const wchar_t* text, const wchar_t* caption, UINT type);

// As ShowNotice, for a step that failed with `status`: a Win32 error code, or an HRESULT as a
// library returned it (one with the failure bit set). The box shows `text` alone; the log
// line names the status after it: "<text> (error 5)", "<text> (HRESULT 0x8007007E)".
int ShowFailureNotice(const wchar_t* text, const wchar_t* caption, UINT type, DWORD status);

// As ShowNotice, with `detail` after the text in the log line only ("<text> (not found: error
// 2)"): for a failure whose caller says itself where and why it failed.
int ShowFailureNoticeWithDetail(const wchar_t* text, const wchar_t* detail, const wchar_t* caption, UINT type);

// For a step that failed with `status`: shows message `id` of the library's string table, as it
// is stored there (UTF-16), with the platform's default caption, no icon and OK only, and names
// the status in the log line as ShowFailureNotice does; returns once the user closed it. A
// message that is not in the table shows an empty notice.
void ShowMessageFailure(UINT id, DWORD status);

// True when no window may be shown: callers that would open a dialog skip it.
bool NoticesSilent();

// Appends one line to the log, if one is named, without showing anything: for what the
// library did instead of showing a window.
void LogNotice(const wchar_t* text, const wchar_t* caption);

// Where the calling thread's notices go while an installer's custom action runs on it: `route`
// receives each one in place of a window, whatever the mode (it is still logged first), with
// `failure` true for a notice that tells of a failure; other threads keep theirs. NULL hands
// the thread's notices back to the mode SetNoticeMode chose. ERROR_SUCCESS, or why the route could
// not be set (the thread's notices then keep the way they had). CurrentNoticeRoute gives the calling thread's
// route, so that a caller that sets its own can put it back when it is done.
typedef void (*NoticeRoute)(const wchar_t* text, const wchar_t* caption, UINT type, bool failure);
DWORD RouteNotices(NoticeRoute route);
NoticeRoute CurrentNoticeRoute();
