#include "uninstall/folder_value.h"

#include "library/path.h"
#include "library/text.h"

// `text` resolved into `path`, or joined to `inside` when it has no root of its own; never a
// device ("C:\x\NUL" is a path only inside the long form).
static FolderValue TakeFolder(const wchar_t* text, wchar_t* path, const wchar_t* inside)
{
    if (ResolvePathSteps(text, path, kFolderValueChars))
        return NamesDevice(path) ? FolderValue::NoFolder : FolderValue::Read;
    wchar_t joined[kFolderValueChars];
    if (DevicePrefixLength(text) > 0 || PathRootLength(inside) == 0 || NamesDevice(text))
        return FolderValue::NoFolder;  // "\\.\COM1", "\\?\GLOBALROOT\...": no folder on a disk
    if (!JoinPath(joined, kFolderValueChars, inside, text))
        return FolderValue::Unreadable;
    return ResolvePathSteps(joined, path, kFolderValueChars) ? FolderValue::Read : FolderValue::NoFolder;
}

FolderValue ReadFolderValue(HKEY key, const wchar_t* name, wchar_t* path, const wchar_t* inside)
{
    path[0] = 0;
    wchar_t value[kFolderValueChars];
    DWORD type;
    DWORD size = sizeof value - sizeof(wchar_t);
    LONG status = RegQueryValueExW(key, name, NULL, &type, reinterpret_cast<BYTE*>(value), &size);
    if (status == ERROR_FILE_NOT_FOUND)
        return FolderValue::Missing;
    if (status != ERROR_SUCCESS)
        return FolderValue::Unreadable;
    if (type != REG_SZ && type != REG_EXPAND_SZ)
        return FolderValue::NoFolder;
    value[size / sizeof(wchar_t)] = 0;  // registry text is terminated by hand
    if (value[0] == 0)
        return FolderValue::NoFolder;
    const wchar_t* text = value;
    wchar_t expanded[kFolderValueChars];
    if (type == REG_EXPAND_SZ) {
        DWORD length = ExpandEnvironmentStringsW(value, expanded, kFolderValueChars);
        if (length == 0 || length > static_cast<DWORD>(kFolderValueChars))
            return FolderValue::Unreadable;
        text = expanded;
    }
    return TakeFolder(text, path, inside);
}
