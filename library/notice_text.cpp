#include "library/notice_text.h"

#include "library/text.h"

const wchar_t kErrorText[] = L"Error!";

static const wchar_t kCutMark[] = L"...";
static const int kCutMarkChars = sizeof kCutMark / sizeof kCutMark[0] - 1;

// How many units of `path`, at most `room`, end on a whole character: a cut never keeps half
// a surrogate pair.
static int WholeUnits(const wchar_t* path, int room)
{
    int kept = 0;
    while (kept < room && path[kept])
        ++kept;
    if (kept > 0 && kept == room && IsHighSurrogate(path[kept - 1]))
        --kept;  // a high surrogate whose low half would be cut off
    return kept;
}

bool ComposeNotice(wchar_t* area, int areaSize, const wchar_t* before, const wchar_t* path, const wchar_t* after)
{
    if (!CopyText(area, areaSize, before))
        return false;
    if (AppendText(area, areaSize, path) && AppendText(area, areaSize, after))
        return true;

    int length = TextLength(before);
    int room = areaSize - 1 - length - kCutMarkChars - TextLength(after);
    if (room < 0) {
        area[0] = 0;
        return false;
    }
    // `before` stays; what was appended after it is written over. All three fit: room was
    // measured for them.
    CopyTextPart(area + length, areaSize - length, path, WholeUnits(path, room));
    AppendText(area, areaSize, kCutMark);
    AppendText(area, areaSize, after);
    return false;
}
