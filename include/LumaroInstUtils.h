/* LumaroInstUtils.dll for installers written in C or C++.
 * Copyright (c) 2026-2027 Kestrane; MIT License, see the LICENSE file.
 *
 * Every export is cdecl (the caller removes the arguments), runs synchronously on the
 * caller's thread and shows its notices as modal message boxes without an owner. Texts are
 * single-byte in the system's ANSI code page; the exports ending in W are wide twins that
 * take UTF-16 texts (wchar_t) and otherwise give the same results and notices, for paths
 * and names the ANSI code page cannot hold; SetNoticeMode silences the notices, or all but
 * those of a failure.
 *
 * Link with an import library: LumaroInstUtils.lib for Visual C++, clang-cl and lld-link,
 * libLumaroInstUtils.dll.a for MinGW (by its path, or -lLumaroInstUtils when not linking
 * -static). Or load the DLL and look the exports up with GetProcAddress, casting to the
 * function-pointer type of each (SetNoticeModeFunction, ...), which carries the calling
 * convention.
 *
 * The header needs no other header but <stddef.h> (for wchar_t in C): it stands in any
 * toolchain, before or after <windows.h>. Define LUMARO_IMPORT (to anything, or nothing)
 * before including it to declare the functions without __declspec(dllimport), as for a
 * program that loads the DLL itself. Define LUMARO_NO_PROTOTYPES to get only the types and the
 * stub's name, without declaring the functions, for a program that names its own wrappers
 * after the exports (as a test program does). */
#ifndef LUMARO_INST_UTILS_H
#define LUMARO_INST_UTILS_H

#include <stddef.h>

/* The window handle, as <windows.h> declares it (STRICT), when it has not been included. */
#if !defined(_WINDEF_) && !defined(_WINDEF_H)
struct HWND__;
typedef struct HWND__* HWND;
#endif

/* Function-pointer types, for callers that look the exports up with GetProcAddress: one per
 * export, carrying its calling convention. */
#ifdef __cplusplus
extern "C" {
#endif
typedef int(__cdecl* SetNoticeModeFunction)(int mode, const char* logPath);
typedef int(__cdecl* SetNoticeModeWFunction)(int mode, const wchar_t* logPath);
typedef int(__cdecl* UninstInitializeFunction)(HWND parent);
typedef int(__cdecl* UninstUnInitializeFunction)(void);
typedef int(__cdecl* TestDialogFunction)(HWND parent);
typedef int(__cdecl* UninstRemoveDataFunction)(int choices);
typedef int(__cdecl* UninstPreviewDataFunction)(int choices);
typedef int(__cdecl* RegisterAllFunction)(const char* listPath);
typedef int(__cdecl* RegisterFunction)(const char* libraryPath);
typedef int(__cdecl* UnRegisterAllFunction)(const char* listPath);
typedef int(__cdecl* UnRegisterFunction)(const char* libraryPath);
typedef int(__cdecl* StubRegisterSSLFunction)(void);
typedef int(__cdecl* InstallBrowserIntegrationFunction)(const char* libraryPath);
typedef int(__cdecl* RegisterAllWFunction)(const wchar_t* listPath);
typedef int(__cdecl* RegisterWFunction)(const wchar_t* libraryPath);
typedef int(__cdecl* UnRegisterAllWFunction)(const wchar_t* listPath);
typedef int(__cdecl* UnRegisterWFunction)(const wchar_t* libraryPath);
typedef int(__cdecl* InstallBrowserIntegrationWFunction)(const wchar_t* libraryPath);
typedef void(__cdecl* UpdateShellFunction)(void);
typedef int(__cdecl* GetCurrentUserNameFunction)(char* area);
typedef int(__cdecl* GetCurrentUserNameWFunction)(wchar_t* area);
typedef int(__cdecl* StubUnRegisterServerFunction)(const char* first, const char* second, const char* third);

#ifdef __cplusplus
}  /* extern "C" */
#endif

/* StubUnRegisterServer is exported only under the name a Windows C++ compiler gives a
 * cdecl `int StubUnRegisterServer(const char*, const char*, const char*)`, which no MinGW
 * compiler produces. A C++ caller of a Windows C++ compiler (Visual C++, clang-cl, clang for
 * an -msvc target) calls it as declared below, through LumaroInstUtils.lib; any other caller
 * looks it up by this name. It reads none of its three texts and returns 1. */
#if defined(_WIN64) || defined(__x86_64__) || defined(_M_X64)
#define LUMARO_STUB_UNREGISTER_SERVER_NAME "?StubUnRegisterServer@@YAHPEBD00@Z"
#else
#define LUMARO_STUB_UNREGISTER_SERVER_NAME "?StubUnRegisterServer@@YAHPBD00@Z"
#endif

#endif /* LUMARO_INST_UTILS_H */

/* The functions themselves. */
#if !defined(LUMARO_NO_PROTOTYPES) && !defined(LUMARO_INST_UTILS_PROTOTYPES)
#define LUMARO_INST_UTILS_PROTOTYPES

#ifdef LUMARO_IMPORT
#define LUMARO_API
#else
#define LUMARO_API __declspec(dllimport)
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Notices */

/* The modes of SetNoticeMode and SetNoticeModeW. */
#define LUMARO_NOTICES_SHOWN 0         /* every notice shown (the state at load) */
#define LUMARO_NOTICES_SILENT 1        /* no window at all, for nobody at the screen */
#define LUMARO_NOTICES_FAILURES_ONLY 2 /* failures shown, the rest only logged */

/* Mode 0 shows notices as modal message boxes (the state at load); mode 1, for unattended
 * installs, shows no window at all: notices are skipped and UninstInitialize and TestDialog
 * show no dialog (-1 and 0). Mode 2, for a person at the screen, shows only the notices that
 * tell of a failure (a library that did not register or unregister, a removal step that
 * failed, the SSL service's and the browser integration's warnings, "Couldn't Load Dialog.");
 * the others (a library registered, the browser integration's progress) are only logged, or
 * dropped without a log; the dialog is shown as in mode 0. With `logPath` (not NULL, not
 * empty) every notice from then on, shown or not, is appended to that file as one UTF-8 line:
 * "YYYY-MM-DD hh:mm:ss<TAB>caption<TAB>text" and CRLF, local time, line breaks as blanks.
 * 1 when set; 0 for an unknown mode (3 and above, or negative), or a log that is not a disk
 * file named absolutely (a relative path, a device name such as NUL or COM1) or cannot be
 * opened for appending, and then nothing changes. A NULL or empty `logPath` sets the mode and
 * stops logging. Lasts until changed or until the DLL is unloaded. */
LUMARO_API int __cdecl SetNoticeMode(int mode, const char* logPath);

/* The same with a UTF-16 log path. */
LUMARO_API int __cdecl SetNoticeModeW(int mode, const wchar_t* logPath);

/* Uninstall options */

/* Shows the modal "Deinstallationsoptionen" dialog owned by `parent` (NULL for none); OK
 * removes the chosen data folders. 0 after OK, -1 after Cancel; -1 (0 for an invalid
 * parent) when the dialog cannot be shown; -1 in mode 1, which shows no dialog. */
LUMARO_API int __cdecl UninstInitialize(HWND parent);

/* The matching closing call: does nothing, returns 0. */
LUMARO_API int __cdecl UninstUnInitialize(void);

/* The same dialog as UninstInitialize, for trying it out; always 0. */
LUMARO_API int __cdecl TestDialog(HWND parent);

/* OK of the dialog without the dialog, for silent uninstalls: `choices` adds 1 (the whole
 * data folder), 2 (the folder "Sites" and the .ini files) and 4 (the folder "GateScripts");
 * the whole folder supersedes the others. Both hives, the same steps and notices as OK; each
 * step also writes one line to the notice log (what it removed, what was left and why).
 * 0 when every chosen step did its work or had nothing to do (a hive without DataDir, a
 * folder or files that are not there); otherwise the number of steps that failed or were
 * refused (1 and up); -1 for choices outside 0 to 7, when nothing is read or removed. */
LUMARO_API int __cdecl UninstRemoveData(int choices);

/* What UninstRemoveData(choices) would remove, without removing anything: both hives read,
 * each data folder opened and judged as the removal does, and one line per step written to
 * the notice log ("would remove" files, folders and bytes, or why the step would be refused).
 * Shows no notice in any mode; without a log it only returns. The number of steps that would
 * be refused (0 when all would run); -1 for choices outside 0 to 7. */
LUMARO_API int __cdecl UninstPreviewData(int choices);

/* Component registration */

/* Registers every library named in section REGISTERED (FILE0, FILE1, ...) of the INI file
 * `listPath`, one notice each; always 0. */
LUMARO_API int __cdecl RegisterAll(const char* listPath);

/* Calls DllRegisterServer of the library at `libraryPath`: 1 when it ran and returned a
 * status that is not negative, else 0; one notice either way. */
LUMARO_API int __cdecl Register(const char* libraryPath);

/* Unregisters every library of the list, as RegisterAll registers them; always 0. */
LUMARO_API int __cdecl UnRegisterAll(const char* listPath);

/* Calls DllUnregisterServer of the library at `libraryPath`: 1 when it ran and returned a
 * status that is not negative, else 0; a notice on failure only. */
LUMARO_API int __cdecl UnRegister(const char* libraryPath);

/* Runs the registration entry of the SSL service library in the program directory that
 * Win.ini records; always 0 (failures are shown as notices). */
LUMARO_API int __cdecl StubRegisterSSL(void);

/* Runs the install entry INSTALLBROWSERINTEGRATION of the browser-integration library at
 * `libraryPath`: 1 when the library loaded and its entry ran; 0 when it did not load or has
 * no such entry. */
LUMARO_API int __cdecl InstallBrowserIntegration(const char* libraryPath);

/* Wide twins of the registration exports: the same results and notices, UTF-16 paths. The
 * list file may be ANSI or UTF-16 with its byte-order mark, for both RegisterAll and
 * RegisterAllW. */
LUMARO_API int __cdecl RegisterAllW(const wchar_t* listPath);
LUMARO_API int __cdecl RegisterW(const wchar_t* libraryPath);
LUMARO_API int __cdecl UnRegisterAllW(const wchar_t* listPath);
LUMARO_API int __cdecl UnRegisterW(const wchar_t* libraryPath);
LUMARO_API int __cdecl InstallBrowserIntegrationW(const wchar_t* libraryPath);

/* Shell utilities */

/* Asks the shell to refresh the desktop and My Computer views. */
LUMARO_API void __cdecl UpdateShell(void);

/* Stores the logged-on user's name in `area`, which must hold at least 260 bytes, in the
 * ANSI code page: 1 when the name was stored, else 0 (also for a NULL area). */
LUMARO_API int __cdecl GetCurrentUserName(char* area);

/* Stores the user's name as UTF-16 in `area`, which must hold at least 260 characters:
 * 1 when the name was stored, else 0 (also for a NULL area). */
LUMARO_API int __cdecl GetCurrentUserNameW(wchar_t* area);

#ifdef __cplusplus
}  /* extern "C" */
#endif

#if defined(__cplusplus) && defined(_MSC_VER)
LUMARO_API int __cdecl StubUnRegisterServer(const char* first, const char* second, const char* third);
#endif

#endif /* LUMARO_INST_UTILS_PROTOTYPES */
