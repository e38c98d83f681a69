// LumaroViewer.dll and LumaroFilter.dll: self-registering libraries whose entries log their
// call and succeed.
#include "companion_log.h"

extern "C" HRESULT STDAPICALLTYPE DllRegisterServer()
{
    RecordEvent("DllRegisterServer");
    return S_OK;
}

extern "C" HRESULT STDAPICALLTYPE DllUnregisterServer()
{
    RecordEvent("DllUnregisterServer");
    return S_OK;
}
