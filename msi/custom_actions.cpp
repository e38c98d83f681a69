// Entry points for Windows Installer custom actions: UINT __stdcall taking the session
// handle, as the installer calls a DLL action. The cdecl exports must never be named in a
// CustomAction table: the handle would be read as their argument (UninstRemoveData(1) removes
// the whole data folder). Each entry point reads CustomActionData, refuses what is missing or
// malformed before doing anything, then does its work through the wings' own functions, with
// the thread's notices routed to the installer.
#include "library/exports.h"
#include "library/notice_text.h"
#include "library/path.h"
#include "library/text.h"
#include "msi/installer_session.h"
#include "registration/registration_list.h"
#include "uninstall/data_removal.h"

// A refusal names the action and quotes its data, cut when long.
static const int kRefusalChars = 512;

// The work an entry point does with its data. ERROR_SUCCESS; ERROR_INVALID_DATA when the data
// is refused, with nothing done; another status when the work ran and failed (its notices
// and the log say why).
typedef DWORD (*ActionWork)(const InstallerSession* session, const wchar_t* action, const wchar_t* data);

// One line in the installer's log saying why the action failed: "<action>: CustomActionData
// <what is wrong>; it must be <expected>. Nothing was done." The data is quoted, cut when long.
static void LogRefusal(const InstallerSession* session, const wchar_t* action, const wchar_t* wrong,
                       const wchar_t* data, const wchar_t* expected)
{
    wchar_t head[kRefusalChars];
    CopyText(head, kRefusalChars, action);
    AppendText(head, kRefusalChars, L": CustomActionData ");
    AppendText(head, kRefusalChars, data != NULL ? L"\"" : wrong);
    wchar_t tail[kRefusalChars];
    CopyText(tail, kRefusalChars, data != NULL ? L"\" " : L"");
    AppendText(tail, kRefusalChars, data != NULL ? wrong : L"");
    AppendText(tail, kRefusalChars, L"; it must be ");
    AppendText(tail, kRefusalChars, expected);
    AppendText(tail, kRefusalChars, L". Nothing was done.");
    wchar_t line[kRefusalChars];
    ComposeNotice(line, kRefusalChars, head, data != NULL ? data : L"", tail);
    LogToInstaller(session, line);
}

static UINT RunAction(MSIHANDLE handle, const wchar_t* action, const wchar_t* expected, ActionWork work)
{
    // The session lives in this frame; the thread's notices reach it through its slot.
    InstallerSession session;
    if (BeginInstallerSession(handle, &session) != ERROR_SUCCESS)
        return ERROR_INSTALL_FAILURE;  // not an installer's call: nothing can even be logged
    wchar_t data[kPathAreaChars];  // a path, or the choices number
    DWORD status = ReadActionData(&session, data, kPathAreaChars);
    if (status == ERROR_NO_DATA) {
        LogRefusal(&session, action, L"is missing", NULL, expected);
    } else if (status == ERROR_MORE_DATA) {
        LogRefusal(&session, action, L"is too long", NULL, expected);
    } else if (status != ERROR_SUCCESS) {
        LogRefusal(&session, action, L"could not be read", NULL, expected);
    } else {
        status = work(&session, action, data);
        if (status == ERROR_INVALID_DATA)
            LogRefusal(&session, action, L"is refused", data, expected);
    }
    EndInstallerSession();
    return status == ERROR_SUCCESS ? ERROR_SUCCESS : ERROR_INSTALL_FAILURE;
}

// The choices number, read by the uninstall wing's own rule; every failed step shows its
// notice and the next one runs, as the uninstaller's removal does.
static DWORD RemoveData(const InstallerSession*, const wchar_t*, const wchar_t* data)
{
    int number = 0;
    UninstallChoices choices;
    // Decimal digits only; the range is checked before anything is read or removed.
    if (!ParseDecimal(data, &number) || !ChoicesFromNumber(number, &choices))
        return ERROR_INVALID_DATA;
    RemoveChosenData(&choices);
    return ERROR_SUCCESS;
}

// One line in the installer's log after a walk in which a library failed: each failed one has
// its own warning before it; this names the first one's status.
static void LogWalkFailure(const InstallerSession* session, const wchar_t* action, const wchar_t* outcome,
                           HRESULT status)
{
    wchar_t digits[16];  // eight hex digits and ")."
    wsprintfW(digits, L"%08lX).", static_cast<unsigned long>(status));
    const int kLineChars = 160;  // the action's name and the outcome are this file's own short texts
    wchar_t line[kLineChars];
    CopyText(line, kLineChars, action);
    AppendText(line, kLineChars, L": not every library of the list ");
    AppendText(line, kLineChars, outcome);
    AppendText(line, kLineChars, L" (HRESULT 0x");
    AppendText(line, kLineChars, digits);
    LogToInstaller(session, line);
}

// Only a full path for the list: a relative one would be read from whatever folder the server
// runs in. A relative entry of the list names a file in the list's own folder, so a package
// names the libraries where it installed them, wherever that is.
static HRESULT WalkList(const wchar_t* data, SelfRegistrationStep step)
{
    return WalkRegistrationList(data, step, true);
}

// Every library is tried; the install fails when one did not register, so that the installer
// rolls back rather than report success for a broken install.
static DWORD RegisterList(const InstallerSession* session, const wchar_t* action, const wchar_t* data)
{
    if (!IsAbsolutePath(data))
        return ERROR_INVALID_DATA;
    HRESULT status = WalkList(data, SelfRegistrationStep::Register);
    if (SUCCEEDED(status))
        return ERROR_SUCCESS;
    LogWalkFailure(session, action, L"registered; the install fails", status);
    return ERROR_INSTALL_FAILURE;
}

// An uninstall (or a rollback) must not be blocked by a library that is already gone: every
// library is tried, a failure is logged and the action succeeds.
static DWORD UnregisterList(const InstallerSession* session, const wchar_t* action, const wchar_t* data)
{
    if (!IsAbsolutePath(data))
        return ERROR_INVALID_DATA;
    HRESULT status = WalkList(data, SelfRegistrationStep::Unregister);
    if (FAILED(status))
        LogWalkFailure(session, action, L"unregistered; the uninstall goes on", status);
    return ERROR_SUCCESS;
}

static const wchar_t kChoicesExpected[] = L"the number 0 to 7 of the data to remove";
static const wchar_t kListExpected[] = L"the full path of the registration list";

extern "C" UINT __stdcall RemoveDataAction(MSIHANDLE handle)
{
    return RunAction(handle, L"RemoveDataAction", kChoicesExpected, RemoveData);
}

extern "C" UINT __stdcall RegisterAllAction(MSIHANDLE handle)
{
    return RunAction(handle, L"RegisterAllAction", kListExpected, RegisterList);
}

extern "C" UINT __stdcall UnRegisterAllAction(MSIHANDLE handle)
{
    return RunAction(handle, L"UnRegisterAllAction", kListExpected, UnregisterList);
}
