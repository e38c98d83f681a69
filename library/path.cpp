#include "library/path.h"

#include "library/text.h"

bool IsPathSeparator(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

static bool IsDriveLetter(wchar_t c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// "\\?\..." and "\\.\...": taken as they are, though they have no root to act below.
static bool IsDevicePath(const wchar_t* path)
{
    return path[0] == '\\' && path[1] == '\\' && (path[2] == '?' || path[2] == '.') && path[3] == '\\';
}

int PathRootLength(const wchar_t* path)
{
    if (IsDriveLetter(path[0]) && path[1] == ':' && path[2] == '\\')
        return 3;
    if (path[0] != '\\' || path[1] != '\\' || IsDevicePath(path))
        return 0;
    int i = 2;
    for (int part = 0; part < 2; ++part) {  // the server, then the share
        int start = i;
        while (path[i] && !IsPathSeparator(path[i]))
            ++i;
        if (i == start)
            return 0;  // "\\\share", "\\server\\x": a missing server or share
        if (part == 0 && !path[i])
            return 0;  // "\\server" alone: no share
        if (part == 0)
            ++i;
    }
    return path[i] ? i + 1 : i;
}

bool IsAbsolutePath(const wchar_t* path)
{
    return PathRootLength(path) > 0 || IsDevicePath(path);
}

bool LongPathForm(const wchar_t* path, wchar_t* area, int areaSize)
{
    bool share = path[0] == L'\\';
    if (PathRootLength(path) == 0 || !CopyText(area, areaSize, share ? L"\\\\?\\UNC" : L"\\\\?\\") ||
        !AppendText(area, areaSize, share ? path + 1 : path))  // a share keeps one of its two backslashes
        return false;
    for (wchar_t* c = area; *c; ++c)
        if (IsPathSeparator(*c))
            *c = L'\\';
    return true;
}

// Length of `path` without one trailing separator that follows more than `root` characters.
static int LengthBelowTrailingSeparator(const wchar_t* path, int root)
{
    int length = TextLength(path);
    if (length > root && IsPathSeparator(path[length - 1]))
        --length;
    return length;
}

int StripTrailingSeparator(wchar_t* path)
{
    int length = LengthBelowTrailingSeparator(path, PathRootLength(path));
    path[length] = 0;
    return length;
}

bool StripLastComponent(wchar_t* path)
{
    int root = PathRootLength(path);
    if (root == 0)
        return false;
    int last = LengthBelowTrailingSeparator(path, root);  // "X:\a\b\" has the parent "X:\a" too
    do
        --last;
    while (last >= root && !IsPathSeparator(path[last]));
    if (last < root)
        return false;  // the parent would be the root itself
    path[last] = 0;
    return true;
}

// Where the root's own text ends after a device prefix: "\\?\C:\x" gives "C:\x",
// "\\?\UNC\server\share" gives "server\share" with `share` set.
static const wchar_t* SkipDevicePrefix(const wchar_t* path, bool* share)
{
    *share = false;
    bool win32Device = IsPathSeparator(path[0]) && IsPathSeparator(path[1]) && (path[2] == L'?' || path[2] == L'.');
    bool ntDevice = path[0] == L'\\' && path[1] == L'?' && path[2] == L'?';
    if (!(win32Device || ntDevice) || !IsPathSeparator(path[3]))
        return path;
    path += 4;
    if ((path[0] == L'U' || path[0] == L'u') && (path[1] == L'N' || path[1] == L'n') &&
        (path[2] == L'C' || path[2] == L'c') && IsPathSeparator(path[3])) {
        *share = true;
        path += 4;
    }
    return path;
}

bool ResolvePathSteps(const wchar_t* path, wchar_t* area, int areaSize)
{
    bool share;
    const wchar_t* rest = SkipDevicePrefix(path, &share);
    int length = 0;
    if (share) {
        if (areaSize < 3)
            return false;
        area[length++] = L'\\';
        area[length++] = L'\\';
    }
    for (; *rest; ++rest) {
        if (length >= areaSize - 1) {
            area[0] = 0;
            return false;
        }
        area[length++] = IsPathSeparator(*rest) ? L'\\' : *rest;
    }
    area[length] = 0;
    int root = PathRootLength(area);
    if (root == 0) {
        area[0] = 0;
        return false;
    }
    // Steps are rewritten in place: what is written never passes what was read. Every separator
    // is a backslash by now, and `root` counts the root's own, so the first step starts after it.
    int written = root;
    int read = root;
    while (area[read]) {
        int start = read;
        while (area[read] && area[read] != L'\\')
            ++read;
        int end = read;
        if (area[read])
            ++read;
        int kept = end;
        while (kept > start && (area[kept - 1] == L'.' || area[kept - 1] == L' '))
            --kept;
        if (kept == start) {  // empty, or dots and blanks only
            int climb = end;
            while (climb > start && area[climb - 1] == L' ')
                --climb;
            if (climb - start == 2) {  // two of them before the trailing blanks, as "..": one up
                while (written > root && area[written - 1] != L'\\')
                    --written;
                if (written > root)
                    --written;
            }
            continue;
        }
        if (written > root)
            area[written++] = L'\\';
        for (int i = start; i < kept; ++i)
            area[written++] = area[i];
    }
    area[written] = 0;
    return true;
}
