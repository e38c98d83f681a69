#include "library/notice.h"

// Notice texts are composed in areas of at most 360 bytes; one ANSI byte gives at most one
// UTF-16 unit, so these areas hold every text the library composes.
static const int kNoticeTextChars = 512;
static const int kNoticeCaptionChars = 64;

// Converts `text` into `area`; a text that does not fit is cut at the area's end.
static const wchar_t* WidenText(const char* text, wchar_t* area, int areaChars)
{
    if (text == NULL)
        return NULL;
    area[0] = 0;
    int converted = MultiByteToWideChar(CP_ACP, 0, text, -1, area, areaChars);
    if (converted == 0) {
        // Too long for the area: convert what fits and terminate it there.
        converted = MultiByteToWideChar(CP_ACP, 0, text, areaChars - 1, area, areaChars - 1);
        area[converted > 0 ? converted : 0] = 0;
    }
    return area;
}

int ShowNotice(const wchar_t* text, const wchar_t* caption, UINT type)
{
    return MessageBoxW(NULL, text, caption, type);
}

int ShowNoticeA(const char* text, const char* caption, UINT type)
{
    wchar_t wideText[kNoticeTextChars];
    wchar_t wideCaption[kNoticeCaptionChars];
    return ShowNotice(WidenText(text, wideText, kNoticeTextChars),
                      WidenText(caption, wideCaption, kNoticeCaptionChars), type);
}
