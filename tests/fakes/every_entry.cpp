// A companion that serves every hook: both self-registration entries, the SSL service's
// DLLRegisterSSL and INSTALLBROWSERINTEGRATION. Built twice:
// - FAKE_WITH_DEPENDENCY: imports dependency.dll, which lies only beside it, so it loads only
//   when the loader searches the library's own folder; each entry records "<entry>".
// - FAKE_REPORTS_COM: each entry records "<entry> COM <state>", the state of COM on the
//   calling thread: "apartment" (single-threaded), "multithreaded" or "none".
#include <objbase.h>

#include "record.h"

#ifdef FAKE_WITH_DEPENDENCY
extern "C" __declspec(dllimport) int __cdecl DependencyReady();
#endif

static void RecordEntry(const char* entry)
{
#ifdef FAKE_REPORTS_COM
    // Joining a single-threaded apartment tells what the thread was in, and is undone at once.
    const char* state;
    HRESULT joined = CoInitializeEx(NULL, COINIT_APARTMENTTHREADED);
    if (joined == RPC_E_CHANGED_MODE)
        state = "multithreaded";
    else
        state = joined == S_FALSE ? "apartment" : "none";
    if (SUCCEEDED(joined))
        CoUninitialize();
    const char* pieces[] = {entry, " COM ", state};
    RecordEvent(pieces, 3);
#else
    RecordEvent(entry);
#endif
}

static int Ready()
{
#ifdef FAKE_WITH_DEPENDENCY
    return DependencyReady();
#else
    return 1;
#endif
}

extern "C" HRESULT STDAPICALLTYPE DllRegisterServer()
{
    RecordEntry("DllRegisterServer");
    return Ready() ? S_OK : E_FAIL;
}

extern "C" HRESULT STDAPICALLTYPE DllUnregisterServer()
{
    RecordEntry("DllUnregisterServer");
    return Ready() ? S_OK : E_FAIL;
}

extern "C" int __cdecl DLLRegisterSSL(const char*, const char*, int)
{
    RecordEntry("DLLRegisterSSL");
    return Ready();
}

extern "C" int __cdecl INSTALLBROWSERINTEGRATION()
{
    RecordEntry("INSTALLBROWSERINTEGRATION");
    return Ready();
}
