// Entry routine of the library. It records the module instance and sets up the removal lock
// and the notice log's lock, none of which can fail, so that a load of the library never
// fails on its account.
#include "library/module.h"
#include "library/notice_log.h"
#include "uninstall/removal_lock.h"

static HINSTANCE moduleInstance = NULL;

HINSTANCE GetModuleInstance()
{
    return moduleInstance;
}

// Linked as the image's entry point (-e _DllMain@12): there is no C runtime start-up code.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    moduleInstance = instance;  // the same value for every reason
    if (reason == DLL_PROCESS_ATTACH) {
        SetUpRemovalLock();
        StartNoticeLog();
    } else if (reason == DLL_PROCESS_DETACH && reserved == NULL) {  // FreeLibrary; at exit, leave them
        DropRemovalLock();
        EndNoticeLog();
    }
    return TRUE;
}
