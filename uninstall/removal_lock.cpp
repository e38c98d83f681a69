#include "uninstall/removal_lock.h"

// A critical section: there on every Windows from XP on, and it lets the owning thread in again.
static CRITICAL_SECTION removalLock;

void SetUpRemovalLock()
{
    InitializeCriticalSection(&removalLock);
}

void DropRemovalLock()
{
    DeleteCriticalSection(&removalLock);
}

RemovalTurn::RemovalTurn()
{
    EnterCriticalSection(&removalLock);
}

RemovalTurn::~RemovalTurn()
{
    LeaveCriticalSection(&removalLock);
}
