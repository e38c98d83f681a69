// The built DLL, loaded once per test program the way an installer loads it: by path,
// with every export looked up by name.
#pragma once
#include <windows.h>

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
// (x64 marks its pointers E).
#ifdef _WIN64
constexpr char kStubUnRegisterServerName[] = "?StubUnRegisterServer@@YAHPEBD00@Z";
#else
constexpr char kStubUnRegisterServerName[] = "?StubUnRegisterServer@@YAHPBD00@Z";
#endif

// The shapes of the exports, as a host calls them: the A form for an ANSI export (Register),
// the plain one for its wide twin (RegisterW).
typedef int(__cdecl* WindowExport)(HWND);
typedef int(__cdecl* NoArgumentExport)();
typedef int(__cdecl* PathExportA)(const char* path);
typedef int(__cdecl* PathExport)(const wchar_t* path);
typedef int(__cdecl* TextAreaExportA)(char* area);
typedef int(__cdecl* TextAreaExport)(wchar_t* area);
typedef int(__cdecl* ChoicesExport)(int choices);
typedef int(__cdecl* NoticeModeExportA)(int mode, const char* logPath);
typedef int(__cdecl* NoticeModeExport)(int mode, const wchar_t* logPath);
typedef int(__cdecl* StubExport)(const char*, const char*, const char*);
