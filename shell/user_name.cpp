// The logon name of the user running the installer.
#include <windows.h>

#include "library/exports.h"

// The caller promises an area of at least MAX_PATH bytes; its real size cannot be seen here.
extern "C" int __cdecl GetCurrentUserName(char* area)
{
    DWORD capacity = MAX_PATH;
    return GetUserNameA(area, &capacity) ? 1 : 0;
}
