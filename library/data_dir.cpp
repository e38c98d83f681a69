#include "library/data_dir.h"

static const wchar_t kProductKey[] = L"Software\\Kestrane\\Lumaro";
static const wchar_t kDataDirValue[] = L"DataDir";

// At most MAX_PATH - 1 characters are read, so the text's terminating zero always has room.
static const DWORD kDataDirReadLimit = MAX_PATH - 1;

static bool IsTextType(DWORD type)
{
    return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

// Registry data need not end in a zero (REG_BINARY never does, and Windows returns REG_SZ as
// stored), so the text is terminated by hand where the registry says the data ends.
static LONG QueryDataDir(HKEY key, wchar_t* area)
{
    // Room for the longest value taken: MAX_PATH - 1 wide characters.
    BYTE data[kDataDirReadLimit * sizeof(wchar_t)];
    DWORD type = REG_NONE;
    DWORD size = sizeof data;
    LONG status = RegQueryValueExW(key, kDataDirValue, NULL, &type, data, &size);
    if (status != ERROR_SUCCESS)
        return status;

    if (IsTextType(type)) {
        DWORD chars = size / sizeof(wchar_t);
        const wchar_t* text = reinterpret_cast<const wchar_t*>(data);
        for (DWORD i = 0; i < chars; ++i)
            area[i] = text[i];
        area[chars] = 0;
        return ERROR_SUCCESS;
    }
    // Any other type: the bytes, as ANSI text, limited to MAX_PATH - 1 bytes as before.
    if (size > kDataDirReadLimit)
        return ERROR_MORE_DATA;
    int chars = 0;
    if (size > 0) {
        chars = MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<const char*>(data), static_cast<int>(size), area,
                                    kDataDirReadLimit);
        if (chars == 0)
            return ERROR_NO_UNICODE_TRANSLATION;
    }
    area[chars] = 0;
    return ERROR_SUCCESS;
}

LONG ReadDataDir(HKEY hive, wchar_t* area)
{
    area[0] = 0;
    HKEY key;
    LONG status = RegOpenKeyExW(hive, kProductKey, 0, KEY_QUERY_VALUE, &key);
    if (status != ERROR_SUCCESS)
        return status;
    status = QueryDataDir(key, area);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS)
        area[0] = 0;
    return status;
}

LONG ReadDataDirA(HKEY hive, char* area)
{
    area[0] = 0;
    wchar_t wide[MAX_PATH];
    LONG status = ReadDataDir(hive, wide);
    if (status != ERROR_SUCCESS)
        return status;
    if (wide[0] == 0)
        return ERROR_SUCCESS;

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
