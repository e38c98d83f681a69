// The library's own module instance: every dialog and string is loaded through it,
// never through the host's.
#pragma once
#include <windows.h>

HINSTANCE GetModuleInstance();
