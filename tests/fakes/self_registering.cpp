// A self-registering library: both standard entries record their call and return the chosen
// status code (S_OK unless told otherwise).
#include "record.h"

extern "C" HRESULT STDAPICALLTYPE DllRegisterServer()
{
    RecordEvent("DllRegisterServer");
    return ChosenResult(S_OK);
}

extern "C" HRESULT STDAPICALLTYPE DllUnregisterServer()
{
    RecordEvent("DllUnregisterServer");
    return ChosenResult(S_OK);
}
