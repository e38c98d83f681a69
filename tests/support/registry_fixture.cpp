#include "registry_fixture.h"

#include <gtest/gtest.h>

const char kProductKeyPath[] = "Software\\Kestrane\\Lumaro";

void SetDataDirBytes(HKEY hive, const std::string& bytes, DWORD type)
{
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(hive, kProductKeyPath, 0, NULL, 0, KEY_SET_VALUE, NULL, &key, NULL), ERROR_SUCCESS);
    LONG status = RegSetValueExA(key, "DataDir", 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                                 static_cast<DWORD>(bytes.size()));
    RegCloseKey(key);
    ASSERT_EQ(status, ERROR_SUCCESS);
}

void SetDataDir(HKEY hive, const std::string& value)
{
    SetDataDirBytes(hive, std::string(value.c_str(), value.size() + 1), REG_SZ);
}

void RemoveDataDirValue(HKEY hive)
{
    HKEY key;
    if (RegOpenKeyExA(hive, kProductKeyPath, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
        RegDeleteValueA(key, "DataDir");
        RegCloseKey(key);
    }
}

void RemoveProductKey(HKEY hive)
{
    RegDeleteKeyA(hive, kProductKeyPath);
    RegDeleteKeyA(hive, "Software\\Kestrane");  // fails, harmlessly, when not empty
}

void ClearBothHives()
{
    RemoveProductKey(HKEY_CURRENT_USER);
    RemoveProductKey(HKEY_LOCAL_MACHINE);
}

void SetDataDirW(HKEY hive, const std::wstring& value)
{
    HKEY key;
    ASSERT_EQ(RegCreateKeyExW(hive, L"Software\\Kestrane\\Lumaro", 0, NULL, 0, KEY_SET_VALUE, NULL, &key, NULL),
              ERROR_SUCCESS);
    LONG status = RegSetValueExW(key, L"DataDir", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                 static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    ASSERT_EQ(status, ERROR_SUCCESS);
}
