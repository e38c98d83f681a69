// Registration of a library of the other architecture, which no process of this one can load:
// the system's regsvr32 of that architecture registers it in its own process, as regsvr32
// itself hands such a library on.
#pragma once
#include <windows.h>

#include "registration/registration_step.h"

// Longest a registration tool may take before it is ended and the registration failed.
const DWORD kRegistrationToolWaitMs = 60 * 1000;

// Runs regsvr32 of the other architecture silently on the library's full path and waits for
// it, at most `waitMs` (the exports give kRegistrationToolWaitMs). Each call composes its own
// command line: calls on several threads at once never see each other's. S_OK when the tool
// ended within the wait with exit code 0; E_FAIL when it reported a failure, with its exit
// code in `exitCode` (regsvr32's own: 3 the load failed, 4 no entry, 5 the entry failed);
// HRESULT_FROM_WIN32 of ERROR_TIMEOUT when it was ended after the wait, or of why it could not
// be started. `exitCode` is 0 unless the tool ran to its end.
HRESULT RunRegistrationTool(const wchar_t* libraryPath, SelfRegistrationStep step, DWORD waitMs, DWORD* exitCode);
