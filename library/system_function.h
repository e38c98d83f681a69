// Looking up a function of a loaded library as the type it has there: the calls this library
// uses only where the system offers them (ntdll's, Vista's), msi.dll's in an installer's
// process, and the entries of the companion libraries. Never an import, so the import table
// keeps to the five system libraries.
#pragma once
#include <windows.h>

// `Function` is the function's pointer type; NULL when `library` is NULL or lacks `name`.
template <class Function>
Function FindFunction(HMODULE library, const char* name)
{
    if (library == NULL)
        return NULL;
    // Through void*: FARPROC's own type says nothing of the function's real signature.
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}
