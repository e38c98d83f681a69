#include "uninstall/data_folder_path.h"

#include "library/path.h"

static bool HasWildcard(const wchar_t* path)
{
    for (; *path; ++path)
        if (*path == L'*' || *path == L'?')
            return true;
    return false;
}

// A step the Win32 calls and the walk's "\\?\" paths would read differently: Windows drops
// trailing dots and blanks ("." and ".." climb, "a." is "a"), the long form keeps them.
static bool IsAmbiguousStep(const wchar_t* step, int length)
{
    return step[length - 1] == L'.' || step[length - 1] == L' ';
}

bool IsRemovableDataFolder(const wchar_t* path)
{
    int root = PathRootLength(path);
    if (root == 0 || HasWildcard(path))
        return false;

    int count = 0;
    PathSteps steps = PathStepsFrom(path, root);  // one trailing separator is allowed
    while (NextPathStep(&steps)) {
        if (steps.chars == 0 || IsAmbiguousStep(path + steps.at, steps.chars))
            return false;  // "X:\\", "X:\a\..", "X:\a\ .", "X:\a." and the like
        ++count;
    }
    return count > 0;
}

bool TakeDataFolder(const wchar_t* value, wchar_t* area, int areaSize)
{
    // A removable path has nothing else for ResolvePathSteps to change: no device prefix, no
    // empty, climbing or dotted step.
    if (IsRemovableDataFolder(value) && ResolvePathSteps(value, area, areaSize))
        return true;
    area[0] = 0;
    return false;
}
