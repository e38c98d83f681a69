#include "library/path.h"

#include "library/text.h"

static bool IsDriveLetter(wchar_t c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

int DevicePrefixLength(const wchar_t* path)
{
    // Windows reads "/" as "\" in these too: "\\./", "//?/" and "\/.\" are "\\.\" and "\\?\".
    bool win32Device = IsPathSeparator(path[0]) && IsPathSeparator(path[1]) && (path[2] == L'?' || path[2] == L'.');
    bool ntDevice = IsPathSeparator(path[0]) && path[1] == L'?' && path[2] == L'?';
    return (win32Device || ntDevice) && IsPathSeparator(path[3]) ? 4 : 0;
}

int PathRootLength(const wchar_t* path)
{
    if (IsDriveLetter(path[0]) && path[1] == ':' && path[2] == '\\')
        return 3;
    if (path[0] != '\\' || path[1] != '\\' || DevicePrefixLength(path) > 0)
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

bool NextPathStep(PathSteps* steps)
{
    const wchar_t* path = steps->path;
    int i = steps->next;
    if (path[i] == 0)
        return false;
    steps->at = i;
    while (path[i] && !IsPathSeparator(path[i]))
        ++i;
    steps->chars = i - steps->at;
    steps->next = path[i] ? i + 1 : i;  // past the separator
    return true;
}

bool IsAbsolutePath(const wchar_t* path)
{
    return PathRootLength(path) > 0 || DevicePrefixLength(path) > 0;
}

// How the long form and the resolved steps are written into their areas: `prefix`, then `path`
// with every separator a backslash. False when they do not fit; `area` then holds the empty text.
static bool CopyWithBackslashes(wchar_t* area, int areaSize, const wchar_t* prefix, const wchar_t* path)
{
    if (!CopyText(area, areaSize, prefix))
        return false;
    if (!AppendText(area, areaSize, path)) {
        area[0] = 0;
        return false;
    }
    for (wchar_t* c = area; *c; ++c)
        if (*c == L'/')
            *c = L'\\';
    return true;
}

bool LongPathForm(const wchar_t* path, wchar_t* area, int areaSize)
{
    if (PathRootLength(path) == 0)
        return false;
    bool share = path[0] == L'\\';
    // A share keeps one of its two backslashes: "\\?\UNC\server\share".
    return CopyWithBackslashes(area, areaSize, share ? L"\\\\?\\UNC" : L"\\\\?\\", share ? path + 1 : path);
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

bool JoinPath(wchar_t* area, int areaSize, const wchar_t* folder, const wchar_t* name)
{
    if (!CopyText(area, areaSize, folder))
        return false;
    StripTrailingSeparator(area);
    return AppendText(area, areaSize, L"\\") && AppendText(area, areaSize, name);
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
    int prefix = DevicePrefixLength(path);
    if (prefix == 0)
        return path;
    path += prefix;
    if (SameNameText(path, L"UNC", 3) && IsPathSeparator(path[3])) {
        *share = true;
        path += 4;
    }
    return path;
}

bool ResolvePathSteps(const wchar_t* path, wchar_t* area, int areaSize)
{
    bool share;
    const wchar_t* rest = SkipDevicePrefix(path, &share);
    if (!CopyWithBackslashes(area, areaSize, share ? L"\\\\" : L"", rest))
        return false;
    int root = PathRootLength(area);
    if (root == 0) {
        area[0] = 0;
        return false;
    }
    // Steps are rewritten in place: what is written never passes what was read. Every separator
    // is a backslash by now, and `root` counts the root's own, so the first step starts after it.
    int written = root;
    PathSteps steps = PathStepsFrom(area, root);
    while (NextPathStep(&steps)) {
        int start = steps.at;
        int end = steps.at + steps.chars;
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

static bool IsDriveStart(const wchar_t* path)
{
    return IsDriveLetter(path[0]) && path[1] == L':';
}

// COM1 to COM9 and LPT1 to LPT9, COM0 and LPT0 too (newer systems reserve them), and the
// superscript digits Windows also takes there: COM\u00B9, COM\u00B2, COM\u00B3.
static bool IsPortDigit(wchar_t c)
{
    return (c >= L'0' && c <= L'9') || c == 0x00B9 || c == 0x00B2 || c == 0x00B3;
}

static bool IsDeviceBaseName(const wchar_t* name, int length)
{
    // Texts of zero-terminated names, each ended by an empty one: no tables of pointers. A
    // port is its name and one digit: the name is looked up without the digit.
    static const wchar_t kDevices[] = L"CON\0PRN\0AUX\0NUL\0CONIN$\0CONOUT$\0";
    static const wchar_t kPorts[] = L"COM\0LPT\0";
    const wchar_t* devices = kDevices;
    if (length == 4 && IsPortDigit(name[3])) {
        devices = kPorts;
        length = 3;
    }
    return IsListedName(devices, name, length);
}

bool NamesDevice(const wchar_t* path)
{
    const wchar_t* name = IsDriveStart(path) ? path + 2 : path;  // "C:AUX" is AUX too
    for (const wchar_t* c = name; *c; ++c)
        if (IsPathSeparator(*c))
            name = c + 1;
    int length = 0;
    while (name[length] && name[length] != L'.' && name[length] != L':')
        ++length;
    while (length > 0 && name[length - 1] == L' ')  // "NUL  .log" is NUL as well
        --length;
    return IsDeviceBaseName(name, length);
}

bool IsFilePathText(const wchar_t* path)
{
    return path[0] != 0 && DevicePrefixLength(path) == 0 && !NamesDevice(path);
}
