/* A caller built by a Windows C or C++ compiler (clang for an -msvc target, lld-link with
 * /SAFESEH) against include/LumaroInstUtils.h and LumaroInstUtils.lib, without the C runtime
 * and without <windows.h>: the header must stand alone. Compiled as C and as C++; in C++ the
 * decorated stub is called by its C++ declaration, through the import library. Every export
 * must be bound by the loader to the function the DLL exports under its name. Prints one line
 * per check; exits with the number of failed checks. */
#include "LumaroInstUtils.h"
#include "../plain_exports.h"
#include "system.h"

static int failures;
static void* dll;

static void Print(const char* text)
{
    unsigned long written;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text, (unsigned long)lstrlenA(text), &written, 0);
}

static void Check(int ok, const char* what)
{
    Print(ok ? "ok: " : "FAILED: ");
    Print(what);
    Print("\r\n");
    if (!ok)
        ++failures;
}

/* With dllimport the address of a function is the one the loader bound for the import. */
#define CHECK_LINKED(name) \
    Check((void*)&name == (void*)GetProcAddress(dll, #name), #name " is bound to the DLL's export " #name)

#ifdef __cplusplus
extern "C"
#endif
void __cdecl CallerStart(void)
{
    dll = GetModuleHandleA("LumaroInstUtils.dll");
    Check(dll != 0, "the loader bound LumaroInstUtils.dll at start-up");
    if (!dll)
        ExitProcess(1);

    LUMARO_EACH_PLAIN_EXPORT(CHECK_LINKED);

    /* Calls through the import library, with cdecl: a wrong convention would unbalance the stack. */
    Check(UninstUnInitialize() == 0, "UninstUnInitialize() returns 0");
    Check(SetNoticeMode(3, 0) == 0, "SetNoticeMode(3, NULL) refuses the mode");
    Check(SetNoticeModeW(1, 0) == 1 && SetNoticeMode(0, "") == 1, "SetNoticeModeW and SetNoticeMode set the mode");
    Check(RegisterAllW(L"C:\\no such folder\\list.ini") == 0, "RegisterAllW(missing list) returns 0");
    Check(UninstRemoveData(8) == -1, "UninstRemoveData(8) returns -1");
    Check(GetCurrentUserName(0) == 0 && GetCurrentUserNameW(0) == 0, "GetCurrentUserName(NULL) returns 0");
    {
        char area[260];
        Check(GetCurrentUserName(area) == 1 && area[0] != 0, "GetCurrentUserName stores a name");
    }
    {
        StubUnRegisterServerFunction stub =
            (StubUnRegisterServerFunction)GetProcAddress(dll, LUMARO_STUB_UNREGISTER_SERVER_NAME);
        Check(stub != 0 && stub("a", "b", "c") == 1, "StubUnRegisterServer is found by its decorated name");
    }
#ifdef __cplusplus
    Check((void*)&StubUnRegisterServer == (void*)GetProcAddress(dll, LUMARO_STUB_UNREGISTER_SERVER_NAME),
          "StubUnRegisterServer, declared in C++, is bound to the decorated export");
    Check(StubUnRegisterServer("a", "b", "c") == 1, "StubUnRegisterServer returns 1");
#endif
    ExitProcess((unsigned int)failures);
}
