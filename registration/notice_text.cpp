#include "registration/notice_text.h"

#include "library/text.h"

const char kCutMark[] = "...";
static const wchar_t kWideCutMark[] = L"...";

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
    for (int i = 0; i < room && path[i]; ++i)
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
