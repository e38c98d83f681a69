#include "registration/companion_library.h"

#include "library/path.h"
#include "library/text.h"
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

static Companion Loaded(HMODULE library)
{
    Companion companion = {CompanionRoad::Loaded, library, ERROR_SUCCESS};
    if (library == NULL) {
        companion.road = CompanionRoad::Refused;
        companion.status = GetLastError();
    }
    return companion;
}

// A relative name the current folder does not hold: the loader's search finds it, if anything.
static Companion LoadFromSearch(const wchar_t* path)
{
    Companion companion = Loaded(Load(path));
    if (companion.library != NULL && !IsMappedLibrary(companion.library)) {
        FreeLibrary(companion.library);
        companion = {CompanionRoad::Refused, NULL, ERROR_BAD_EXE_FORMAT};
    }
    return companion;
}

static DWORD TakePath(const wchar_t* path, wchar_t* own)
{
    if (path == NULL || path[0] == 0)
        return ERROR_INVALID_NAME;
    if (!CopyText(own, kLoadablePathChars, path))
        return ERROR_FILENAME_EXCED_RANGE;
    return IsFilePathText(own) ? ERROR_SUCCESS : ERROR_BAD_PATHNAME;
}

Companion OpenCompanion(const wchar_t* path, wchar_t* own)
{
    Companion companion = {CompanionRoad::Refused, NULL, TakePath(path, own)};
    if (companion.status != ERROR_SUCCESS)
        return companion;
    // Shared as the loader shares an image it opens: what it could load, this reads.
    HANDLE file = CreateFileW(own, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, NULL, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) {
        companion.status = GetLastError();
        if (!IsAbsolutePath(own) && (companion.status == ERROR_FILE_NOT_FOUND || companion.status == ERROR_PATH_NOT_FOUND))
            return LoadFromSearch(own);
        return companion;
    }
    // A pipe or a character device would make the header's read wait on its other end.
    if (GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        companion.status = ERROR_BAD_FILE_TYPE;
        return companion;
    }
    LibraryImage image = ReadLibraryImage(file);
    CloseHandle(file);

    companion.status = ERROR_BAD_EXE_FORMAT;
    switch (image) {
    case LibraryImage::OwnArchitecture:
    case LibraryImage::OtherMachine:  // the loader refuses what this process cannot run
        return Loaded(Load(own));
    case LibraryImage::OtherArchitecture:
        if (OnWindows64())
            companion.road = CompanionRoad::OtherArchitecture;
        break;
    case LibraryImage::NotALibrary:
        break;
    }
    return companion;
}
