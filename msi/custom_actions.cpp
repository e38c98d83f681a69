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

struct Action;

// The work an entry point does with its data. ERROR_SUCCESS; ERROR_INVALID_DATA when the data
// is refused, with nothing done; another status when the work ran and failed (its notices
// and the log say why).
typedef DWORD (*ActionWork)(const InstallerSession* session, const Action& action, const wchar_t* data);

// One entry point: its name as the log gives it, what its CustomActionData must be, and its
// work; the list walks also say which entry of each library they call.
struct Action {
    const wchar_t* name;
    const wchar_t* expected;
    ActionWork work;
    SelfRegistrationStep step;  // read by the list walks only
};

// Writes `parts` one after the other into `line` (kLineChars characters): a part that does
// not fit is left out, never cut.
static const int kLineChars = 512;

static void JoinParts(wchar_t* line, const wchar_t* const* parts, int count)
{
    line[0] = 0;
    for (int i = 0; i < count; ++i)
        AppendText(line, kLineChars, parts[i]);
}

// One line in the installer's log saying why the action failed: "<action>: CustomActionData
// <what is wrong>; it must be <expected>. Nothing was done." The data, when given, is quoted
// before what is wrong with it, and it alone is cut when the line is long.
static void LogRefusal(const InstallerSession* session, const wchar_t* action, const wchar_t* wrong,
                       const wchar_t* data, const wchar_t* expected)
{
    bool quoted = data != NULL;
    const wchar_t* const headParts[] = {action, L": CustomActionData ", quoted ? L"\"" : L""};
    const wchar_t* const tailParts[] = {quoted ? L"\" " : L"", wrong, L"; it must be ", expected,
                                        L". Nothing was done."};
    wchar_t head[kLineChars];
    JoinParts(head, headParts, ARRAYSIZE(headParts));
    wchar_t tail[kLineChars];
    JoinParts(tail, tailParts, ARRAYSIZE(tailParts));
    wchar_t line[kLineChars];
    ComposeNotice(line, kLineChars, head, quoted ? data : L"", tail);
    LogToInstaller(session, line);
}

// What is wrong with CustomActionData that ReadActionData could not give.
static const wchar_t* UnreadData(DWORD status)
{
    if (status == ERROR_NO_DATA)
        return L"is missing";
    return status == ERROR_MORE_DATA ? L"is too long" : L"could not be read";
}

static UINT RunAction(MSIHANDLE handle, const Action& action)
{
    // The session lives in this frame; the thread's notices reach it through its slot.
    InstallerSession session;
    if (BeginInstallerSession(handle, &session) != ERROR_SUCCESS)
        return ERROR_INSTALL_FAILURE;  // not an installer's call: nothing can even be logged
    wchar_t data[kPathAreaChars];  // a path, or the choices number
    DWORD status = ReadActionData(&session, data, kPathAreaChars);
    if (status != ERROR_SUCCESS) {
        LogRefusal(&session, action.name, UnreadData(status), NULL, action.expected);
    } else {
        status = action.work(&session, action, data);
        if (status == ERROR_INVALID_DATA)
            LogRefusal(&session, action.name, L"is refused", data, action.expected);
    }
    EndInstallerSession();
    return status == ERROR_SUCCESS ? ERROR_SUCCESS : ERROR_INSTALL_FAILURE;
}

// The choices number, read by the uninstall wing's own rule; every failed step shows its
// notice and the next one runs, as the uninstaller's removal does. The uninstall succeeds
// whatever data was left behind; the installer's log gets the count of steps that failed.
static DWORD RemoveData(const InstallerSession* session, const Action& action, const wchar_t* data)
{
    int number = 0;
    UninstallChoices choices;
    // Decimal digits only; the range is checked before anything is read or removed.
    if (!ParseDecimal(data, &number) || !ChoicesFromNumber(number, &choices))
        return ERROR_INVALID_DATA;
    int failed = RemoveChosenData(&choices);
    wchar_t line[kLineChars];  // the action's name and at most 110 characters
    wsprintfW(line, L"%s: %d of the chosen steps failed or were refused; the uninstall goes on.", action.name, failed);
    LogToInstaller(session, line);
    return ERROR_SUCCESS;
}

// One line in the installer's log after a walk in which a library failed: each failed one has
// its own warning before it; this names the first one's status.
static void LogWalkFailure(const InstallerSession* session, const wchar_t* action, const wchar_t* outcome,
                           HRESULT status)
{
    wchar_t digits[16];  // eight hex digits and ")."
    wsprintfW(digits, L"%08lX).", static_cast<unsigned long>(status));
    const wchar_t* const parts[] = {action, L": not every library of the list ", outcome, L" (HRESULT 0x", digits};
    wchar_t line[kLineChars];
    JoinParts(line, parts, ARRAYSIZE(parts));
    LogToInstaller(session, line);
}

// Only a full path for the list: a relative one would be read from whatever folder the server
// runs in. A relative entry of the list names a file in the list's own folder, so a package
// names the libraries where it installed them, wherever that is. Every library is tried. The
// install fails when one did not register, so that the installer rolls back rather than
// report success for a broken install; an uninstall (or a rollback) must not be blocked by a
// library that is already gone: a failure to unregister is logged and the action succeeds.
static DWORD WalkList(const InstallerSession* session, const Action& action, const wchar_t* data)
{
    if (!IsAbsolutePath(data))
        return ERROR_INVALID_DATA;
    HRESULT status = WalkRegistrationList(data, action.step, true);
    if (SUCCEEDED(status))
        return ERROR_SUCCESS;
    bool registering = action.step == SelfRegistrationStep::Register;
    LogWalkFailure(session, action.name,
                   registering ? L"registered; the install fails" : L"unregistered; the uninstall goes on", status);
    return registering ? ERROR_INSTALL_FAILURE : ERROR_SUCCESS;
}

static const wchar_t kListExpected[] = L"the full path of the registration list";

// The entry points' rows; the removal's step is never read.
static const Action kRemoveData = {L"RemoveDataAction", L"the number 0 to 7 of the data to remove", RemoveData,
                                   SelfRegistrationStep::Register};
static const Action kRegisterList = {L"RegisterAllAction", kListExpected, WalkList, SelfRegistrationStep::Register};
static const Action kUnregisterList = {L"UnRegisterAllAction", kListExpected, WalkList,
                                       SelfRegistrationStep::Unregister};

extern "C" UINT __stdcall RemoveDataAction(MSIHANDLE handle)
{
    return RunAction(handle, kRemoveData);
}

extern "C" UINT __stdcall RegisterAllAction(MSIHANDLE handle)
{
    return RunAction(handle, kRegisterList);
}

extern "C" UINT __stdcall UnRegisterAllAction(MSIHANDLE handle)
{
    return RunAction(handle, kUnregisterList);
}
