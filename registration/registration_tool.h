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
// command line: calls on several threads at once never see each other's. ERROR_SUCCESS when
// the tool ran to its end within the wait, with its exit code in `exitCode` (0 it registered;
// regsvr32's own otherwise: 3 the load failed, 4 no entry, 5 the entry failed);
// ERROR_TIMEOUT when it was ended after the wait; ERROR_FILENAME_EXCED_RANGE when its command
// line cannot hold the library's full path, ERROR_BAD_PATHNAME when that path cannot stand in
// quotes; otherwise why it could not be started. `exitCode` is 0 unless the tool ran to its end.
DWORD RunRegistrationTool(const wchar_t* libraryPath, SelfRegistrationStep step, DWORD waitMs, DWORD* exitCode);
