// One removal at a time. The delete walk's areas and the notice log's line are library-wide,
// so two threads in UninstRemoveData, or one there and one in the dialog's OK, take turns.
// The same thread may come in again: a second OK pressed while a notice of the first is open
// runs inside the first, which has finished its walk by then.
#pragma once
#include <windows.h>

// Called by DllMain: set up when the library is loaded, dropped when it is unloaded.
void SetUpRemovalLock();
void DropRemovalLock();

// Held for its lifetime.
class RemovalTurn {
public:
    RemovalTurn();
    ~RemovalTurn();
    RemovalTurn(const RemovalTurn&) = delete;
    RemovalTurn& operator=(const RemovalTurn&) = delete;
};
