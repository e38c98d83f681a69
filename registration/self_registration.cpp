// Registration of one library through its standard self-registration entry point, and the
// do-nothing unregistration stub.
#include "library/exports.h"
#include "library/notice.h"
#include "registration/companion_library.h"
#include "registration/notice_text.h"

typedef HRESULT(STDAPICALLTYPE* SelfRegistrationEntry)(void);

// Both the registration and the unregistration failure show this text.
static const char kFailedText[] = " Did Not Successfully Register\n";
static const char kRegisteredText[] = " Successfully Registered!\n";
static const char kFailedCaption[] = "Error!";
static const char kRegisteredCaption[] = "Lumaro Pro";

static const int kNoticeAreaSize = 360;

// 1 when the library loaded, exports `entryName` and the entry returned a success code (any
// value that is not negative). The library is released before this returns.
static int RunSelfRegistration(const char* libraryPath, const char* entryName)
{
    HMODULE library = LoadCompanionLibrary(libraryPath);
    if (library == NULL)
        return 0;
    int ok = 0;
    SelfRegistrationEntry entry = FindEntry<SelfRegistrationEntry>(library, entryName);
    if (entry != NULL && SUCCEEDED(entry()))
        ok = 1;
    FreeLibrary(library);
    return ok;
}

static void ShowPathNotice(const char* libraryPath, const char* after, const char* caption, UINT icon)
{
    char text[kNoticeAreaSize];
    ComposeNotice(text, sizeof text, "", libraryPath ? libraryPath : "", after);
    ShowNoticeA(text, caption, MB_OK | icon);
}

int __cdecl Register(const char* libraryPath)
{
    int ok = RunSelfRegistration(libraryPath, "DllRegisterServer");
    if (ok)
        ShowPathNotice(libraryPath, kRegisteredText, kRegisteredCaption, MB_ICONINFORMATION);
    else
        ShowPathNotice(libraryPath, kFailedText, kFailedCaption, MB_ICONWARNING);
    return ok;
}

int __cdecl UnRegister(const char* libraryPath)
{
    int ok = RunSelfRegistration(libraryPath, "DllUnregisterServer");
    if (!ok)
        ShowPathNotice(libraryPath, kFailedText, kFailedCaption, MB_ICONWARNING);
    return ok;
}

int __cdecl StubUnRegisterServer(const char* first, const char* second, const char* third)
{
    (void)first;
    (void)second;
    (void)third;
    return 1;
}
