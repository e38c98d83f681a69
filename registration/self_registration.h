// One library's registration, shared by Register, UnRegister, their wide twins and the
// registration list walk.
#pragma once

enum class SelfRegistrationStep { Register, Unregister };

// Loads the library, calls its DllRegisterServer or DllUnregisterServer, releases it and
// shows the notice: a failure, or a success of registering. 1 when the entry succeeded. A
// library of the other architecture is handed to the system's regsvr32 of its own, and its
// exit code 0 counts as the entry's success. A file that is no DLL is never loaded.
// `pathIsWhole` false: the path is only the beginning of one too long to convert; it is
// shown in the failure notice but never loaded.
int SelfRegister(const wchar_t* libraryPath, bool pathIsWhole, SelfRegistrationStep step);
