#include "library/text.h"

#include <windows.h>

int TextLength(const char* text)
{
    return lstrlenA(text);
}

bool CopyText(char* area, int areaSize, const char* source)
{
    if (areaSize <= 0)
        return false;
    area[0] = 0;
    return AppendText(area, areaSize, source);
}

bool AppendText(char* area, int areaSize, const char* source)
{
    int start = TextLength(area);
    int extra = TextLength(source);
    if (start + extra >= areaSize)
        return false;
    for (int i = 0; i <= extra; ++i)  // the terminating zero included
        area[start + i] = source[i];
    return true;
}

bool TextsEqual(const char* first, const char* second)
{
    while (*first && *first == *second) {
        ++first;
        ++second;
    }
    return *first == *second;
}
