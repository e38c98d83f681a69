// Setup of the SSL service library: secagent.dll in the program directory recorded in Win.ini,
// called with the path of its settings file under the machine data folder.
#include "library/data_dir.h"
#include "library/exports.h"
#include "library/notice.h"
#include "library/notice_text.h"
#include "library/path.h"
#include "library/system_function.h"
#include "library/text.h"
#include "registration/companion_library.h"
#include "resources/resource.h"

typedef int(__cdecl* RegisterSslEntry)(const char* settingsPath, const char* programDirectory, int reserved);

static const wchar_t kLibraryName[] = L"\\secagent.dll";
static const char kSettingsSuffix[] = "\\Kestrane\\Lumaro\\SSL\\lumarossl.ini";

// The not-found notice's room: a long path is cut to fit.
static const int kNotFoundNoticeChars = MAX_PATH;

static void ShowLibraryNotFound(const wchar_t* libraryPath, DWORD status)
{
    wchar_t text[kNotFoundNoticeChars];
    ComposeNotice(text, kNotFoundNoticeChars, L"SSL Service Did Not Successfully Register\n(Couldn't find ",
                  libraryPath, L")");
    ShowFailureNotice(text, kErrorText, MB_OK | MB_ICONWARNING, status);
}

static const wchar_t kRegistrationFailedText[] = L"SSL Service Did Not Successfully Register.";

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
        ShowMessageFailure(IDS_DATA_FOLDER_NOT_FOUND, status);
    if (status == ERROR_SUCCESS || missing)
        status = AppendTextA(settingsPath, sizeof settingsPath, kSettingsSuffix) ? ERROR_SUCCESS
                                                                                  : ERROR_FILENAME_EXCED_RANGE;
    if (status != ERROR_SUCCESS) {
        ShowFailureNotice(kRegistrationFailedText, NULL, MB_OK | MB_ICONWARNING, status);
        return;
    }
    bool com = BeginEntryCall();
    int registered = entry(settingsPath, programDirectory, 0);
    EndEntryCall(com);
    if (registered == 0)  // the entry's one word on it: no status to name
        ShowNotice(kRegistrationFailedText, NULL, MB_OK | MB_ICONWARNING);
}

// Why the program directory read from Win.ini (`length` characters of an area of MAX_PATH) is
// not loaded from, or ERROR_SUCCESS with it in `programDirectory` (MAX_PATH bytes) as the
// entry takes it.
static DWORD JudgeProgramDirectory(const wchar_t* directory, DWORD length, char* programDirectory)
{
    // A value that fills the area may have been cut, and a cut directory names another folder:
    // it is refused, and shown as it was read.
    if (length >= MAX_PATH - 1)
        return ERROR_FILENAME_EXCED_RANGE;
    // Without a recorded directory the path is "Error!\secagent.dll", which the loader would
    // resolve from the current directory, as it would any other relative directory: a library
    // planted there must not run. Only an absolute program directory is loaded from ("Error!",
    // the lookup's default, is none).
    if (!IsAbsolutePath(directory))
        return ERROR_BAD_PATHNAME;
    // In the ANSI code page exactly, or not at all: no best-fit letter may stand in for one the
    // code page lacks.
    BOOL substituted = FALSE;
    if (WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, directory, -1, programDirectory, MAX_PATH, NULL,
                            &substituted) <= 0 ||
        substituted)
        return ERROR_NO_UNICODE_TRANSLATION;
    return ERROR_SUCCESS;
}

int __cdecl StubRegisterSSL()
{
    // A directory that did not fill the area leaves room for the library's name; one that
    // filled it is refused, with the name after it in its notice.
    wchar_t libraryPath[MAX_PATH + ARRAYSIZE(kLibraryName)];
    DWORD length = GetPrivateProfileStringW(L"Lumaro", L"Dir", kErrorText, libraryPath, MAX_PATH, L"Win.ini");
    char programDirectory[MAX_PATH];
    DWORD refused = JudgeProgramDirectory(libraryPath, length, programDirectory);
    AppendText(libraryPath, ARRAYSIZE(libraryPath), kLibraryName);  // fits: room was kept for it

    wchar_t ownPath[kLoadablePathChars];
    Companion companion = OpenCompanion(libraryPath, refused, ownPath);
    if (companion.library == NULL) {
        ShowLibraryNotFound(libraryPath, companion.status);
        return 0;
    }

    RegisterSslEntry entry = FindFunction<RegisterSslEntry>(companion.library, "DLLRegisterSSL");
    if (entry != NULL)
        RegisterSslService(entry, programDirectory);
    CloseCompanion(companion);
    return 0;
}
