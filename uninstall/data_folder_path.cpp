#include "uninstall/data_folder_path.h"

static bool IsSeparator(char c)
{
    return c == '\\' || c == '/';  // Windows takes either
}

static bool IsDriveLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

static bool HasWildcard(const char* path)
{
    for (; *path; ++path)
        if (*path == '*' || *path == '?')
            return true;
    return false;
}

// Length of the root ("X:\" or "\\server\share\"), or 0 when `path` does not start with one.
static int RootLength(const char* path)
{
    if (IsDriveLetter(path[0]) && path[1] == ':' && path[2] == '\\')
        return 3;
    if (path[0] != '\\' || path[1] != '\\')
        return 0;
    int i = 2;
    for (int part = 0; part < 2; ++part) {  // the server, then the share
        int start = i;
        while (path[i] && !IsSeparator(path[i]))
            ++i;
        if (i == start || !path[i])
            return 0;  // a missing server or share, or nothing below the share
        ++i;
    }
    return i;
}

// A step Windows resolves to the folder itself or its parent: only dots and blanks.
static bool IsClimbingStep(const char* step, int length)
{
    for (int i = 0; i < length; ++i)
        if (step[i] != '.' && step[i] != ' ')
            return false;
    return true;
}

bool IsRemovableDataFolder(const char* path)
{
    int i = RootLength(path);
    if (i == 0 || HasWildcard(path))
        return false;

    int steps = 0;
    while (path[i]) {
        int start = i;
        while (path[i] && !IsSeparator(path[i]))
            ++i;
        int length = i - start;
        if (length == 0 || IsClimbingStep(path + start, length))
            return false;  // "X:\\", "X:\a\..", "X:\a\ ." and the like
        ++steps;
        if (path[i])
            ++i;  // past the separator; one trailing backslash is allowed
    }
    return steps > 0;
}

bool StripLastComponent(char* path)
{
    int last = -1;
    for (int i = 0; path[i]; ++i)
        if (path[i] == '\\')
            last = i;
    if (last <= 0)
        return false;
    path[last] = 0;
    return true;
}
