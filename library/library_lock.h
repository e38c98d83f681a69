// A lock for one of the library's shared areas (the notice log's line, the removal's walk).
// Hosts may call exports from several threads at once. A critical section: there on every
// Windows from XP on, and it lets the owning thread in again. Each lock is a static object set
// up by DllMain before any export can run, so that taking it never fails.
#pragma once
#include <windows.h>

class LibraryLock {
public:
    void SetUp() { InitializeCriticalSection(&section_); }
    void Drop() { DeleteCriticalSection(&section_); }
    void Enter() { EnterCriticalSection(&section_); }
    void Leave() { LeaveCriticalSection(&section_); }

private:
    CRITICAL_SECTION section_;
};

// Holds `lock` for its own lifetime.
class LockTurn {
public:
    explicit LockTurn(LibraryLock& lock) : lock_(lock) { lock_.Enter(); }
    ~LockTurn() { lock_.Leave(); }
    LockTurn(const LockTurn&) = delete;
    LockTurn& operator=(const LockTurn&) = delete;

private:
    LibraryLock& lock_;
};

// The library's locks, set up and dropped by DllMain.
extern LibraryLock noticeLogLock;  // the notice log's name and line areas
extern LibraryLock removalLock;    // one removal at a time (see uninstall/data_removal.cpp)
