// Entry routine of the library. It records the module instance and sets up the library's
// locks and thread slots, none of which can fail the load: a slot without its index holds
// nothing, and what needs it refuses to start.
#include "library/library_lock.h"
#include "library/module.h"
#include "library/thread_slot.h"

static HINSTANCE moduleInstance = NULL;

LibraryLock noticeLogLock;
LibraryLock removalLock;
ThreadSlot noticeRouteSlot;
ThreadSlot installerSessionSlot;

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
        noticeRouteSlot.SetUp();
        installerSessionSlot.SetUp();
    } else if (reason == DLL_PROCESS_DETACH && reserved == NULL) {  // FreeLibrary; at exit, leave them
        removalLock.Drop();
        noticeLogLock.Drop();
        noticeRouteSlot.Drop();
        installerSessionSlot.Drop();
    }
    return TRUE;
}
