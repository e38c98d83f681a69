// DataDir values in the test prefix's registry, for both hives.
#pragma once
#include <windows.h>

#include <string>

extern const char kProductKeyPath[];  // Software\Kestrane\Lumaro

// Stores DataDir as REG_SZ (the text and its zero), creating the key as needed.
void SetDataDir(HKEY hive, const std::string& value);

// Stores DataDir as wide REG_SZ text, for names outside the ANSI code page.
void SetDataDirW(HKEY hive, const std::wstring& value);

// Stores DataDir with exactly these bytes and this type (no zero is added).
void SetDataDirBytes(HKEY hive, const std::string& bytes, DWORD type);

// Leaves the key but removes the value.
void RemoveDataDirValue(HKEY hive);

// Removes the product key (and the maker's key when it is left empty).
void RemoveProductKey(HKEY hive);

// Both hives without the product key: the state every test starts from.
void ClearBothHives();
