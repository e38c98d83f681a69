// Walking a registration list: an INI file whose section REGISTERED names one library per key,
// FILE0, FILE1, ... The walk ends at the first missing key.
#include "library/exports.h"
#include "library/text.h"

// The lookup's default; a value that is exactly this text ends the list too.
static const char kEndOfList[] = "Error!";

typedef int(__cdecl* LibraryStep)(const char* libraryPath);

// Each library is loaded, called and released by `step` before the next key is read.
static void WalkRegistrationList(const char* listPath, LibraryStep step)
{
    for (int n = 0;; ++n) {
        char key[16];  // "FILE", a sign and at most ten digits
        wsprintfA(key, "FILE%d", n);
        char value[MAX_PATH] = {0};
        // A longer value comes back cut to MAX_PATH - 1 bytes.
        GetPrivateProfileStringA("REGISTERED", key, kEndOfList, value, sizeof value, listPath);
        if (TextsEqual(value, kEndOfList))
            return;
        step(value);
    }
}

int __cdecl RegisterAll(const char* listPath)
{
    WalkRegistrationList(listPath, Register);
    return 0;
}

int __cdecl UnRegisterAll(const char* listPath)
{
    WalkRegistrationList(listPath, UnRegister);
    return 0;
}
