// A value each thread holds its own of: where the thread's notices go and the installer session
// its custom action runs in, so that actions running at once on several threads (one installer
// session each) never see each other's. A TLS index, taken by DllMain before any export can
// run; a slot whose index could not be had holds nothing and takes nothing.
#pragma once
#include <windows.h>

class ThreadSlot {
public:
    void SetUp()
    {
        index_ = TlsAlloc();
        ready_ = index_ != TLS_OUT_OF_INDEXES;
    }
    void Drop()
    {
        if (ready_)
            TlsFree(index_);
        ready_ = false;
    }
    // The calling thread's value; NULL until it set one.
    void* Get() const { return ready_ ? TlsGetValue(index_) : NULL; }
    // ERROR_SUCCESS, or why the value could not be kept (no index: ERROR_NOT_ENOUGH_MEMORY, as
    // TlsAlloc's failure; or TlsSetValue's own): the caller must not rely on it then.
    DWORD Set(void* value)
    {
        if (!ready_)
            return ERROR_NOT_ENOUGH_MEMORY;
        return TlsSetValue(index_, value) ? ERROR_SUCCESS : GetLastError();
    }

private:
    DWORD index_;
    bool ready_;  // zero-filled at load: no index until SetUp
};

// The library's thread slots, set up and dropped by DllMain.
extern ThreadSlot noticeRouteSlot;       // the thread's NoticeRoute (library/notice.h)
extern ThreadSlot installerSessionSlot;  // the thread's installer session (msi/installer_session.h)
