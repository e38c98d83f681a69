// A browser-integration library: its install entry records its call.
#include "record.h"

extern "C" int __cdecl INSTALLBROWSERINTEGRATION()
{
    RecordEvent("INSTALLBROWSERINTEGRATION");
    return 1;
}
