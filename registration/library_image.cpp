#include "registration/library_image.h"

#ifdef _WIN64
static const WORD kOwnMachine = IMAGE_FILE_MACHINE_AMD64;
static const WORD kOtherMachine = IMAGE_FILE_MACHINE_I386;
#else
static const WORD kOwnMachine = IMAGE_FILE_MACHINE_I386;
static const WORD kOtherMachine = IMAGE_FILE_MACHINE_AMD64;
#endif

// The PE signature and the file header that follows it, at the DOS header's e_lfanew.
struct PeStart {
    DWORD signature;
    IMAGE_FILE_HEADER header;
};

// Reads exactly `size` bytes at `offset`, whatever the file's own position.
static bool ReadAt(HANDLE file, DWORD offset, void* area, DWORD size)
{
    OVERLAPPED at = {};
    at.Offset = offset;
    DWORD read;  // read only after a successful ReadFile
    return ReadFile(file, area, size, &read, &at) && read == size;
}

// Linkers put the PE header within the first few hundred bytes: one read of this many finds
// it (each read costs a trip to the server under Wine); a later one takes a second read.
static const DWORD kFirstReadBytes = 512;

LibraryImage ReadLibraryImage(HANDLE file)
{
    BYTE start[kFirstReadBytes];
    DWORD read;  // read only after a successful ReadFile
    if (!ReadFile(file, start, kFirstReadBytes, &read, NULL) || read < sizeof(IMAGE_DOS_HEADER))
        return LibraryImage::NotALibrary;
    const IMAGE_DOS_HEADER* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(start);
    if (dos->e_magic != IMAGE_DOS_SIGNATURE || dos->e_lfanew < 0)
        return LibraryImage::NotALibrary;
    const DWORD peOffset = static_cast<DWORD>(dos->e_lfanew);
    PeStart pe;
    if (peOffset <= read && read - peOffset >= sizeof pe)
        CopyMemory(&pe, start + peOffset, sizeof pe);
    else if (!ReadAt(file, peOffset, &pe, sizeof pe))
        return LibraryImage::NotALibrary;
    if (pe.signature != IMAGE_NT_SIGNATURE || !(pe.header.Characteristics & IMAGE_FILE_DLL))
        return LibraryImage::NotALibrary;
    if (pe.header.Machine == kOwnMachine)
        return LibraryImage::OwnArchitecture;
    return pe.header.Machine == kOtherMachine ? LibraryImage::OtherArchitecture : LibraryImage::OtherMachine;
}

bool IsMappedLibrary(HMODULE module)
{
    // The loader checked both signatures when it mapped the image.
    const BYTE* base = reinterpret_cast<const BYTE*>(module);
    const IMAGE_DOS_HEADER* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const PeStart* pe = reinterpret_cast<const PeStart*>(base + dos->e_lfanew);
    return (pe->header.Characteristics & IMAGE_FILE_DLL) != 0;
}
