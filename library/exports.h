// The exported interface, all cdecl. Each subsystem defines its own; LumaroInstUtils.def
// names what the DLL exports.
#pragma once
#include <windows.h>

extern "C" {

// Notices (library/notice.cpp)
int __cdecl SetNoticeMode(int mode, const char* logPath);
int __cdecl SetNoticeModeW(int mode, const wchar_t* logPath);

// Uninstall options (uninstall/)
int __cdecl UninstInitialize(HWND parent);
int __cdecl UninstUnInitialize();
int __cdecl TestDialog(HWND parent);
int __cdecl UninstRemoveData(int choices);

// Component registration (registration/)
int __cdecl RegisterAll(const char* listPath);
int __cdecl Register(const char* libraryPath);
int __cdecl UnRegisterAll(const char* listPath);
int __cdecl UnRegister(const char* libraryPath);
int __cdecl StubRegisterSSL();
int __cdecl InstallBrowserIntegration(const char* libraryPath);
// The wide twins: the same work, results and notices, on UTF-16 texts.
int __cdecl RegisterAllW(const wchar_t* listPath);
int __cdecl RegisterW(const wchar_t* libraryPath);
int __cdecl UnRegisterAllW(const wchar_t* listPath);
int __cdecl UnRegisterW(const wchar_t* libraryPath);
int __cdecl InstallBrowserIntegrationW(const wchar_t* libraryPath);

// Shell utilities (shell/)
void __cdecl UpdateShell();
int __cdecl GetCurrentUserName(char* area);
int __cdecl GetCurrentUserNameW(wchar_t* area);

// Exported only under the decorated name a Windows C++ compiler gives
// `int StubUnRegisterServer(const char*, const char*, const char*)`; the .def file maps that
// name to this plain one, so the export does not depend on how this compiler mangles names.
int __cdecl LumaroStubUnRegisterServer(const char* first, const char* second, const char* third);

}  // extern "C"
