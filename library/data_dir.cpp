#include "library/data_dir.h"

#include "library/text.h"

static const wchar_t kProductKey[] = L"Software\\Kestrane\\Lumaro";
static const wchar_t kDataDirValue[] = L"DataDir";

// At most MAX_PATH - 1 characters are read, so the text's terminating zero always has room.
static const DWORD kDataDirReadLimit = MAX_PATH - 1;

static bool IsTextType(DWORD type)
{
    return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

// The length of a text of `count` units that ends at its first zero, or -1 when anything but
// zeros follows that zero: "C:\x\data", zero, "\Lumaro" is no path, and taking the text
// before the zero would name a folder above the one meant.
template <class Unit>
static int TextBeforeZeros(const Unit* text, DWORD count)
{
    DWORD length = 0;
    while (length < count && text[length] != 0)
        ++length;
    for (DWORD i = length; i < count; ++i)
        if (text[i] != 0)
            return -1;
    return static_cast<int>(length);
}

// Registry data need not end in a zero (REG_BINARY never does, and Windows returns REG_SZ as
// stored), so the text is terminated by hand where the registry says the data ends.
static DWORD QueryDataDir(HKEY key, wchar_t* area)
{
    // Room for the longest value taken and its terminator: MAX_PATH wide characters.
    wchar_t data[MAX_PATH];
    DWORD type;  // written by a successful query
    DWORD size = sizeof data;
    DWORD status = RegQueryValueExW(key, kDataDirValue, NULL, &type, reinterpret_cast<BYTE*>(data), &size);
    if (status != ERROR_SUCCESS)
        return status;

    if (IsTextType(type)) {
        // An odd last byte is half a character: only a zero (half a terminator) is dropped.
        if (size % sizeof(wchar_t) != 0 && reinterpret_cast<const BYTE*>(data)[size - 1] != 0)
            return ERROR_INVALID_DATA;
        int chars = TextBeforeZeros(data, size / sizeof(wchar_t));
        if (chars < 0)
            return ERROR_INVALID_DATA;
        if (chars > static_cast<int>(kDataDirReadLimit))
            return ERROR_MORE_DATA;
        CopyTextPart(area, MAX_PATH, data, chars);  // fits: at most MAX_PATH - 1 characters
        return ERROR_SUCCESS;
    }
    // Any other type: the bytes, as ANSI text, limited to MAX_PATH - 1 bytes.
    char* bytes = reinterpret_cast<char*>(data);
    int length = TextBeforeZeros(bytes, size);
    if (length < 0)
        return ERROR_INVALID_DATA;
    if (length > static_cast<int>(kDataDirReadLimit))
        return ERROR_MORE_DATA;
    bytes[length] = 0;
    // One byte gives at most one unit, so it fits; a text that does not convert is refused.
    return WidenText(area, MAX_PATH, bytes) ? ERROR_SUCCESS : ERROR_NO_UNICODE_TRANSLATION;
}

DWORD ReadDataDir(HKEY hive, wchar_t* area)
{
    area[0] = 0;
    HKEY key;
    DWORD status = RegOpenKeyExW(hive, kProductKey, 0, KEY_QUERY_VALUE, &key);
    if (status != ERROR_SUCCESS)
        return status;
    status = QueryDataDir(key, area);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS)
        area[0] = 0;
    return status;
}

DWORD ReadDataDirA(HKEY hive, char* area)
{
    area[0] = 0;
    wchar_t wide[MAX_PATH];
    DWORD status = ReadDataDir(hive, wide);
    if (status != ERROR_SUCCESS)
        return status;

    // Exact or not at all: no best-fit letter ("L" for "Ł") and no "?" may stand in for one
    // the code page lacks, or the path would name another folder.
    BOOL substituted = FALSE;
    int bytes = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, -1, area, MAX_PATH, NULL, &substituted);
    if (bytes == 0 || substituted) {
        area[0] = 0;
        return ERROR_NO_UNICODE_TRANSLATION;
    }
    return ERROR_SUCCESS;
}
