// Walking a registration list: an INI file whose section REGISTERED names one library per key,
// FILE0, FILE1, ... The public exports RegisterAll and UnRegisterAll (and their wide twins)
// stand on this walk, and so do the installer's custom actions.
#pragma once
#include <windows.h>

#include "registration/registration_step.h"

// Registers or unregisters, in key order, every library the list at `listPath` names, each as
// Register or UnRegister does it (loaded, called and released before the next key is read,
// with its notice), and goes on past every failure. The walk ends at the first missing key or
// at a value "Error!". NULL reads Win.ini, as the profile functions do.
//
// `entriesRelativeToList` false: an entry is taken as written, a relative one from the current
// folder and the loader's search (the public exports' lists). True: a relative entry
// ("a.dll", "bin\a.dll") names a file in the list's own folder; an entry relative to a drive's
// current folder or to the current drive ("C:a.dll", "\a.dll"), or whose ".." steps climb out
// of the list's folder ("..\a.dll"), is refused with the failure notice, and the list must
// then be named by its full path (ERROR_BAD_PATHNAME otherwise, nothing read). This is for
// callers whose current folder nobody chose (an installer's custom-action server).
//
// S_OK when every entry registered (an empty or missing list too); otherwise the status of the
// first entry that did not, as its failure notice logs it (an HRESULT the library returned, or
// HRESULT_FROM_WIN32 of why it could not run), or HRESULT_FROM_WIN32 of why the list itself was
// refused before anything was read: ERROR_FILENAME_EXCED_RANGE for a name the profile functions
// cannot take whole, ERROR_BAD_PATHNAME for a device path or device name, ERROR_BAD_FILE_TYPE
// for a list that is no file on a disk.
HRESULT WalkRegistrationList(const wchar_t* listPath, SelfRegistrationStep step, bool entriesRelativeToList);
