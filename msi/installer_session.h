// The installer session a custom action runs in. The few msi.dll functions the entry points
// need are found in the process that calls them (the installer's custom-action server has
// msi.dll loaded), never imported: every other export, and every other host, stays without it.
#pragma once
#include <windows.h>
// Types and constants only: a call to a function declared there would import msi.dll.
#include <msiquery.h>

// Finds msi.dll's functions and routes every notice to the installer `session` until
// EndInstallerSession: warnings for failures, information for the rest, no window of ours.
// False, with nothing changed, when msi.dll is not loaded here (not called by an installer).
// One action at a time: the session is library-wide.
bool BeginInstallerSession(MSIHANDLE session);
void EndInstallerSession();

enum class ActionDataStatus {
    Read,
    Missing,  // not set, or set to the empty text
    TooLong,  // longer than the area: never used cut
};

// Reads CustomActionData, all that a deferred action sees of the installer's properties.
ActionDataStatus ReadActionData(wchar_t* area, DWORD areaChars);

// Writes `text` to the installer's log as information, shown by no UI level.
void LogToInstaller(const wchar_t* text);
