/* An installer written in C, built against include/LumaroInstUtils.h and linked with the
 * MinGW import library: the loader binds the DLL at start-up. Every plain export must
 * resolve through the import library to the function the DLL exports under that name, and
 * the exports that show nothing are called. Prints one line per check; exits with the number
 * of failed checks. */
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include "LumaroInstUtils.h"
#include "plain_exports.h"

static int failures;

static void Check(int ok, const char* what)
{
    printf("%s: %s\n", ok ? "ok" : "FAILED", what);
    if (!ok)
        ++failures;
}

static HMODULE dll;

/* With dllimport the address of a function is the one the loader bound for the import. */
#define CHECK_LINKED(name) \
    Check((FARPROC)&name == GetProcAddress(dll, #name), #name " is bound to the DLL's export " #name)

int main(void)
{
    dll = GetModuleHandleA("LumaroInstUtils.dll");
    Check(dll != NULL, "the loader bound LumaroInstUtils.dll at start-up");
    if (!dll)
        return failures;

    LUMARO_EACH_PLAIN_EXPORT(CHECK_LINKED);

    Check(UninstUnInitialize() == 0, "UninstUnInitialize() returns 0");
    /* A missing list ends the walk at once, without a notice. */
    Check(RegisterAll("Z:\\no such folder\\list.ini") == 0, "RegisterAll(missing list) returns 0");
    Check(UnRegisterAll("Z:\\no such folder\\list.ini") == 0, "UnRegisterAll(missing list) returns 0");
    Check(RegisterAllW(L"Z:\\no such folder\\list.ini") == 0, "RegisterAllW(missing list) returns 0");
    Check(UnRegisterAllW(L"Z:\\no such folder\\list.ini") == 0, "UnRegisterAllW(missing list) returns 0");
    UpdateShell();
    Check(1, "UpdateShell() returned");
    {
        char area[MAX_PATH];
        char expected[MAX_PATH];
        DWORD size = sizeof expected;
        memset(area, 0xcf, sizeof area);
        GetUserNameA(expected, &size);
        Check(GetCurrentUserName(area) == 1 && strcmp(area, expected) == 0,
              "GetCurrentUserName stores the user's name and returns 1");
    }
    {
        wchar_t area[MAX_PATH];
        wchar_t expected[MAX_PATH];
        DWORD size = MAX_PATH;
        memset(area, 0xcf, sizeof area);
        GetUserNameW(expected, &size);
        Check(GetCurrentUserNameW(area) == 1 && lstrcmpW(area, expected) == 0,
              "GetCurrentUserNameW stores the user's name and returns 1");
    }
    {
        StubUnRegisterServerFunction stub =
            (StubUnRegisterServerFunction)GetProcAddress(dll, LUMARO_STUB_UNREGISTER_SERVER_NAME);
        Check(stub != NULL, "StubUnRegisterServer is found under LUMARO_STUB_UNREGISTER_SERVER_NAME");
        Check(stub && stub("first", "second", "third") == 1, "StubUnRegisterServer returns 1");
        Check(GetProcAddress(dll, "StubUnRegisterServer") == NULL, "StubUnRegisterServer has no plain name");
    }
    return failures;
}
