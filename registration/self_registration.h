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
// Returns the entry's status as the library returned it (every success code counts: S_FALSE
// and other positive values too), or HRESULT_FROM_WIN32 of why it could not run; the failure
// notice's log line names it.
HRESULT SelfRegister(const wchar_t* libraryPath, DWORD refused, SelfRegistrationStep step);
