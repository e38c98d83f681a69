#include "registration/companion_library.h"

#include <ole2.h>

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

// A relative name the current folder does not hold: the loader's search finds it, if anything.
static Companion LoadFromSearch(const wchar_t* path)
{
    Companion companion = {CompanionRoad::Refused, Load(path)};
    if (companion.library != NULL && !IsMappedLibrary(companion.library)) {
        FreeLibrary(companion.library);
        companion.library = NULL;
    }
    if (companion.library != NULL)
        companion.road = CompanionRoad::Loaded;
    return companion;
}

Companion OpenCompanion(const wchar_t* path)
{
    Companion companion = {CompanionRoad::Refused, NULL};
    if (path == NULL || path[0] == 0)
        return companion;
    // Shared as the loader shares an image it opens: what it could load, this reads.
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, NULL, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        if (!IsAbsolutePath(path) && (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND))
            return LoadFromSearch(path);
        return companion;
    }
    LibraryImage image = ReadLibraryImage(file);
    CloseHandle(file);

    switch (image) {
    case LibraryImage::OwnArchitecture:
    case LibraryImage::OtherMachine:  // the loader refuses what this process cannot run
        companion.library = Load(path);
        if (companion.library != NULL)
            companion.road = CompanionRoad::Loaded;
        break;
    case LibraryImage::OtherArchitecture:
        if (OnWindows64())
            companion.road = CompanionRoad::OtherArchitecture;
        break;
    case LibraryImage::NotALibrary:
        break;
    }
    return companion;
}

void CloseCompanion(Companion companion)
{
    if (companion.library != NULL)
        FreeLibrary(companion.library);
}

HMODULE LoadCompanionLibrary(const wchar_t* path)
{
    return OpenCompanion(path).library;  // NULL on every road but Loaded
}

bool BeginEntryCall()
{
    // RPC_E_CHANGED_MODE: the host's thread is multithreaded; the entry runs there as it is.
    return SUCCEEDED(OleInitialize(NULL));
}

void EndEntryCall(bool initialized)
{
    if (initialized)
        OleUninitialize();
}
