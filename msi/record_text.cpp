/*
 * Escapes text in one pass, measuring each character's whole output before writing any of it.
 */
#include "msi/record_text.h"

#include "library/text.h"

static bool NeedsEscape(wchar_t c)
{
    return c == L'[' || c == L']' || c == L'{' || c == L'}';
}

bool EscapeForRecord(wchar_t* area, int areaChars, const wchar_t* text)
{
    if (areaChars <= 0)
        return false;
    int length = 0;
    for (const wchar_t* c = text; *c; ++c) {
        // At the text's end c[1] is the terminator, so a trailing high surrogate counts as one
        // unit.
        bool pair = IsHighSurrogate(*c) && c[1] >= 0xDC00 && c[1] <= 0xDFFF;
        int units = NeedsEscape(*c) ? 4 : (pair ? 2 : 1);
        // Equality fails too, keeping a unit for the terminator: "[" alone needs areaChars 5, not
        // 4.
        if (length + units >= areaChars) {
            area[length] = 0;
            return false;
        }
        if (NeedsEscape(*c)) {
            area[length++] = L'[';
            area[length++] = L'\\';
            area[length++] = *c;
            area[length++] = L']';
        } else {
            area[length++] = *c;
            if (pair)
                area[length++] = *++c;
        }
    }
    area[length] = 0;
    return true;
}
