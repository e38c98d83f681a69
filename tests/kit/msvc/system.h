/* The few system declarations the MSVC-target callers need. mingw-w64's <windows.h> does not
 * parse in clang's MSVC mode and no Windows SDK is at hand, so they are declared here; their
 * import library is made from system.def. */
#ifndef MSVC_CALLER_SYSTEM_H
#define MSVC_CALLER_SYSTEM_H

#ifdef __cplusplus
extern "C" {
#endif

typedef int(__stdcall* SystemProc)(void);

__declspec(dllimport) void* __stdcall GetModuleHandleA(const char* name);
__declspec(dllimport) SystemProc __stdcall GetProcAddress(void* module, const char* name);
__declspec(dllimport) void* __stdcall GetStdHandle(unsigned long which);
__declspec(dllimport) int __stdcall WriteFile(void* file, const void* data, unsigned long size,
                                              unsigned long* written, void* overlapped);
__declspec(dllimport) int __stdcall lstrlenA(const char* text);
__declspec(dllimport) void __stdcall ExitProcess(unsigned int code);

#ifdef __cplusplus
}
#endif

#define STD_OUTPUT_HANDLE ((unsigned long)-11)

#endif
