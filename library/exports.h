// The exported interface, all cdecl. Each subsystem defines its own; LumaroInstUtils.def
// names what the DLL exports.
#pragma once
#include <windows.h>

extern "C" {

// Uninstall options
int __cdecl UninstInitialize(HWND parent);
int __cdecl UninstUnInitialize();
int __cdecl TestDialog(HWND parent);

}  // extern "C"
