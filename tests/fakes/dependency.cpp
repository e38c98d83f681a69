// The library a companion imports, shipped beside it: it only has to be found.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID)
{
    return TRUE;
}

extern "C" __declspec(dllexport) int __cdecl DependencyReady()
{
    return 1;
}
