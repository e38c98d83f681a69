// Every notice the library shows goes through here: a modal message box with no owner,
// waiting for the user. Keeping one door lets a caller decide how notices reach the user:
// SetNoticeMode can silence them for unattended installs and name a log that receives every
// one of them, shown or not.
#pragma once
#include <windows.h>

// How notices reach the user.
enum NoticeMode {
    kNoticesShown = 0,   // modal message boxes (the state at load)
    kNoticesSilent = 1,  // no window at all; an installer run with nobody at the screen
};

// Shows `text` with `caption` (NULL: the platform's default caption) and the MB_ flags
// `type`, and logs it when a log is named; returns the message box's result. When notices
// are silent nothing is shown and the result is the box's default button.
int ShowNotice(const wchar_t* text, const wchar_t* caption, UINT type);

// The same for texts in the ANSI code page, converted before they are shown. A text too
// long for the conversion area is shown cut, never written past it.
int ShowNoticeA(const char* text, const char* caption, UINT type);

// True when no window may be shown: callers that would open a dialog skip it.
bool NoticesSilent();

// Appends one line to the log, if one is named, without showing anything: for what the
// library did instead of showing a window.
void LogNoticeA(const char* text, const char* caption);

// Where notices go while an installer's custom action runs: `route` receives each one in
// place of a window (it is still logged first). NULL hands notices back to the mode
// SetNoticeMode chose.
typedef void (*NoticeRoute)(const wchar_t* text, const wchar_t* caption, UINT type);
void RouteNotices(NoticeRoute route);
