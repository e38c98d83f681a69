// A self-registering library of the product, as RegisterAll meets it: both standard entries,
// each recorded and reporting success.
#include "call_log.h"

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE DllRegisterServer()
{
    RecordCall("DllRegisterServer");
    return S_OK;
}

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE DllUnregisterServer()
{
    RecordCall("DllUnregisterServer");
    return S_OK;
}
