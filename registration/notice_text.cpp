#include "registration/notice_text.h"

#include "library/text.h"

#include <windows.h>

const char kCutMark[] = "...";
static const wchar_t kWideCutMark[] = L"...";

// How many units of `path`, at most `room`, end on a whole character: a cut never keeps the
// lead byte of a double-byte character without its trail byte, nor half a surrogate pair.
static int WholeUnits(const char* path, int room)
{
    int kept = 0;
    while (kept < room && path[kept]) {
        int size = IsDBCSLeadByte(static_cast<BYTE>(path[kept])) && path[kept + 1] ? 2 : 1;
        if (kept + size > room)
            break;
        kept += size;
    }
    return kept;
}

static int WholeUnits(const wchar_t* path, int room)
{
    int kept = 0;
    while (kept < room && path[kept])
        ++kept;
    if (kept > 0 && kept == room && path[kept - 1] >= 0xD800 && path[kept - 1] <= 0xDBFF)
        --kept;  // a high surrogate whose low half would be cut off
    return kept;
}

// The bounded helpers of both widths, by the area's unit, for the one composition below.
static int Length(const char* text) { return TextLengthA(text); }
static int Length(const wchar_t* text) { return TextLength(text); }
static bool Copy(char* area, int size, const char* text) { return CopyTextA(area, size, text); }
static bool Copy(wchar_t* area, int size, const wchar_t* text) { return CopyText(area, size, text); }
static bool Append(char* area, int size, const char* text) { return AppendTextA(area, size, text); }
static bool Append(wchar_t* area, int size, const wchar_t* text) { return AppendText(area, size, text); }

template <class Unit>
static bool Compose(Unit* area, int areaSize, const Unit* before, const Unit* path, const Unit* after,
                    const Unit* cutMark)
{
    if (!Copy(area, areaSize, before))
        return false;
    if (Append(area, areaSize, path) && Append(area, areaSize, after))
        return true;

    int length = Length(before);
    int room = areaSize - 1 - length - Length(cutMark) - Length(after);
    if (room < 0) {
        area[0] = 0;
        return false;
    }
    int kept = WholeUnits(path, room);
    for (int i = 0; i < kept; ++i)
        area[length++] = path[i];
    area[length] = 0;
    Append(area, areaSize, cutMark);  // both fit: room was measured for them
    Append(area, areaSize, after);
    return false;
}

bool ComposeNotice(char* area, int areaSize, const char* before, const char* path, const char* after)
{
    return Compose(area, areaSize, before, path, after, kCutMark);
}

bool ComposeNotice(wchar_t* area, int areaSize, const wchar_t* before, const wchar_t* path, const wchar_t* after)
{
    return Compose(area, areaSize, before, path, after, kWideCutMark);
}
