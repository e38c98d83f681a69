#include "registration/companion_library.h"

#include "library/disk_file.h"
#include "library/path.h"
#include "library/wow64.h"
#include "registration/library_image.h"

static HMODULE Load(const wchar_t* path)
{
    // Without the flag, the imports of a library given by absolute path are looked for beside
    // the host, in the system folders, the current folder and PATH, but not beside the
    // library itself (seen on Wine). The flag is defined for absolute paths only; without
    // flags LoadLibraryExW is LoadLibraryW.
    return LoadLibraryExW(path, NULL, IsAbsolutePath(path) ? LOAD_WITH_ALTERED_SEARCH_PATH : 0);
}

static DWORD TakePath(const wchar_t* path, wchar_t* own)
{
    if (path == NULL || path[0] == 0)
        return ERROR_INVALID_NAME;
    return TakeFilePath(path, own, kLoadablePathChars);
}

// Shared as the loader shares an image it opens: what it could load, this reads.
static const DiskFileUse kAsTheLoaderShares = {GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, OPEN_EXISTING};

Companion OpenCompanion(const wchar_t* path, DWORD refused, wchar_t* own)
{
    Companion companion = {CompanionRoad::Refused, NULL, refused, CompanionStage::Path};
    if (companion.status == ERROR_SUCCESS)
        companion.status = TakePath(path, own);
    if (companion.status != ERROR_SUCCESS)
        return companion;
    // A relative name the current folder does not hold is left to the loader's search: what
    // it finds is known only once it is mapped.
    bool fromSearch = false;
    HANDLE file;
    DWORD opened = OpenDiskFile(own, kAsTheLoaderShares, &file);
    if (opened == ERROR_BAD_FILE_TYPE) {
        // A pipe or a character device would make the header's read wait on its other end.
        companion.status = opened;
        companion.stage = CompanionStage::NotOnDisk;
        return companion;
    }
    if (opened != ERROR_SUCCESS) {
        companion.status = opened;
        companion.stage = CompanionStage::Open;
        fromSearch = !IsAbsolutePath(own) &&
                     (companion.status == ERROR_FILE_NOT_FOUND || companion.status == ERROR_PATH_NOT_FOUND);
        if (!fromSearch)
            return companion;
    } else {
        LibraryImage image = ReadLibraryImage(file);
        CloseHandle(file);
        companion.status = ERROR_BAD_EXE_FORMAT;
        companion.stage = image == LibraryImage::NotALibrary ? CompanionStage::NotADll : CompanionStage::Passed;
        if (image == LibraryImage::OtherArchitecture) {
            if (OnWindows64())
                companion.road = CompanionRoad::OtherArchitecture;
            else
                companion.stage = CompanionStage::OtherArchitectureHere;
        }
        // A DLL of this architecture is loaded, and so is one of any other machine: the loader
        // refuses what this process cannot run.
        if (image != LibraryImage::OwnArchitecture && image != LibraryImage::OtherMachine)
            return companion;
    }

    companion.library = Load(own);
    if (companion.library == NULL) {
        companion.status = GetLastError();
        companion.stage = CompanionStage::Load;
        return companion;
    }
    if (fromSearch && !IsMappedLibrary(companion.library)) {
        FreeLibrary(companion.library);
        companion.library = NULL;
        companion.status = ERROR_BAD_EXE_FORMAT;
        companion.stage = CompanionStage::NotADll;
        return companion;
    }
    companion.road = CompanionRoad::Loaded;
    companion.status = ERROR_SUCCESS;
    companion.stage = CompanionStage::Passed;
    return companion;
}
