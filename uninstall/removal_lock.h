// One removal at a time: the delete walk works in library-wide areas (its levels, its one
// listing and its 64 KB area of handle names, too large for a thread's stack), so two threads in
// UninstRemoveData, or one there and one in the dialog's OK, take turns. The same thread may
// come in again: a second OK pressed while a notice of the first is open runs inside the
// first, which has finished its walk by then.
#pragma once
#include "library/library_lock.h"

// Held for its lifetime.
class RemovalTurn {
public:
    RemovalTurn() : turn_(removalLock) {}

private:
    LockTurn turn_;
};
