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

// The entry's own status, or why there is no entry to call.
static HRESULT CallEntry(HMODULE library, const char* entryName)
{
    SelfRegistrationEntry entry = FindFunction<SelfRegistrationEntry>(library, entryName);
    if (entry == NULL)
        return HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
    bool com = BeginEntryCall();
    HRESULT status = entry();
    EndEntryCall(com);
    return status;
}

// A library of this architecture is called here; one of the other architecture by the
// system's registration tool of its own. It is released before this returns. A path the
// caller refused takes the road of every refused one, with the caller's reason.
static HRESULT RunSelfRegistration(const wchar_t* libraryPath, DWORD refused, SelfRegistrationStep step)
{
    wchar_t ownPath[kLoadablePathChars];
    Companion companion = {CompanionRoad::Refused, NULL, refused};
    if (refused == ERROR_SUCCESS)
        companion = OpenCompanion(libraryPath, ownPath);
    HRESULT status;
    if (companion.road == CompanionRoad::Loaded)
        status = CallEntry(companion.library,
                           step == SelfRegistrationStep::Register ? "DllRegisterServer" : "DllUnregisterServer");
    else if (companion.road == CompanionRoad::OtherArchitecture)
        status = RunRegistrationTool(ownPath, step, kRegistrationToolWaitMs);
    else
        status = HRESULT_FROM_WIN32(companion.status);  // where the loader's Win32 status meets the entries'
    CloseCompanion(companion);
    return status;
}

HRESULT SelfRegister(const wchar_t* libraryPath, DWORD refused, SelfRegistrationStep step)
{
    if (libraryPath == NULL)
        libraryPath = L"";
    HRESULT status = RunSelfRegistration(libraryPath, refused, step);
    bool failed = FAILED(status);
    if (!failed && step != SelfRegistrationStep::Register)
        return status;  // an unregistration is announced only when it failed
    wchar_t text[kNoticeAreaChars];
    ComposeNotice(text, kNoticeAreaChars, L"", libraryPath, failed ? kFailedText : kRegisteredText);
    if (failed)
        ShowFailureNotice(text, kErrorText, MB_OK | MB_ICONWARNING, static_cast<DWORD>(status));
    else
        ShowNotice(text, kRegisteredCaption, MB_OK | MB_ICONINFORMATION);
    return status;
}

static int Result(HRESULT status)
{
    return SUCCEEDED(status) ? 1 : 0;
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
