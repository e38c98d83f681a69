// The exported interface. The plain-name exports are declared once, in the callers' header;
// this adds what only the DLL knows: the installer's custom actions and the internal name of
// the decorated stub. Each subsystem defines its own; LumaroInstUtils.def names what the DLL
// exports.
#pragma once
#include <windows.h>

#define LUMARO_IMPORT  // the DLL defines these functions: no dllimport on its own declarations
#undef LUMARO_NO_PROTOTYPES
#include "include/LumaroInstUtils.h"

extern "C" {

// Windows Installer custom actions (msi/): stdcall, taking the session handle (MSIHANDLE).
UINT __stdcall RemoveDataAction(unsigned long session);
UINT __stdcall RegisterAllAction(unsigned long session);
UINT __stdcall UnRegisterAllAction(unsigned long session);

// Exported only under the decorated name a Windows C++ compiler gives
// `int StubUnRegisterServer(const char*, const char*, const char*)`; the .def file maps that
// name to this plain one, so the export does not depend on how this compiler mangles names.
int __cdecl LumaroStubUnRegisterServer(const char* first, const char* second, const char* third);

}  // extern "C"
