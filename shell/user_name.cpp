// The logon name of the user running the installer. The name is read as wide text; the ANSI
// export converts it with the system's code page (letters outside it become "?").
#include <windows.h>

#include "library/exports.h"

// The caller promises an area of at least MAX_PATH characters; its real size cannot be seen here.
extern "C" int __cdecl GetCurrentUserNameW(wchar_t* area)
{
    // No area at all is the one mistake that can be seen: the platform would write through it.
    if (area == NULL)
        return 0;
    DWORD capacity = MAX_PATH;
    return GetUserNameW(area, &capacity) ? 1 : 0;
}

// The caller promises MAX_PATH bytes. A name whose conversion does not fit them fails, as the
// platform's ANSI call fails for it.
extern "C" int __cdecl GetCurrentUserName(char* area)
{
    wchar_t name[MAX_PATH];
    if (area == NULL || !GetCurrentUserNameW(name))
        return 0;
    return WideCharToMultiByte(CP_ACP, 0, name, -1, area, MAX_PATH, NULL, NULL) > 0 ? 1 : 0;
}
