#include "registration/companion_library.h"

#include <ole2.h>

#include "library/path.h"

HMODULE LoadCompanionLibrary(const wchar_t* path)
{
    if (path == NULL || path[0] == 0)
        return NULL;
    // Without the flag, the imports of a library given by absolute path are looked for beside
    // the host, in the system folders, the current folder and PATH, but not beside the
    // library itself (seen on Wine). The flag is defined for absolute paths only.
    if (IsAbsolutePath(path))
        return LoadLibraryExW(path, NULL, LOAD_WITH_ALTERED_SEARCH_PATH);
    return LoadLibraryW(path);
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
