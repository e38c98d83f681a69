#include "library/text.h"

#include <windows.h>

// One implementation of measuring and appending for both widths: the ANSI form serves the
// texts handed to the SSL library, which takes ANSI paths. A loop of its own rather than
// lstrlenW, which would cost an import for the same count.
template <class Unit>
static int LengthOf(const Unit* text)
{
    int length = 0;
    while (text[length])
        ++length;
    return length;
}

template <class Unit>
static bool Append(Unit* area, int areaSize, const Unit* source)
{
    int start = LengthOf(area);
    int extra = LengthOf(source);
    if (start + extra >= areaSize)
        return false;
    for (int i = 0; i <= extra; ++i)  // the terminating zero included
        area[start + i] = source[i];
    return true;
}

int TextLength(const wchar_t* text)
{
    return LengthOf(text);
}

bool CopyText(wchar_t* area, int areaSize, const wchar_t* source)
{
    if (areaSize <= 0)
        return false;
    area[0] = 0;
    return Append(area, areaSize, source);
}

bool CopyTextPart(wchar_t* area, int areaSize, const wchar_t* source, int length)
{
    if (areaSize <= 0)
        return false;
    area[0] = 0;
    if (length < 0 || length >= areaSize)
        return false;
    for (int i = 0; i < length; ++i)
        area[i] = source[i];
    area[length] = 0;
    return true;
}

bool AppendTextA(char* area, int areaSize, const char* source)
{
    return Append(area, areaSize, source);
}

bool AppendText(wchar_t* area, int areaSize, const wchar_t* source)
{
    return Append(area, areaSize, source);
}

bool TextsEqual(const wchar_t* first, const wchar_t* second)
{
    while (*first && *first == *second) {
        ++first;
        ++second;
    }
    return *first == *second;
}

bool WidenText(wchar_t* area, int areaSize, const char* source)
{
    if (areaSize <= 0)
        return false;
    area[0] = 0;
    // Measured here, no further than the area: the conversion is given the count, so it never
    // reads the caller's text past its zero (nor past the area's room).
    int length = 0;
    while (length < areaSize && source[length])
        ++length;
    if (length == 0)
        return true;
    bool fits = length < areaSize;
    // Too long: convert a beginning that surely fits (one byte gives at most one unit).
    int count = fits ? length : areaSize - 1;
    int converted = count > 0 ? MultiByteToWideChar(CP_ACP, 0, source, count, area, areaSize - 1) : 0;
    area[converted] = 0;
    return fits && converted > 0;
}

bool ParseDecimal(const wchar_t* text, int* number)
{
    int value = 0;
    int digits = 0;
    for (const wchar_t* c = text; *c; ++c) {
        if (*c < L'0' || *c > L'9' || ++digits > 9)
            return false;
        value = value * 10 + (*c - L'0');
    }
    if (digits == 0)
        return false;
    *number = value;
    return true;
}

static wchar_t Upper(wchar_t c)
{
    return static_cast<wchar_t>(reinterpret_cast<ULONG_PTR>(CharUpperW(reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(c)))));
}

bool SameNameText(const wchar_t* first, const wchar_t* second, int length)
{
    for (int i = 0; i < length; ++i)
        if (first[i] != second[i] && Upper(first[i]) != Upper(second[i]))
            return false;
    return true;
}

bool IsListedName(const wchar_t* names, const wchar_t* name, int length)
{
    for (const wchar_t* listed = names; *listed; listed += TextLength(listed) + 1)
        if (TextLength(listed) == length && SameNameText(name, listed, length))
            return true;
    return false;
}
