// What a library file is, read from its PE header before anything loads it: the loader takes
// an EXE as readily as a DLL, and cannot load a DLL built for the other architecture at all.
#pragma once
#include <windows.h>

enum class LibraryImage {
    NotALibrary,        // no PE image, or an image without the DLL flag (an EXE)
    OwnArchitecture,    // a DLL of this process's architecture
    OtherArchitecture,  // a DLL of the other of x86 and x64
    OtherMachine,       // a DLL of any other machine: left to the loader to judge
};

// Reads the DOS header, the PE signature and the file header of `file`, a file on a disk
// (GetFileType), opened and not yet read from. A file too short for them, or with the wrong signatures, is NotALibrary.
LibraryImage ReadLibraryImage(HANDLE file);

// The DLL flag of a library the loader has mapped, for one it found through its own search.
bool IsMappedLibrary(HMODULE module);
