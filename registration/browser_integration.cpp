// Setup of the browser-integration library whose path the installer passes. Each step is
// announced by a trace notice that waits for the user before the step runs.
#include "library/exports.h"
#include "library/notice.h"
#include "registration/companion_library.h"

typedef int(__cdecl* InstallBrowserIntegrationEntry)(void);

static void ShowTrace(const char* text)
{
    ShowNoticeA(text, NULL, MB_OK);
}

static void ShowNotInstalled()
{
    ShowNoticeA("The Lumaro Pro install was unable to install browser integration.  "
                "Some Lumaro Pro features may not function properly!.",
                "WARNING", MB_OK | MB_ICONWARNING);
}

int __cdecl InstallBrowserIntegration(const char* libraryPath)
{
    HMODULE library = LoadCompanionLibrary(libraryPath);
    ShowTrace("Found");  // shown whether or not the library loaded
    if (library == NULL) {
        ShowNotInstalled();
        return 0;
    }

    ShowTrace("before getproc");
    InstallBrowserIntegrationEntry entry =
        FindEntry<InstallBrowserIntegrationEntry>(library, "INSTALLBROWSERINTEGRATION");
    if (entry == NULL) {
        FreeLibrary(library);
        ShowNotInstalled();
        return 0;
    }
    ShowTrace("before call proc");
    entry();
    ShowTrace("before free lib");
    FreeLibrary(library);
    return 1;
}
