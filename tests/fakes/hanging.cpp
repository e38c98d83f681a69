// A library whose registration never ends: both entries record their call with the number
// of the process they run in, then wait forever. The test then sees that process ended.
#include "record.h"

static void RecordAndHang(const char* entry)
{
    char number[16];
    char* digit = number + sizeof number - 1;
    *digit = 0;
    DWORD id = GetCurrentProcessId();
    do {
        *--digit = static_cast<char>('0' + id % 10);
        id /= 10;
    } while (id != 0);
    const char* pieces[] = {entry, " in process ", digit};
    RecordEvent(pieces, 3);
    Sleep(INFINITE);
}

extern "C" HRESULT STDAPICALLTYPE DllRegisterServer()
{
    RecordAndHang("DllRegisterServer");
    return S_OK;
}

extern "C" HRESULT STDAPICALLTYPE DllUnregisterServer()
{
    RecordAndHang("DllUnregisterServer");
    return S_OK;
}
