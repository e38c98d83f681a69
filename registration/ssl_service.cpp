// Setup of the SSL service library: secagent.dll in the program directory recorded in Win.ini,
// called with the path of its settings file under the machine data folder.
#include "library/data_dir.h"
#include "library/exports.h"
#include "library/notice.h"
#include "library/path.h"
#include "library/system_function.h"
#include "library/text.h"
#include "registration/companion_library.h"
#include "registration/notice_text.h"
#include "resources/resource.h"

typedef int(__cdecl* RegisterSslEntry)(const char* settingsPath, const char* programDirectory, int reserved);

// The lookup's default: Win.ini records no program directory.
static const char kNoProgramDirectory[] = "Error!";
static const wchar_t kLibraryName[] = L"\\secagent.dll";
static const char kSettingsSuffix[] = "\\Kestrane\\Lumaro\\SSL\\lumarossl.ini";

// The not-found notice's room: a long path is cut to fit.
static const int kNotFoundNoticeChars = MAX_PATH;

static void ShowLibraryNotFound(const wchar_t* libraryPath)
{
    wchar_t text[kNotFoundNoticeChars];
    ComposeNotice(text, kNotFoundNoticeChars, L"SSL Service Did Not Successfully Register\n(Couldn't find ",
                  libraryPath, L")");
    ShowNotice(text, kErrorText, MB_OK | MB_ICONWARNING);
}

static void ShowRegistrationFailed()
{
    ShowNotice(L"SSL Service Did Not Successfully Register.", NULL, MB_OK | MB_ICONWARNING);
}

// Calls the entry with the settings file under the machine data folder. Only a missing
// DataDir (no key or no value) shows the data folder's "not found" message, and the entry
// gets the suffix alone (the lookup leaves the area empty). A data folder that cannot be read
// whole (too long for the area with the suffix, or without an exact ANSI form) is refused and
// the entry not called: a cut path would name another file.
static void RegisterSslService(RegisterSslEntry entry, const char* programDirectory)
{
    char settingsPath[MAX_PATH];
    DWORD status = ReadDataDirA(HKEY_LOCAL_MACHINE, settingsPath);
    bool missing = status == ERROR_FILE_NOT_FOUND;
    if (missing)
        ShowMessageNotice(IDS_DATA_FOLDER_NOT_FOUND);
    if ((status != ERROR_SUCCESS && !missing) || !AppendTextA(settingsPath, sizeof settingsPath, kSettingsSuffix)) {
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
    char programDirectory[MAX_PATH];
    GetPrivateProfileStringA("Lumaro", "Dir", kNoProgramDirectory, programDirectory, sizeof programDirectory,
                             "Win.ini");

    // At most MAX_PATH - 1 units of directory (one ANSI byte gives at most one unit) and the
    // name: always fits.
    wchar_t libraryPath[MAX_PATH + ARRAYSIZE(kLibraryName)];
    bool whole = WidenText(libraryPath, MAX_PATH, programDirectory);

    // Without a recorded directory the path is "Error!\secagent.dll", which the loader would
    // resolve from the current directory, as it would any other relative directory: a library
    // planted there must not run. Only an absolute program directory is loaded from.
    bool loadable = whole && !TextsEqual(libraryPath, kErrorText) && IsAbsolutePath(libraryPath);
    AppendText(libraryPath, ARRAYSIZE(libraryPath), kLibraryName);
    HMODULE library = loadable ? LoadCompanionLibrary(libraryPath) : NULL;
    if (library == NULL) {
        ShowLibraryNotFound(libraryPath);
        return 0;
    }

    RegisterSslEntry entry = FindFunction<RegisterSslEntry>(library, "DLLRegisterSSL");
    if (entry != NULL)
        RegisterSslService(entry, programDirectory);
    FreeLibrary(library);
    return 0;
}
