#include "library/notice.h"

#include "library/exports.h"
#include "library/library_lock.h"
#include "library/module.h"
#include "library/notice_log.h"
#include "library/path.h"
#include "library/text.h"
#include "library/thread_slot.h"

// Library-wide until changed or until the library is unloaded.
static NoticeMode noticeMode = NoticeMode::Shown;

// Room for a message of the string table: the longest is 233 characters.
static const int kMessageChars = MAX_PATH;

// What a message box of `type` returns when its default button is pressed.
static int DefaultButton(UINT type)
{
    static const BYTE buttons[][3] = {  // the ids all fit in a byte
        {IDOK, IDOK, IDOK},                  // MB_OK
        {IDOK, IDCANCEL, IDCANCEL},          // MB_OKCANCEL
        {IDABORT, IDRETRY, IDIGNORE},        // MB_ABORTRETRYIGNORE
        {IDYES, IDNO, IDCANCEL},             // MB_YESNOCANCEL
        {IDYES, IDNO, IDNO},                 // MB_YESNO
        {IDRETRY, IDCANCEL, IDCANCEL},       // MB_RETRYCANCEL
        {IDCANCEL, IDTRYAGAIN, IDCONTINUE},  // MB_CANCELTRYCONTINUE
    };
    UINT kind = type & MB_TYPEMASK;
    UINT position = (type & MB_DEFMASK) >> 8;  // MB_DEFBUTTON1 is 0, MB_DEFBUTTON2 0x100, ...
    if (kind >= sizeof buttons / sizeof buttons[0] || position > 2)
        return IDOK;
    return buttons[kind][position];
}

// What a notice tells of: with failures only shown, the rest is logged and not shown.
enum class NoticeKind { Failure, Progress };

// Logged before it is shown: a box that nobody answers still leaves its line. `detail`
// follows the text in the log line only.
static int LogAndShow(const wchar_t* text, const wchar_t* detail, const wchar_t* caption, UINT type, NoticeKind kind)
{
    AppendNoticeLine(text, detail, caption);
    // Set only on a thread running a custom action, for its own notices.
    NoticeRoute route = CurrentNoticeRoute();
    if (route != NULL)
        route(text, caption, type, kind == NoticeKind::Failure);
    bool shown = noticeMode == NoticeMode::Shown ||
                 (noticeMode == NoticeMode::FailuresShown && kind == NoticeKind::Failure);
    if (route != NULL || !shown)
        return DefaultButton(type);
    return MessageBoxW(NULL, text, caption, type);
}

int ShowNotice(const wchar_t* text, const wchar_t* caption, UINT type)
{
    return LogAndShow(text, L"", caption, type, NoticeKind::Failure);
}

int ShowProgressNotice(const wchar_t* text, const wchar_t* caption, UINT type)
{
    return LogAndShow(text, L"", caption, type, NoticeKind::Progress);
}

int ShowFailureNotice(const wchar_t* text, const wchar_t* caption, UINT type, DWORD status)
{
    wchar_t statusText[32];  // " (HRESULT 0x" and eight digits at most
    wsprintfW(statusText, (status & 0x80000000) ? L" (HRESULT 0x%08lX)" : L" (error %lu)", status);
    return LogAndShow(text, statusText, caption, type, NoticeKind::Failure);
}

int ShowFailureNoticeWithDetail(const wchar_t* text, const wchar_t* detail, const wchar_t* caption, UINT type)
{
    return LogAndShow(text, detail != NULL ? detail : L"", caption, type, NoticeKind::Failure);
}

// Message `id` of the string table, or the empty text when it is not there (never stale text).
static void LoadMessage(UINT id, wchar_t* text)
{
    text[0] = 0;
    LoadStringW(GetModuleInstance(), id, text, kMessageChars);
}

void ShowMessageFailure(UINT id, DWORD status)
{
    wchar_t text[kMessageChars];
    LoadMessage(id, text);
    ShowFailureNotice(text, NULL, MB_OK, status);
}

DWORD RouteNotices(NoticeRoute route)
{
    return noticeRouteSlot.Set(reinterpret_cast<void*>(route));
}

NoticeRoute CurrentNoticeRoute()
{
    return reinterpret_cast<NoticeRoute>(noticeRouteSlot.Get());
}

bool NoticesSilent()
{
    return noticeMode == NoticeMode::Silent;
}

void LogNotice(const wchar_t* text, const wchar_t* caption)
{
    AppendNoticeLine(text, L"", caption);
}

// The wide export is the one that changes the mode and the log, together or not at all; the
// ANSI one hands it its text widened. `ownPath` is this library's own copy: the system reads
// nothing of the caller's text. A path that does not fit a path area is refused, never cut.
extern "C" int __cdecl SetNoticeModeW(int mode, const wchar_t* logPath)
{
    if (mode < static_cast<int>(NoticeMode::Shown) || mode > static_cast<int>(NoticeMode::FailuresShown))
        return 0;
    wchar_t ownPath[kPathAreaChars];
    if (logPath != NULL && !CopyText(ownPath, kPathAreaChars, logPath))
        return 0;
    // The log and the mode change in one turn of the log's lock (which lets this thread in
    // again): callers on two threads at once leave one caller's pair, never a mix of both.
    LockTurn turn(noticeLogLock);
    if (SetNoticeLog(logPath != NULL ? ownPath : NULL) != ERROR_SUCCESS)
        return 0;
    noticeMode = static_cast<NoticeMode>(mode);
    return 1;
}

extern "C" int __cdecl SetNoticeMode(int mode, const char* logPath)
{
    // An empty path widens to the empty text: no log, as NULL.
    wchar_t widePath[kPathAreaChars];
    if (logPath != NULL && !WidenText(widePath, kPathAreaChars, logPath))
        return 0;
    return SetNoticeModeW(mode, logPath != NULL ? widePath : NULL);
}
