// LumaroBrowser.dll, the browser-integration library: its install entry logs its call and
// returns 1.
#include "companion_log.h"

extern "C" int __cdecl INSTALLBROWSERINTEGRATION()
{
    RecordEvent("INSTALLBROWSERINTEGRATION");
    return 1;
}
