// Entry routine of the library. It records the module instance and sets up the library's
// locks, none of which can fail, so that a load of the library never fails on its account.
#include "library/library_lock.h"
#include "library/module.h"

static HINSTANCE moduleInstance = NULL;

LibraryLock noticeLogLock;
LibraryLock removalLock;

HINSTANCE GetModuleInstance()
{
    return moduleInstance;
}

// Linked as the image's entry point (-e _DllMain@12): there is no C runtime start-up code.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    moduleInstance = instance;  // the same value for every reason
    if (reason == DLL_PROCESS_ATTACH) {
        removalLock.SetUp();
        noticeLogLock.SetUp();
    } else if (reason == DLL_PROCESS_DETACH && reserved == NULL) {  // FreeLibrary; at exit, leave them
        removalLock.Drop();
        noticeLogLock.Drop();
    }
    return TRUE;
}
