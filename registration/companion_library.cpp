#include "registration/companion_library.h"

HMODULE LoadCompanionLibrary(const char* path)
{
    if (path == NULL || path[0] == 0)
        return NULL;
    return LoadLibraryA(path);
}
