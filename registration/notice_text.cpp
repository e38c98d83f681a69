#include "registration/notice_text.h"

#include "library/text.h"

const char kCutMark[] = "...";

bool ComposeNotice(char* area, int areaSize, const char* before, const char* path, const char* after)
{
    if (!CopyText(area, areaSize, before))
        return false;
    if (AppendText(area, areaSize, path) && AppendText(area, areaSize, after))
        return true;

    int length = TextLength(before);
    int room = areaSize - 1 - length - TextLength(kCutMark) - TextLength(after);
    if (room < 0) {
        area[0] = 0;
        return false;
    }
    for (int i = 0; i < room && path[i]; ++i)
        area[length++] = path[i];
    area[length] = 0;
    AppendText(area, areaSize, kCutMark);  // both fit: room was measured for them
    AppendText(area, areaSize, after);
    return false;
}
