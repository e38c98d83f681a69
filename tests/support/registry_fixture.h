// DataDir values in the test prefix's registry, for both hives. A test program writes the
// registry view of its own architecture, the one the DLL of the same architecture reads: on a
// 64-bit Windows HKLM\Software of a 32-bit program is WOW6432Node. (Wine's `wine reg` in a
// 64-bit prefix is the 32-bit reg.exe, so a script that must write the native view runs
// `wine64 reg` instead.)
#pragma once
#include <windows.h>

#include <string>

extern const char kProductKeyPath[];  // Software\Kestrane\Lumaro

// Stores DataDir as REG_SZ (the text and its zero), creating the key as needed. The wide form
// reaches names outside the ANSI code page; the A form stores the ANSI text's bytes.
void SetDataDir(HKEY hive, const std::wstring& value);
void SetDataDirA(HKEY hive, const std::string& value);

// Stores DataDir with exactly these bytes and this type (no zero is added).
void SetDataDirBytes(HKEY hive, const std::string& bytes, DWORD type);

// Leaves the key but removes the value.
void RemoveDataDirValue(HKEY hive);

// Removes the product key (and the maker's key when it is left empty).
void RemoveProductKey(HKEY hive);

// Both hives without the product key, in both registry views: the state every test starts from.
void ClearBothHives();

// The registry views on a 64-bit Windows: the test program's own and the other
// architecture's. A 32-bit Windows has only the one view.
enum class RegistryView { Own, Other };

// True on a 64-bit Windows (the program 64-bit, or 32-bit under WoW64; the win64 prefix under
// Wine): there the other registry view exists, and so does the other architecture's system.
bool OnWindows64();

// Stores DataDir as REG_SZ in the given view of `hive`.
void SetDataDirInView(HKEY hive, RegistryView view, const std::string& value);
