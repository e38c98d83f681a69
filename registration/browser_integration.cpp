// Setup of the browser-integration library whose path the installer passes. Each step is
// announced by a trace notice that waits for the user before the step runs. The work is done
// on wide text; the ANSI export converts its path with the system's code page.
#include "library/exports.h"
#include "library/notice.h"
#include "library/path.h"
#include "library/system_function.h"
#include "library/text.h"
#include "registration/companion_library.h"

typedef int(__cdecl* InstallBrowserIntegrationEntry)(void);

static void ShowTrace(const wchar_t* text)
{
    ShowProgressNotice(text, NULL, MB_OK);
}

// `status`: why the library could not serve, named in the log line.
static void ShowNotInstalled(DWORD status)
{
    ShowFailureNotice(L"The Lumaro Pro install was unable to install browser integration.  "
                      L"Some Lumaro Pro features may not function properly!.",
                      L"WARNING", MB_OK | MB_ICONWARNING, status);
}

// `refused` ERROR_FILENAME_EXCED_RANGE: an ANSI path too long to convert, never loaded cut.
static int InstallFrom(const wchar_t* libraryPath, DWORD refused)
{
    wchar_t ownPath[kLoadablePathChars];
    Companion companion = OpenCompanion(libraryPath, refused, ownPath);
    ShowTrace(L"Found");  // shown whether or not the library loaded
    if (companion.library == NULL) {
        ShowNotInstalled(companion.status);
        return 0;
    }

    ShowTrace(L"before getproc");
    InstallBrowserIntegrationEntry entry =
        FindFunction<InstallBrowserIntegrationEntry>(companion.library, "INSTALLBROWSERINTEGRATION");
    if (entry == NULL) {
        CloseCompanion(companion);
        ShowNotInstalled(ERROR_PROC_NOT_FOUND);
        return 0;
    }
    ShowTrace(L"before call proc");
    bool com = BeginEntryCall();
    entry();  // its result says nothing: the entry is specified without one
    EndEntryCall(com);
    ShowTrace(L"before free lib");
    CloseCompanion(companion);
    return 1;
}

int __cdecl InstallBrowserIntegration(const char* libraryPath)
{
    wchar_t widePath[kPathAreaChars];
    bool whole = libraryPath != NULL && WidenText(widePath, kPathAreaChars, libraryPath);
    return InstallFrom(whole ? widePath : L"", whole ? ERROR_SUCCESS : ERROR_FILENAME_EXCED_RANGE);
}

int __cdecl InstallBrowserIntegrationW(const wchar_t* libraryPath)
{
    return InstallFrom(libraryPath, ERROR_SUCCESS);
}
