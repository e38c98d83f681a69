// The built DLL, loaded once per test program the way an installer loads it: by path,
// with every export looked up by name.
#pragma once
#include <windows.h>

#define LUMARO_NO_PROTOTYPES  // the tests load the DLL by path and name their own wrappers after its exports
#include "include/LumaroInstUtils.h"

#include <string>

// Folder of the running test program (build\tests), with a trailing backslash.
std::string TestProgramFolder();

// Full path of build\LumaroInstUtils.dll.
std::string LumaroDllPath();

// The loaded DLL; it stays loaded until the program ends.
HMODULE LumaroModule();

// Looks `name` up in the DLL; fails the current test when it is missing.
FARPROC LumaroExport(const char* name);

template <class Function>
Function LumaroFunction(const char* name)
{
    return reinterpret_cast<Function>(LumaroExport(name));
}

// The decorated stub's export name, as a Windows C++ compiler spells it for the architecture
// (x64 marks its pointers E): the header's.
constexpr char kStubUnRegisterServerName[] = LUMARO_STUB_UNREGISTER_SERVER_NAME;

// The shapes of the exports, as a host calls them, named once for the tests by the header's
// function types: the A form for an ANSI export (Register), the plain one for its wide twin
// (RegisterW).
typedef UninstInitializeFunction WindowExport;
typedef UninstUnInitializeFunction NoArgumentExport;
typedef RegisterFunction PathExportA;
typedef RegisterWFunction PathExport;
typedef GetCurrentUserNameFunction TextAreaExportA;
typedef GetCurrentUserNameWFunction TextAreaExport;
typedef UninstRemoveDataFunction ChoicesExport;
typedef SetNoticeModeFunction NoticeModeExportA;
typedef SetNoticeModeWFunction NoticeModeExport;
typedef StubUnRegisterServerFunction StubExport;
