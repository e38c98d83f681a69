#include "library/notice.h"

#include "library/exports.h"
#include "library/notice_log.h"
#include "library/text.h"

// Library-wide until changed or until the library is unloaded.
static int noticeMode = kNoticesShown;
static NoticeRoute noticeRoute = NULL;  // set only while a custom action runs

// Notice texts are composed in areas of at most 360 bytes; one ANSI byte gives at most one
// UTF-16 unit, so these areas hold every text the library composes.
static const int kNoticeTextChars = 512;
static const int kNoticeCaptionChars = 64;

// Converts `text` into `area`, or NULL for no text; a text that does not fit is shown cut.
static const wchar_t* Widened(const char* text, wchar_t* area, int areaChars)
{
    if (text == NULL)
        return NULL;
    WidenText(area, areaChars, text);
    return area;
}

// What a message box of `type` returns when its default button is pressed.
static int DefaultButton(UINT type)
{
    static const int buttons[][3] = {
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

int ShowNotice(const wchar_t* text, const wchar_t* caption, UINT type)
{
    // Logged before it is shown: a box that nobody answers still leaves its line.
    AppendNoticeLine(text, caption);
    if (noticeRoute != NULL)
        noticeRoute(text, caption, type);
    if (noticeRoute != NULL || noticeMode == kNoticesSilent)
        return DefaultButton(type);
    return MessageBoxW(NULL, text, caption, type);
}

int ShowNoticeA(const char* text, const char* caption, UINT type)
{
    wchar_t wideText[kNoticeTextChars];
    wchar_t wideCaption[kNoticeCaptionChars];
    return ShowNotice(Widened(text, wideText, kNoticeTextChars),
                      Widened(caption, wideCaption, kNoticeCaptionChars), type);
}

void RouteNotices(NoticeRoute route)
{
    noticeRoute = route;
}

bool NoticesSilent()
{
    return noticeMode == kNoticesSilent;
}

void LogNoticeA(const char* text, const char* caption)
{
    wchar_t wideText[kNoticeTextChars];
    wchar_t wideCaption[kNoticeCaptionChars];
    AppendNoticeLine(Widened(text, wideText, kNoticeTextChars),
                     Widened(caption, wideCaption, kNoticeCaptionChars));
}

// Both exports change the mode and the log together, or nothing at all.
extern "C" int __cdecl SetNoticeModeW(int mode, const wchar_t* logPath)
{
    if (mode != kNoticesShown && mode != kNoticesSilent)
        return 0;
    if (!SetNoticeLog(logPath))
        return 0;
    noticeMode = mode;
    return 1;
}

extern "C" int __cdecl SetNoticeMode(int mode, const char* logPath)
{
    if (logPath == NULL || logPath[0] == 0)
        return SetNoticeModeW(mode, NULL);
    // The same room as the log's own area; a path that does not fit is refused, never cut.
    wchar_t widePath[1024];
    if (MultiByteToWideChar(CP_ACP, 0, logPath, -1, widePath, sizeof widePath / sizeof widePath[0]) == 0)
        return 0;
    return SetNoticeModeW(mode, widePath);
}
