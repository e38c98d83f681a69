#include "uninstall/data_folder_path.h"

#include "library/path.h"

static bool HasWildcard(const wchar_t* path)
{
    for (; *path; ++path)
        if (*path == L'*' || *path == L'?')
            return true;
    return false;
}

// A step Windows resolves to the folder itself or its parent: only dots and blanks.
static bool IsClimbingStep(const wchar_t* step, int length)
{
    for (int i = 0; i < length; ++i)
        if (step[i] != L'.' && step[i] != L' ')
            return false;
    return true;
}

bool IsRemovableDataFolder(const wchar_t* path)
{
    int i = PathRootLength(path);
    if (i == 0 || HasWildcard(path))
        return false;

    int steps = 0;
    while (path[i]) {
        int start = i;
        while (path[i] && !IsPathSeparator(path[i]))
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
