// The browser-integration library: records that its install entry ran.
#include "call_log.h"

extern "C" __declspec(dllexport) int __cdecl INSTALLBROWSERINTEGRATION()
{
    RecordCall("INSTALLBROWSERINTEGRATION");
    return 1;
}
