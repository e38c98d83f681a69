// Loading the companion libraries this library calls into.
#pragma once
#include <windows.h>

// Loads the library at `path` with the platform's search rules, or returns NULL. An empty
// path is never handed to the loader: LoadLibraryA("") loads a file named ".dll" from the
// current directory (seen on Wine), so a file planted there would run.
HMODULE LoadCompanionLibrary(const char* path);

// Looks up an entry point of a loaded library as the function type it has there, or NULL.
template <class Entry>
Entry FindEntry(HMODULE library, const char* name)
{
    // Through void*: FARPROC's own type says nothing of the entry's real signature.
    return reinterpret_cast<Entry>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}
