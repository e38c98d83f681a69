#include "uninstall/data_removal_log.h"

#include "library/notice.h"
#include "library/text.h"

// The lines are written as their own captions, so that a reader of the log tells them from
// the notices: the removal's and the preview's.
static const wchar_t kRemovalCaption[] = L"Data removal";
static const wchar_t kPreviewCaption[] = L"Data preview";

// One line as it is composed. A line longer than the log's (1,024 units) is cut there anyway;
// here a part that does not fit is cut and the line ends in "...". Library-wide, under the
// removal lock: a line is composed and logged with no notice in between, so a removal that runs
// inside another (a second OK while a notice is open) never finds it half made.
static const int kLineChars = 1024;
struct Line {
    wchar_t text[kLineChars];
    int chars;
};
static Line line;

static void Add(const wchar_t* part)
{
    static const int room = kLineChars - 4;  // for "..." and the zero
    for (; *part; ++part) {
        if (line.chars == room) {
            CopyText(line.text + line.chars, 4, L"...");
            line.chars += 3;
            return;
        }
        if (line.chars > room)
            return;  // already cut
        line.text[line.chars++] = *part;
        line.text[line.chars] = 0;
    }
}

static void Start(const wchar_t* step)
{
    line.chars = 0;
    line.text[0] = 0;
    Add(step);
    Add(L": ");
}

static void Finish(bool preview)
{
    LogNotice(line.text, preview ? kPreviewCaption : kRemovalCaption);
}

// A 64-bit number in decimal, without the runtime's 64-bit division: four 16-bit digits at a
// time, each divided with 32-bit arithmetic.
static void AddNumber(ULONGLONG number)
{
    wchar_t digits[24];
    int at = 23;
    digits[at] = 0;
    do {
        DWORD parts[4] = {static_cast<DWORD>(number >> 48), static_cast<DWORD>(number >> 32) & 0xFFFF,
                          static_cast<DWORD>(number >> 16) & 0xFFFF, static_cast<DWORD>(number) & 0xFFFF};
        DWORD rest = 0;
        for (DWORD& part : parts) {
            DWORD value = (rest << 16) | part;
            part = value / 10;
            rest = value % 10;
        }
        digits[--at] = static_cast<wchar_t>(L'0' + rest);
        number = (static_cast<ULONGLONG>(parts[0]) << 48) | (static_cast<ULONGLONG>(parts[1]) << 32) |
                 (static_cast<ULONGLONG>(parts[2]) << 16) | parts[3];
    } while (number != 0);
    Add(digits + at);
}

// "6 files", "1 file".
static void AddCount(ULONG count, const wchar_t* one, const wchar_t* many)
{
    AddNumber(count);
    Add(L" ");
    Add(count == 1 ? one : many);
}

static void AddStatus(DWORD status)
{
    Add(L" (error ");
    AddNumber(status);
    Add(L")");
}

void LogStepRefused(bool preview, const wchar_t* step, const wchar_t* place, const wchar_t* why, DWORD status)
{
    Start(step);
    Add(preview ? L"would refuse " : L"refused ");
    Add(place);
    Add(L": ");
    Add(why);
    AddStatus(status);
    Finish(preview);
}

void LogNothingToDo(bool preview, const wchar_t* step, const wchar_t* place, const wchar_t* what)
{
    Start(step);
    Add(L"nothing to do, ");
    Add(place);
    Add(what);
    Finish(preview);
}

// "6 files and 3 folders (2048 bytes)".
static void AddNumbers(const StepTally& tally)
{
    AddCount(tally.files, L"file", L"files");
    Add(L" and ");
    AddCount(tally.folders, L"folder", L"folders");
    Add(L" (");
    AddNumber(tally.bytes);
    Add(tally.bytes == 1 ? L" byte)" : L" bytes)");
}

// "2 entries left in <place>, the first <path> (error 32)".
static void AddWhatStayed(const wchar_t* verb, const wchar_t* place, const StepTally& tally, const wchar_t* firstLeft)
{
    AddCount(tally.left, L"entry", L"entries");
    Add(verb);
    Add(place);
    Add(L", the first ");
    Add(firstLeft);
    AddStatus(tally.firstLeftStatus);
}

void LogStepTally(bool preview, const wchar_t* step, const wchar_t* place, const StepTally& tally,
                  const wchar_t* firstLeft)
{
    Start(step);
    if (preview) {
        Add(L"would remove ");
        AddNumbers(tally);
        Add(L" from ");
        Add(place);
        if (tally.left > 0) {
            Add(L"; ");
            AddWhatStayed(L" would stay in ", place, tally, firstLeft);  // not listed, or a file where a folder is asked
        }
    } else if (tally.left > 0) {
        AddWhatStayed(L" left in ", place, tally, firstLeft);
        Add(L"; removed ");
        AddNumbers(tally);
    } else {
        Add(L"removed ");
        AddNumbers(tally);
        Add(L" from ");
        Add(place);
    }
    Finish(preview);
}
