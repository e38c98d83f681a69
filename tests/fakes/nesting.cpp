// A library whose DllRegisterServer runs an installer action of its own on the caller's thread:
// LumaroInstUtils.dll's RegisterAllAction (already loaded in the process) for the session whose
// handle the test writes, in decimal, in LUMARO_FAKE_NESTED_SESSION. Its result is the entry's:
// S_OK when the inner action succeeded. Both entries record their call, after the inner action.
#include "record.h"

typedef UINT(WINAPI* CustomAction)(unsigned long session);

static unsigned long NestedSession()
{
    char digits[16];
    DWORD length = GetEnvironmentVariableA("LUMARO_FAKE_NESTED_SESSION", digits, sizeof digits);
    unsigned long session = 0;
    for (DWORD i = 0; i < length && i < sizeof digits && digits[i] >= '0' && digits[i] <= '9'; ++i)
        session = session * 10 + static_cast<unsigned long>(digits[i] - '0');
    return session;
}

extern "C" HRESULT STDAPICALLTYPE DllRegisterServer()
{
    HMODULE lumaro = GetModuleHandleW(L"LumaroInstUtils.dll");
    CustomAction action = lumaro != NULL ? reinterpret_cast<CustomAction>(
                                               reinterpret_cast<void*>(GetProcAddress(lumaro, "RegisterAllAction")))
                                         : NULL;
    UINT result = action != NULL ? action(NestedSession()) : ERROR_PROC_NOT_FOUND;
    RecordEvent("DllRegisterServer");
    return result == ERROR_SUCCESS ? S_OK : E_FAIL;
}

extern "C" HRESULT STDAPICALLTYPE DllUnregisterServer()
{
    RecordEvent("DllUnregisterServer");
    return S_OK;
}
