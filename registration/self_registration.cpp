// Registration of one library through its standard self-registration entry point, and the
// do-nothing unregistration stub. The work is done on wide text; the ANSI exports convert
// their path with the system's code page and share it.
#include "library/exports.h"
#include "library/notice.h"
#include "library/path.h"
#include "library/system_function.h"
#include "library/text.h"
#include "registration/companion_library.h"
#include "registration/notice_text.h"
#include "registration/registration_tool.h"
#include "registration/self_registration.h"

typedef HRESULT(STDAPICALLTYPE* SelfRegistrationEntry)(void);

// Both the registration and the unregistration failure show this text.
static const wchar_t kFailedText[] = L" Did Not Successfully Register\n";
static const wchar_t kRegisteredText[] = L" Successfully Registered!\n";
static const wchar_t kRegisteredCaption[] = L"Lumaro Pro";

static const int kNoticeAreaChars = 360;

// True when the library exports `entryName` and the entry returned a success code (any value
// that is not negative).
static bool CallEntry(HMODULE library, const char* entryName)
{
    SelfRegistrationEntry entry = FindFunction<SelfRegistrationEntry>(library, entryName);
    if (entry == NULL)
        return false;
    bool com = BeginEntryCall();
    bool ok = SUCCEEDED(entry());
    EndEntryCall(com);
    return ok;
}

// A library of this architecture is called here; one of the other architecture by the
// system's registration tool of its own. It is released before this returns.
static bool RunSelfRegistration(const wchar_t* libraryPath, SelfRegistrationStep step)
{
    Companion companion = OpenCompanion(libraryPath);
    bool ok = false;
    if (companion.road == CompanionRoad::Loaded)
        ok = CallEntry(companion.library,
                       step == SelfRegistrationStep::Register ? "DllRegisterServer" : "DllUnregisterServer");
    else if (companion.road == CompanionRoad::OtherArchitecture)
        ok = RunRegistrationTool(libraryPath, step) != 0;
    CloseCompanion(companion);
    return ok;
}

static void ShowPathNotice(const wchar_t* libraryPath, const wchar_t* after, const wchar_t* caption, UINT icon)
{
    wchar_t text[kNoticeAreaChars];
    ComposeNotice(text, kNoticeAreaChars, L"", libraryPath, after);
    ShowNotice(text, caption, MB_OK | icon);
}

int SelfRegister(const wchar_t* libraryPath, bool pathIsWhole, SelfRegistrationStep step)
{
    if (libraryPath == NULL)
        libraryPath = L"";
    bool registering = step == SelfRegistrationStep::Register;
    bool ok = pathIsWhole && RunSelfRegistration(libraryPath, step);
    if (!ok)
        ShowPathNotice(libraryPath, kFailedText, kErrorText, MB_ICONWARNING);
    else if (registering)
        ShowPathNotice(libraryPath, kRegisteredText, kRegisteredCaption, MB_ICONINFORMATION);
    return ok ? 1 : 0;
}

// An ANSI path too long for the area is never loaded cut; its beginning is still shown.
static int SelfRegisterAnsi(const char* libraryPath, SelfRegistrationStep step)
{
    wchar_t widePath[kPathAreaChars];
    bool whole = WidenText(widePath, kPathAreaChars, libraryPath ? libraryPath : "");
    return SelfRegister(widePath, whole, step);
}

int __cdecl Register(const char* libraryPath)
{
    return SelfRegisterAnsi(libraryPath, SelfRegistrationStep::Register);
}

int __cdecl RegisterW(const wchar_t* libraryPath)
{
    return SelfRegister(libraryPath, true, SelfRegistrationStep::Register);
}

int __cdecl UnRegister(const char* libraryPath)
{
    return SelfRegisterAnsi(libraryPath, SelfRegistrationStep::Unregister);
}

int __cdecl UnRegisterW(const wchar_t* libraryPath)
{
    return SelfRegister(libraryPath, true, SelfRegistrationStep::Unregister);
}

int __cdecl LumaroStubUnRegisterServer(const char* first, const char* second, const char* third)
{
    (void)first;
    (void)second;
    (void)third;
    return 1;
}
