#include "uninstall/data_dir_lookup.h"

#include "uninstall/uninstall_errors.h"

char DataDirBuffer[MAX_PATH];

static const char kProductKey[] = "Software\\Kestrane\\Lumaro";
static const char kDataDirValue[] = "DataDir";

// At most MAX_PATH - 1 bytes are read, so the text's terminating zero always has room.
static const DWORD kDataDirReadLimit = MAX_PATH - 1;

static LONG OpenProductKey(HKEY hive, HKEY* key)
{
    return RegOpenKeyExA(hive, kProductKey, 0, KEY_QUERY_VALUE, key);
}

// The value's type is not examined: its bytes are taken as a path. Registry data need not
// end in a zero (REG_BINARY never does, and Windows returns REG_SZ as stored), so the text
// is terminated by hand where the registry says the data ends; no byte of an earlier read
// survives behind it. A failed read leaves the empty text.
static LONG QueryDataDir(HKEY key, char* area)
{
    DWORD type = REG_SZ;
    DWORD size = kDataDirReadLimit;
    LONG status = RegQueryValueExA(key, kDataDirValue, NULL, &type,
                                   reinterpret_cast<BYTE*>(area), &size);
    if (status != ERROR_SUCCESS || size > kDataDirReadLimit) {
        area[0] = 0;
        return status != ERROR_SUCCESS ? status : ERROR_MORE_DATA;
    }
    area[size] = 0;
    return ERROR_SUCCESS;
}

int ReadUserDataDir(char* area)
{
    HKEY key;
    if (OpenProductKey(HKEY_CURRENT_USER, &key) != ERROR_SUCCESS)
        return 0;
    LONG status = QueryDataDir(key, area);
    RegCloseKey(key);
    return status == ERROR_SUCCESS ? 1 : 0;
}

int ReadMachineDataDir(char* area)
{
    HKEY key;
    LONG status = OpenProductKey(HKEY_LOCAL_MACHINE, &key);
    if (status != ERROR_SUCCESS)
        return ReportUninstallError(UNINSTALL_ERROR_OPEN_MACHINE_KEY, status);
    status = QueryDataDir(key, area);
    RegCloseKey(key);
    return ReportUninstallError(UNINSTALL_ERROR_READ_MACHINE_VALUE, status);
}
