// Registration of a library of the other architecture, which no process of this one can load:
// the system's regsvr32 of that architecture registers it in its own process, as regsvr32
// itself hands such a library on.
#pragma once

#include "registration/self_registration.h"

// Longest a registration tool may take before it is ended and the registration failed.
const unsigned kRegistrationToolWaitMs = 60 * 1000;

// Runs regsvr32 of the other architecture silently on the library's full path, and waits for
// it. 1 when it ended within the wait with exit code 0.
int RunRegistrationTool(const wchar_t* libraryPath, SelfRegistrationStep step);
