/*
 * A 64-bit build answers false outright; a 32-bit one asks Windows, failure counting as false.
 */
#include "library/wow64.h"

#include <windows.h>

bool RunsUnderWow64()
{
#ifdef _WIN64
    return false;
#else
    BOOL wow64 = FALSE;
    return IsWow64Process(GetCurrentProcess(), &wow64) && wow64;
#endif
}
