// One library's registration, shared by Register, UnRegister, their wide twins and the
// registration list walk.
#pragma once
#include <windows.h>

#include "registration/registration_step.h"

// Loads the library, calls its DllRegisterServer or DllUnregisterServer, releases it and
// shows the notice: a failure, or a success of registering. A library of the other
// architecture is handed to the system's regsvr32 of its own. A path that is no plain file
// path (IsFilePathText), one too long for the loader, or a file that is no DLL on a disk is
// never loaded. `refused` other than ERROR_SUCCESS: the caller refused the path already (its
// beginning of one too long to read or convert, ERROR_FILENAME_EXCED_RANGE; a list entry that
// leaves the list's folder, ERROR_BAD_PATHNAME); it is shown in the failure notice, its log line
// names that status, and it is never loaded.
// Returns ERROR_SUCCESS when the entry succeeded (every success code counts: S_FALSE and other
// positive values too); otherwise a Win32 status of why it could not run, or the failing
// HRESULT of an entry that ran, kept as it was returned (a failure code of the other
// architecture's tool stands as E_FAIL). A failing HRESULT has its top bit set, so it never
// meets a Win32 code, and HRESULT_FROM_WIN32 gives it back unchanged: that is how a caller
// that must name an HRESULT (an installer's log) names any of these. The failure notice's log
// line names it as the stage it stopped at says it.
DWORD SelfRegister(const wchar_t* libraryPath, DWORD refused, SelfRegistrationStep step);
