// The Windows side of `make stress`: loads the library as an uninstaller does, names the data
// folder in HKCU and removes it with UninstRemoveData(CHOICES), notices off. Built for both
// architectures.
// Usage: stress_remover.exe DLL DATA-FOLDER CHOICES
#include <windows.h>

#include <stdlib.h>

typedef int(__cdecl* SetNoticeModeExport)(int, const char*);
typedef int(__cdecl* RemoveDataExport)(int);

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    HKEY key;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Kestrane\\Lumaro", 0, NULL, 0, KEY_SET_VALUE, NULL, &key, NULL))
        return 3;
    RegSetValueExA(key, "DataDir", 0, REG_SZ, reinterpret_cast<const BYTE*>(argv[2]), lstrlenA(argv[2]) + 1);
    RegCloseKey(key);
    HMODULE library = LoadLibraryA(argv[1]);
    if (!library)
        return 4;
    auto setMode = reinterpret_cast<SetNoticeModeExport>(reinterpret_cast<void*>(GetProcAddress(library, "SetNoticeMode")));
    auto remove = reinterpret_cast<RemoveDataExport>(reinterpret_cast<void*>(GetProcAddress(library, "UninstRemoveData")));
    if (!setMode || !remove)
        return 5;
    setMode(1, NULL);
    // The result counts the steps that failed or were refused, as a swap may well make them:
    // that is the library telling what it left, not a failed run. Only -1 (choices refused) is.
    return remove(atoi(argv[3])) >= 0 ? 0 : 1;
}
