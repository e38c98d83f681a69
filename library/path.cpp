#include "library/path.h"

// The one rule, for both widths.
template <class Unit>
static bool IsAbsolute(const Unit* path)
{
    bool driveLetter = (path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z');
    if (driveLetter)
        return path[1] == ':' && path[2] == '\\';
    return path[0] == '\\' && path[1] == '\\' && path[2] != 0 && path[2] != '\\';
}

bool IsAbsolutePath(const char* path)
{
    return IsAbsolute(path);
}

bool IsAbsolutePath(const wchar_t* path)
{
    return IsAbsolute(path);
}
