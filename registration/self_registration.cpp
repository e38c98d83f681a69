// Registration of one library through its standard self-registration entry point, and the
// do-nothing unregistration stub. The work is done on wide text; the ANSI exports convert
// their path with the system's code page and share it.
#include "registration/self_registration.h"

#include "library/exports.h"
#include "library/notice.h"
#include "library/notice_text.h"
#include "library/path.h"
#include "library/system_function.h"
#include "library/text.h"
#include "registration/companion_library.h"
#include "registration/registration_tool.h"

typedef HRESULT(STDAPICALLTYPE* SelfRegistrationEntry)(void);

// Both the registration and the unregistration failure show this text.
static const wchar_t kFailedText[] = L" Did Not Successfully Register\n";
static const wchar_t kRegisteredText[] = L" Successfully Registered!\n";
static const wchar_t kRegisteredCaption[] = L"Lumaro Pro";

static const int kNoticeAreaChars = 360;

// Room for what a failure's log line says after the notice's text: the longest stage below,
// its format and a status of ten digits fit well within it.
static const int kDetailChars = 160;

// The words of the stages OpenCompanion can stop at; each fits kDetailChars with its format.
static const wchar_t* RefusedStage(const Companion& companion)
{
    switch (companion.stage) {
    case CompanionStage::Path:
        if (companion.status == ERROR_INVALID_NAME)
            return L"no path";
        return companion.status == ERROR_FILENAME_EXCED_RANGE ? L"path too long" : L"path refused";
    case CompanionStage::Open:
        return companion.status == ERROR_FILE_NOT_FOUND || companion.status == ERROR_PATH_NOT_FOUND
                   ? L"not found"
                   : L"could not be opened";
    case CompanionStage::NotOnDisk:
        return L"not a file on a disk";
    case CompanionStage::NotADll:
        return L"not a DLL";
    case CompanionStage::OtherArchitectureHere:
        return L"a DLL of the other architecture, which this Windows cannot run";
    case CompanionStage::Load:
        return L"load failed";
    case CompanionStage::Passed:
        break;
    }
    return L"refused";
}

// Where an entry's HRESULT meets this library's status: a success is ERROR_SUCCESS, a failure
// stays as the entry returned it (see SelfRegister).
static DWORD EntryStatus(HRESULT status)
{
    return SUCCEEDED(status) ? ERROR_SUCCESS : static_cast<DWORD>(status);
}

// The entry's own status, or why there is no entry to call; `detail` says which.
static DWORD CallEntry(HMODULE library, SelfRegistrationStep step, wchar_t* detail)
{
    const bool registering = step == SelfRegistrationStep::Register;
    const wchar_t* name = registering ? L"DllRegisterServer" : L"DllUnregisterServer";
    SelfRegistrationEntry entry =
        FindFunction<SelfRegistrationEntry>(library, registering ? "DllRegisterServer" : "DllUnregisterServer");
    if (entry == NULL) {
        wsprintfW(detail, L" (no %s: error %lu)", name, static_cast<unsigned long>(ERROR_PROC_NOT_FOUND));
        return ERROR_PROC_NOT_FOUND;
    }
    bool com = BeginEntryCall();
    HRESULT status = entry();
    EndEntryCall(com);
    wsprintfW(detail, L" (%s returned HRESULT 0x%08lX)", name, static_cast<unsigned long>(status));
    return EntryStatus(status);
}

// The other architecture's tool, and what became of it; `detail` says which.
static DWORD RunTool(const wchar_t* libraryPath, SelfRegistrationStep step, wchar_t* detail)
{
    DWORD exitCode;  // set by the call
    DWORD status = RunRegistrationTool(libraryPath, step, kRegistrationToolWaitMs, &exitCode);
    if (status == ERROR_SUCCESS && exitCode != 0) {
        wsprintfW(detail, L" (a DLL of the other architecture: its regsvr32 ended with exit code %lu)", exitCode);
        // The entry ran in the tool's process: its exit code says that it failed, not how.
        return EntryStatus(E_FAIL);
    }
    if (status == ERROR_TIMEOUT)
        wsprintfW(detail, L" (a DLL of the other architecture: its regsvr32 was ended after %lu s, error %lu)",
                  kRegistrationToolWaitMs / 1000, status);
    else if (status != ERROR_SUCCESS)
        wsprintfW(detail, L" (a DLL of the other architecture: its regsvr32 could not be run, error %lu)", status);
    return status;
}

// A library of this architecture is called here; one of the other architecture by the
// system's registration tool of its own. It is released before this returns. A path the
// caller refused takes the road of every refused one, with the caller's reason. `detail`
// (kDetailChars) receives what the log line of a failure says after the notice's text: the
// stage it failed at and its status.
static DWORD RunSelfRegistration(const wchar_t* libraryPath, DWORD refused, SelfRegistrationStep step,
                                 wchar_t* detail)
{
    wchar_t ownPath[kLoadablePathChars];
    Companion companion = OpenCompanion(libraryPath, refused, ownPath);
    DWORD status;
    if (companion.road == CompanionRoad::Loaded) {
        status = CallEntry(companion.library, step, detail);
    } else if (companion.road == CompanionRoad::OtherArchitecture) {
        status = RunTool(ownPath, step, detail);
    } else {
        status = companion.status;
        wsprintfW(detail, L" (%s: error %lu)", RefusedStage(companion), companion.status);
    }
    CloseCompanion(companion);
    return status;
}

DWORD SelfRegister(const wchar_t* libraryPath, DWORD refused, SelfRegistrationStep step)
{
    if (libraryPath == NULL)
        libraryPath = L"";
    wchar_t detail[kDetailChars];
    DWORD status = RunSelfRegistration(libraryPath, refused, step, detail);
    bool failed = status != ERROR_SUCCESS;
    if (!failed && step != SelfRegistrationStep::Register)
        return status;  // an unregistration is announced only when it failed
    wchar_t text[kNoticeAreaChars];
    ComposeNotice(text, kNoticeAreaChars, L"", libraryPath, failed ? kFailedText : kRegisteredText);
    if (failed)
        ShowFailureNoticeWithDetail(text, detail, kErrorText, MB_OK | MB_ICONWARNING);
    else
        ShowProgressNotice(text, kRegisteredCaption, MB_OK | MB_ICONINFORMATION);
    return status;
}

static int Result(DWORD status)
{
    return status == ERROR_SUCCESS ? 1 : 0;
}

// An ANSI path too long for the area is never loaded cut; its beginning is still shown.
static int SelfRegisterAnsi(const char* libraryPath, SelfRegistrationStep step)
{
    wchar_t widePath[kPathAreaChars];
    bool whole = WidenText(widePath, kPathAreaChars, libraryPath ? libraryPath : "");
    return Result(SelfRegister(widePath, whole ? ERROR_SUCCESS : ERROR_FILENAME_EXCED_RANGE, step));
}

int __cdecl Register(const char* libraryPath)
{
    return SelfRegisterAnsi(libraryPath, SelfRegistrationStep::Register);
}

int __cdecl RegisterW(const wchar_t* libraryPath)
{
    return Result(SelfRegister(libraryPath, ERROR_SUCCESS, SelfRegistrationStep::Register));
}

int __cdecl UnRegister(const char* libraryPath)
{
    return SelfRegisterAnsi(libraryPath, SelfRegistrationStep::Unregister);
}

int __cdecl UnRegisterW(const wchar_t* libraryPath)
{
    return Result(SelfRegister(libraryPath, ERROR_SUCCESS, SelfRegistrationStep::Unregister));
}

int __cdecl LumaroStubUnRegisterServer(const char* first, const char* second, const char* third)
{
    (void)first;
    (void)second;
    (void)third;
    return 1;
}
