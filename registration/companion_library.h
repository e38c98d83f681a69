// Loading the companion libraries this library calls into, and calling their entries, the way
// the platform's own registration tool does.
#pragma once
#include <windows.h>

#include <ole2.h>  // OleInitialize for the inline entry-call bracket

// How a companion library can run, decided from its file's PE header before anything loads it.
enum class CompanionRoad {
    Refused,            // no path, no such file, no DLL (an EXE, a text), or one this system cannot run
    Loaded,             // a DLL of this process's architecture, now loaded
    OtherArchitecture,  // a DLL of the other architecture on a 64-bit Windows: not loaded, since
                        // only a process of its own architecture can load it
};

// Where the check of a companion library stopped: the stage a refused one failed at, so that
// its caller can say so.
enum class CompanionStage {
    Path,                   // the path was refused before anything opened it
    Open,                   // the file did not open (not there, no access, ...)
    NotOnDisk,              // it opened, but is no file on a disk
    NotADll,                // no PE image, or no DLL flag (an EXE), also where the loader's search found it
    OtherArchitectureHere,  // a DLL of the other architecture on a Windows that runs only this one
    Load,                   // the loader refused it (a library it imports missing, its DllMain failed, ...)
    Passed,                 // Loaded, or on the OtherArchitecture road
};

// A companion library after its check: loaded, or the road it must take instead.
struct Companion {
    CompanionRoad road;
    HMODULE library;  // when Loaded; NULL on every other road
    // ERROR_SUCCESS when Loaded; otherwise why it is not (a Win32 error): ERROR_INVALID_NAME
    // for no path, ERROR_FILENAME_EXCED_RANGE for one too long for the loader,
    // ERROR_BAD_PATHNAME for a device path or name, the open's error, ERROR_BAD_FILE_TYPE for
    // what is no file on a disk, ERROR_BAD_EXE_FORMAT for no DLL of this architecture (the
    // OtherArchitecture road too), or the loader's error.
    DWORD status;
    CompanionStage stage;  // Path too for a path its caller refused
};

// Judges `path` and copies it into `own` (kLoadablePathChars characters): from here on the
// system reads only that copy, never the caller's text. Then checks the file and loads it when
// it is a DLL of this architecture. Nothing is opened for a path that is no plain file path
// (IsFilePathText: devices and device paths in every spelling, which can block an open or a
// read for ever) or that has kLoadablePathChars characters or more; what opens must be a file
// on a disk (a share can serve a pipe) before a byte of it is read.
// An absolute path is loaded so that the library's own folder is searched first for the
// libraries it imports (an SSL library ships its cryptography beside it); a relative one with
// the host's search order. A relative name that is no file of the current folder is left to
// that search (the host's folder, the system folders, PATH), and what it finds is refused
// unless it is a DLL. An empty path is never handed to the loader: LoadLibrary("") loads a
// file named ".dll" from the current directory (seen on Wine), so a file planted there would
// run.
// `refused` other than ERROR_SUCCESS: the caller refused the path already (an ANSI path too
// long to convert, a directory it does not load from); the companion is Refused at the Path
// stage with that status, and nothing is copied, opened or loaded.
Companion OpenCompanion(const wchar_t* path, DWORD refused, wchar_t* own);

// Releases the library, when one was loaded.
inline void CloseCompanion(const Companion& companion)
{
    if (companion.library != NULL)
        FreeLibrary(companion.library);
}

// Entries create COM objects (type libraries, categories, shell extensions), so each runs on
// a thread in COM. BeginEntryCall initializes OLE on the calling thread; EndEntryCall, given
// its result, uninitializes it only when that call succeeded (S_FALSE included, so a host's
// own initialization stays balanced). A thread already in a multithreaded apartment is left
// as it is: the entry runs there, and nothing is uninitialized.
inline bool BeginEntryCall()
{
    // RPC_E_CHANGED_MODE: the host's thread is multithreaded; the entry runs there as it is.
    return SUCCEEDED(OleInitialize(NULL));
}

inline void EndEntryCall(bool initialized)
{
    if (initialized)
        OleUninitialize();
}
