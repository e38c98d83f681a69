// Loading the companion libraries this library calls into, and calling their entries, the way
// the platform's own registration tool does.
#pragma once
#include <windows.h>

// The ANSI exports convert a path into an area of this many characters: more than the
// loader takes and than a notice shows.
const int kAnsiPathChars = 1024;

// Loads the library at `path`, or returns NULL. An absolute path is loaded so that the
// library's own folder is searched first for the libraries it imports (an SSL library ships
// its cryptography beside it); a relative one with the host's search order. An empty path is
// never handed to the loader: LoadLibrary("") loads a file named ".dll" from the current
// directory (seen on Wine), so a file planted there would run.
HMODULE LoadCompanionLibrary(const wchar_t* path);

// Looks up an entry point of a loaded library as the function type it has there, or NULL.
template <class Entry>
Entry FindEntry(HMODULE library, const char* name)
{
    // Through void*: FARPROC's own type says nothing of the entry's real signature.
    return reinterpret_cast<Entry>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

// Entries create COM objects (type libraries, categories, shell extensions), so each runs on
// a thread in COM. BeginEntryCall initializes OLE on the calling thread; EndEntryCall, given
// its result, uninitializes it only when that call succeeded (S_FALSE included, so a host's
// own initialization stays balanced). A thread already in a multithreaded apartment is left
// as it is: the entry runs there, and nothing is uninitialized.
bool BeginEntryCall();
void EndEntryCall(bool initialized);
