#include "record.h"

static unsigned ParseNumber(const char* text)
{
    bool negative = *text == '-';
    if (negative)
        ++text;
    unsigned base = 10;
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text += 2;
    }
    unsigned value = 0;
    for (;; ++text) {
        unsigned digit;
        if (*text >= '0' && *text <= '9')
            digit = *text - '0';
        else if (base == 16 && (*text | 0x20) >= 'a' && (*text | 0x20) <= 'f')
            digit = (*text | 0x20) - 'a' + 10;
        else
            break;
        value = value * base + digit;
    }
    return negative ? 0u - value : value;
}

int ChosenResult(int fallback)
{
    wchar_t path[1024];
    OwnPath(path, 1024 - 8);
    wchar_t* dot = NULL;
    for (wchar_t* c = path; *c; ++c)
        if (*c == '.')
            dot = c;
    if (dot == NULL)
        return fallback;
    lstrcpyW(dot, L".result");  // room was kept above

    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return fallback;
    char text[32];
    DWORD read = 0;
    ReadFile(file, text, sizeof text - 1, &read, NULL);
    CloseHandle(file);
    text[read] = 0;
    return static_cast<int>(ParseNumber(text));
}
