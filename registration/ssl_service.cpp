// Setup of the SSL service library: secagent.dll in the program directory recorded in Win.ini,
// called with the path of its settings file under the machine data folder.
#include "library/data_dir.h"
#include "library/exports.h"
#include "library/notice.h"
#include "library/path.h"
#include "library/text.h"
#include "registration/companion_library.h"
#include "registration/notice_text.h"
#include "uninstall/uninstall_errors.h"

typedef int(__cdecl* RegisterSslEntry)(const char* settingsPath, const char* programDirectory, int reserved);

// The lookup's default: Win.ini records no program directory.
static const char kNoProgramDirectory[] = "Error!";
static const char kSettingsSuffix[] = "\\Kestrane\\Lumaro\\SSL\\lumarossl.ini";

static const int kNotFoundNoticeSize = MAX_PATH;

static void ShowLibraryNotFound(const char* libraryPath)
{
    char text[kNotFoundNoticeSize];
    ComposeNotice(text, sizeof text, "SSL Service Did Not Successfully Register\n(Couldn't find ", libraryPath,
                  ")");
    ShowNoticeA(text, "Error!", MB_OK | MB_ICONWARNING);
}

static void ShowRegistrationFailed()
{
    ShowNoticeA("SSL Service Did Not Successfully Register.", NULL, MB_OK | MB_ICONWARNING);
}

// Calls the entry with the settings file under the machine data folder. Only a missing
// DataDir (no key or no value) shows the uninstall road's "folder not found" notice and
// leaves the area empty, so that the entry gets the suffix alone. A data folder that cannot
// be read whole (too long for the area with the suffix, or without an exact ANSI form) is
// refused and the entry not called: a cut path would name another file.
static void RegisterSslService(RegisterSslEntry entry, const char* programDirectory)
{
    char settingsPath[MAX_PATH];
    LONG status = ReadDataDirA(HKEY_LOCAL_MACHINE, settingsPath);
    if (status == ERROR_FILE_NOT_FOUND)
        ReportUninstallError(UNINSTALL_ERROR_READ_MACHINE_VALUE, status);
    else if (status != ERROR_SUCCESS)
        settingsPath[0] = 0;
    if ((status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) ||
        !AppendTextA(settingsPath, sizeof settingsPath, kSettingsSuffix)) {
        ShowRegistrationFailed();
        return;
    }
    bool com = BeginEntryCall();
    int registered = entry(settingsPath, programDirectory, 0);
    EndEntryCall(com);
    if (registered == 0)
        ShowRegistrationFailed();
}

int __cdecl StubRegisterSSL()
{
    char programDirectory[512];
    GetPrivateProfileStringA("Lumaro", "Dir", kNoProgramDirectory, programDirectory, MAX_PATH, "Win.ini");

    // At most MAX_PATH - 1 bytes of directory, a backslash and the name: always fits.
    char libraryPath[512];
    CopyTextA(libraryPath, sizeof libraryPath, programDirectory);
    AppendTextA(libraryPath, sizeof libraryPath, "\\secagent.dll");

    // Without a recorded directory the path is "Error!\secagent.dll", which the loader would
    // resolve from the current directory, as it would any other relative directory: a library
    // planted there must not run. Only an absolute program directory is loaded from.
    HMODULE library = NULL;
    wchar_t wideLibraryPath[sizeof libraryPath];  // one ANSI byte gives at most one unit: fits
    if (!TextsEqualA(programDirectory, kNoProgramDirectory) && IsAbsolutePathA(programDirectory) &&
        WidenText(wideLibraryPath, sizeof libraryPath, libraryPath))
        library = LoadCompanionLibrary(wideLibraryPath);
    if (library == NULL) {
        ShowLibraryNotFound(libraryPath);
        return 0;
    }

    RegisterSslEntry entry = FindEntry<RegisterSslEntry>(library, "DLLRegisterSSL");
    if (entry != NULL)
        RegisterSslService(entry, programDirectory);
    FreeLibrary(library);
    return 0;
}
