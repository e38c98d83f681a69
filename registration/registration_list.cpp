// Walking a registration list: an INI file whose section REGISTERED names one library per key,
// FILE0, FILE1, ... The walk ends at the first missing key. The list is read with the wide
// profile API, so a list saved as UTF-16 (with its byte-order mark) may name any path; an
// ANSI list is read in the system's code page, as before.
#include "library/exports.h"
#include "library/path.h"
#include "library/text.h"
#include "registration/companion_library.h"
#include "registration/notice_text.h"
#include "registration/self_registration.h"

// Each library is loaded, called and released before the next key is read.
static void WalkRegistrationList(const wchar_t* listPath, SelfRegistrationStep step)
{
    // The entries initialize COM each; doing it once around the walk as well keeps the
    // thread's apartment for the whole list instead of making one per library.
    bool com = BeginEntryCall();
    for (int n = 0;; ++n) {
        wchar_t key[16];  // "FILE", a sign and at most ten digits
        wsprintfW(key, L"FILE%d", n);
        // Read into more room than a library path takes, so that a value too long to load is
        // seen as such: it is refused with what was read in its notice, never loaded cut
        // (its first MAX_PATH - 1 characters would name another file).
        wchar_t value[kPathAreaChars];  // always terminated by the call
        DWORD length = GetPrivateProfileStringW(L"REGISTERED", key, kErrorText, value, kPathAreaChars, listPath);
        if (TextsEqual(value, kErrorText))  // the lookup's default, or a value of that text
            break;
        SelfRegister(value, length < MAX_PATH, step);
    }
    EndEntryCall(com);
}

// A list path too long to convert names no file the profile API could open: nothing is read.
// No path at all is handed on as it is (the profile API then reads Win.ini).
static void WalkAnsiRegistrationList(const char* listPath, SelfRegistrationStep step)
{
    if (listPath == NULL) {
        WalkRegistrationList(NULL, step);
        return;
    }
    wchar_t wideListPath[kPathAreaChars];
    if (WidenText(wideListPath, kPathAreaChars, listPath))
        WalkRegistrationList(wideListPath, step);
}

int __cdecl RegisterAll(const char* listPath)
{
    WalkAnsiRegistrationList(listPath, SelfRegistrationStep::Register);
    return 0;
}

int __cdecl RegisterAllW(const wchar_t* listPath)
{
    WalkRegistrationList(listPath, SelfRegistrationStep::Register);
    return 0;
}

int __cdecl UnRegisterAll(const char* listPath)
{
    WalkAnsiRegistrationList(listPath, SelfRegistrationStep::Unregister);
    return 0;
}

int __cdecl UnRegisterAllW(const wchar_t* listPath)
{
    WalkRegistrationList(listPath, SelfRegistrationStep::Unregister);
    return 0;
}
