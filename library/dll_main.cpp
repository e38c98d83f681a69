// Entry routine of the library. It sets up the library's locks and thread slots, none of
// which can fail the load: a slot without its index holds nothing, and what needs it refuses
// to start.
#include "library/library_lock.h"
#include "library/thread_slot.h"

LibraryLock noticeLogLock;
LibraryLock removalLock;
ThreadSlot noticeRouteSlot;
ThreadSlot installerSessionSlot;

// Linked as the image's entry point (-e _DllMain@12): there is no C runtime start-up code.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved)
{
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
