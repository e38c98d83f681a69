/*
 * Writes the DataDir value into a registry hive, removes it, and clears both hives. The writers
 * create or open the key, set the value, close the handle and only then assert the result, since a
 * failed ASSERT_EQ returns at once and would leak the handle. ClearBothHives runs the key removers
 * over both hives and, on a 64-bit Windows, over the machine hive's other view.
 */
#include "registry_fixture.h"

#include <gtest/gtest.h>

#include "platform.h"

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

void SetDataDir(HKEY hive, const std::wstring& value)
{
    HKEY key;
    ASSERT_EQ(RegCreateKeyExW(hive, L"Software\\Kestrane\\Lumaro", 0, NULL, 0, KEY_SET_VALUE, NULL, &key, NULL),
              ERROR_SUCCESS);
    // The size is in bytes and counts the zero: "ab" gives (2 + 1) * 2 = 6.
    LONG status = RegSetValueExW(key, L"DataDir", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                 static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    ASSERT_EQ(status, ERROR_SUCCESS);
}

void SetDataDirA(HKEY hive, const std::string& value)
{
    // Taking size() + 1 characters from c_str() brings the zero into the string, so an empty value
    // is stored as one zero byte.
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
    // RegDeleteKeyA refuses a key that has subkeys, so the inner key must go first.
    RegDeleteKeyA(hive, kProductKeyPath);
    RegDeleteKeyA(hive, "Software\\Kestrane");  // fails, harmlessly, when not empty
}

static REGSAM ViewFlag(RegistryView view)
{
#ifdef _WIN64
    return view == RegistryView::Own ? KEY_WOW64_64KEY : KEY_WOW64_32KEY;
#else
    return view == RegistryView::Own ? KEY_WOW64_32KEY : KEY_WOW64_64KEY;
#endif
}

bool OnWindows64()
{
    return sizeof(void*) == 8 || RunsUnderWow64();
}

void SetDataDirInView(HKEY hive, RegistryView view, const std::string& value)
{
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(hive, kProductKeyPath, 0, NULL, 0, KEY_SET_VALUE | ViewFlag(view), NULL, &key, NULL),
              ERROR_SUCCESS);
    LONG status = RegSetValueExA(key, "DataDir", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                 static_cast<DWORD>(value.size() + 1));
    RegCloseKey(key);
    ASSERT_EQ(status, ERROR_SUCCESS);
}

static void RemoveProductKeyInOtherView(HKEY hive)
{
    // RegDeleteKeyA has no parameter for the view, hence the Ex form.
    RegDeleteKeyExA(hive, kProductKeyPath, ViewFlag(RegistryView::Other), 0);
    RegDeleteKeyExA(hive, "Software\\Kestrane", ViewFlag(RegistryView::Other), 0);  // fails when not empty
}

void ClearBothHives()
{
    RemoveProductKey(HKEY_CURRENT_USER);
    RemoveProductKey(HKEY_LOCAL_MACHINE);
    // HKCU\Software is shared by both views, so only the machine hive needs this second pass.
    if (OnWindows64())
        RemoveProductKeyInOtherView(HKEY_LOCAL_MACHINE);
}
