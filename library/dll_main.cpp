// Entry routine of the library. It records the module instance and nothing else, so that a
// load of the library can never fail on its account.
#include "library/module.h"

HINSTANCE ModuleInstance = NULL;

HINSTANCE GetModuleInstance()
{
    return ModuleInstance;
}

// Linked as the image's entry point (-e _DllMain@12): there is no C runtime start-up code.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    (void)reason;
    (void)reserved;
    ModuleInstance = instance;  // the same value for every reason
    return TRUE;
}
