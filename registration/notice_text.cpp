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

template <class Unit>
static bool Compose(Unit* area, int areaSize, const Unit* before, const Unit* path, const Unit* after,
                    const Unit* cutMark)
{
    if (!CopyText(area, areaSize, before))
        return false;
    if (AppendText(area, areaSize, path) && AppendText(area, areaSize, after))
        return true;

    int length = TextLength(before);
    int room = areaSize - 1 - length - TextLength(cutMark) - TextLength(after);
    if (room < 0) {
        area[0] = 0;
        return false;
    }
    int kept = WholeUnits(path, room);
    for (int i = 0; i < kept; ++i)
        area[length++] = path[i];
    area[length] = 0;
    AppendText(area, areaSize, cutMark);  // both fit: room was measured for them
    AppendText(area, areaSize, after);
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
