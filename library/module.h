// The library's own module instance: every dialog and string is loaded through it,
// never through the host's. A module's instance is the base of its image, which the linker
// names for every image it makes: there is nothing to record at load.
#pragma once
#include <windows.h>

extern "C" IMAGE_DOS_HEADER __ImageBase;

inline HINSTANCE GetModuleInstance()
{
    return reinterpret_cast<HINSTANCE>(&__ImageBase);
}
