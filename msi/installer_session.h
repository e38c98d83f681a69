// The installer session a custom action runs in. The few msi.dll functions the entry points
// need are found in the process that calls them (the installer's custom-action server has
// msi.dll loaded), never imported: every other export, and every other host, stays without it.
#pragma once
#include <windows.h>
// Types and constants only: a call to a function declared there would import msi.dll.
#include <msiquery.h>

#include "library/notice.h"

typedef UINT(WINAPI* MsiGetPropertyWFunction)(MSIHANDLE, LPCWSTR, LPWSTR, LPDWORD);
typedef int(WINAPI* MsiProcessMessageFunction)(MSIHANDLE, INSTALLMESSAGE, MSIHANDLE);
typedef MSIHANDLE(WINAPI* MsiCreateRecordFunction)(UINT);
typedef UINT(WINAPI* MsiRecordSetStringWFunction)(MSIHANDLE, UINT, LPCWSTR);
typedef UINT(WINAPI* MsiCloseHandleFunction)(MSIHANDLE);

// One action's session: its handle and msi.dll's functions. The action holds it for as long
// as it runs; several actions may run at once, each on its own thread with its own session.
struct InstallerSession {
    MSIHANDLE handle;
    MsiGetPropertyWFunction getProperty;
    MsiProcessMessageFunction processMessage;
    MsiCreateRecordFunction createRecord;
    MsiRecordSetStringWFunction setString;
    MsiCloseHandleFunction closeHandle;
    // What the thread had before this session began, put back when it ends: the session and
    // route of an action that this one runs inside, or none.
    void* outerSession;
    NoticeRoute outerRoute;
};

// Finds msi.dll's functions for the session `handle` and routes every notice of the calling
// thread to it until EndInstallerSession: warnings for failures, information for the rest, no
// window of ours. Notices of other threads go where they went. ERROR_SUCCESS; otherwise, with
// nothing routed: ERROR_INVALID_HANDLE for no handle, ERROR_MOD_NOT_FOUND when msi.dll is not
// loaded here (not called by an installer), ERROR_PROC_NOT_FOUND when it lacks a function,
// ERROR_NOT_ENOUGH_MEMORY when the thread's slot for the session could not be had.
// EndInstallerSession gives the thread back the route and session it had when `session` began
// (those of an action it runs inside, or none).
DWORD BeginInstallerSession(MSIHANDLE handle, InstallerSession* session);
void EndInstallerSession(const InstallerSession* session);

// Reads CustomActionData, all that a deferred action sees of the installer's properties.
// ERROR_SUCCESS; ERROR_NO_DATA when it is not set or empty; ERROR_MORE_DATA when it is longer
// than the area (never used cut; `area` is then empty); another status of the installer's
// when it could not be read.
DWORD ReadActionData(const InstallerSession* session, wchar_t* area, DWORD areaChars);

// Writes `text` to the installer's log as information, shown by no UI level.
void LogToInstaller(const InstallerSession* session, const wchar_t* text);
