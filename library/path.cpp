#include "library/path.h"

bool IsPathSeparator(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

template <class Char>
static bool IsDriveLetter(Char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// "\\?\..." and "\\.\...": taken as they are, though they have no root to act below.
template <class Char>
static bool IsDevicePath(const Char* path)
{
    return path[0] == '\\' && path[1] == '\\' && (path[2] == '?' || path[2] == '.') && path[3] == '\\';
}

template <class Char>
static int RootLength(const Char* path)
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

int PathRootLength(const char* path)
{
    return RootLength(path);
}

int PathRootLength(const wchar_t* path)
{
    return RootLength(path);
}

bool IsAbsolutePath(const char* path)
{
    return RootLength(path) > 0 || IsDevicePath(path);
}

bool IsAbsolutePath(const wchar_t* path)
{
    return RootLength(path) > 0 || IsDevicePath(path);
}

int StripTrailingSeparator(wchar_t* path)
{
    int length = 0;
    while (path[length])
        ++length;
    if (length > RootLength(path) && path[length - 1] == L'\\')
        path[--length] = 0;
    return length;
}

bool StripLastComponent(wchar_t* path)
{
    int root = RootLength(path);
    int length = 0;
    while (path[length])
        ++length;
    if (length > root && path[length - 1] == L'\\')
        --length;  // "X:\a\b\" has the parent "X:\a" too
    int last = -1;
    for (int i = root; i < length; ++i)
        if (path[i] == L'\\')
            last = i;
    if (root == 0 || last < root)
        return false;  // the parent would be the root itself, or there is no root
    path[last] = 0;
    return true;
}
