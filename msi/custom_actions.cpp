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
    EndInstallerSession(&session);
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

// One line in the installer's log: `action`, `before`, the path (cut when the line is long)
// and `after`.
static void LogPathLine(const InstallerSession* session, const wchar_t* action, const wchar_t* before,
                        const wchar_t* path, const wchar_t* after)
{
    const wchar_t* const headParts[] = {action, before};
    wchar_t head[kLineChars];
    JoinParts(head, headParts, ARRAYSIZE(headParts));
    wchar_t line[kLineChars];
    ComposeNotice(line, kLineChars, head, path, after);
    LogToInstaller(session, line);
}

// A registration's status as the installer's log names it: an HRESULT, the one an entry
// returned or HRESULT_FROM_WIN32 of a Win32 status (SelfRegister says why this is exact).
static unsigned long AsHresult(DWORD status)
{
    return static_cast<unsigned long>(HRESULT_FROM_WIN32(status));
}

// What an install or an uninstall does after the list could not be walked.
static const wchar_t* ListEnding(bool registering)
{
    return registering ? L"Nothing was registered; the install fails." : L"Nothing was unregistered; the uninstall goes on.";
}

// Why a list's name was refused, in the words of its line.
static const wchar_t* ListRefusal(DWORD refusal)
{
    if (refusal == ERROR_FILENAME_EXCED_RANGE)
        return L"its path is too long for the profile functions, which take 259 characters";
    if (refusal == ERROR_BAD_FILE_TYPE)
        return L"it is no file on a disk";
    return refusal == ERROR_BAD_PATHNAME ? L"it names a device" : L"it is refused";
}

// The line for a list that was not walked, or that names no library; `action`'s result
// follows from it (see WalkList).
static void LogListNotWalked(const InstallerSession* session, const Action& action, const wchar_t* list,
                             const ListWalk& walk)
{
    bool registering = action.step == SelfRegistrationStep::Register;
    wchar_t tail[kLineChars];
    if (walk.list == ListState::Refused || walk.list == ListState::Missing) {
        const wchar_t* why = walk.list == ListState::Missing
                                 ? (walk.refusal == ERROR_FILE_NOT_FOUND || walk.refusal == ERROR_PATH_NOT_FOUND
                                        ? L"it was not found"
                                        : L"it could not be opened")
                                 : ListRefusal(walk.refusal);
        // Each part is a fixed text or a number: the tail fits.
        wsprintfW(tail, L"\" was not read: %s (error %lu). %s", why, walk.refusal, ListEnding(registering));
        LogPathLine(session, action.name, L": the registration list \"", list, tail);
    } else if (walk.list == ListState::NotAList) {
        wsprintfW(tail, L"\" is not a registration list: it has no section [REGISTERED]. %s", ListEnding(registering));
        LogPathLine(session, action.name, L": \"", list, tail);
    } else {
        LogPathLine(session, action.name, L": the registration list \"", list,
                    registering ? L"\" names no library (no FILE0 in [REGISTERED]): there was nothing to register."
                                : L"\" names no library (no FILE0 in [REGISTERED]): there was nothing to unregister.");
    }
}

// What the undo of an install that failed did, one line for each library it unregistered
// again, and the counts for the closing line.
struct Undo {
    const InstallerSession* session;
    const wchar_t* action;
    int unregistered;
};

static void ReportUndone(void* context, const wchar_t* path, DWORD status)
{
    Undo* undo = static_cast<Undo*>(context);
    if (status == ERROR_SUCCESS) {
        ++undo->unregistered;
        LogPathLine(undo->session, undo->action, L": unregistered again: ", path, L"");
    } else {
        wchar_t tail[32];  // " (HRESULT 0x", eight digits and ")"
        wsprintfW(tail, L" (HRESULT 0x%08lX)", AsHresult(status));
        LogPathLine(undo->session, undo->action, L": not unregistered again: ", path, tail);
    }
}

// Only a full path for the list: a relative one would be read from whatever folder the server
// runs in. A relative entry of the list names a file in the list's own folder, so a package
// names the libraries where it installed them, wherever that is.
// An install fails when a library did not register, so that the installer rolls back rather
// than report success for a broken install, and leaves nothing registered whatever rollback
// the package has: the walk ends at that library, and those registered before it are
// unregistered again, the last first. It fails too when the list is missing or is no list (an
// INSTALLDIR gone wrong must not install unregistered); a list that names no library registers
// nothing and succeeds. An uninstall (or a rollback) must not be blocked by a library that is
// already gone, nor by a list that is: every library is tried, each failure is logged and the
// action succeeds. Every outcome has its line.
static DWORD WalkList(const InstallerSession* session, const Action& action, const wchar_t* data)
{
    if (!IsAbsolutePath(data))
        return ERROR_INVALID_DATA;
    bool registering = action.step == SelfRegistrationStep::Register;
    ListRules rules = {true, registering};
    ListWalk walk = WalkRegistrationList(data, action.step, rules);
    if (walk.list != ListState::Read || walk.entries == 0) {
        LogListNotWalked(session, action, data, walk);
        return registering && walk.list != ListState::Read ? ERROR_INSTALL_FAILURE : ERROR_SUCCESS;
    }
    const wchar_t* done = registering ? L"registered" : L"unregistered";
    wchar_t line[kLineChars];  // each part is a fixed text or a number: it fits
    if (walk.failed == 0) {
        wsprintfW(line, L"%s: every library of the list %s: %d of %d.", action.name, done, walk.entries,
                  walk.entries);
        LogToInstaller(session, line);
        return ERROR_SUCCESS;
    }
    if (!registering) {
        wsprintfW(line,
                  L"%s: not every library of the list unregistered; the uninstall goes on (HRESULT 0x%08lX from "
                  L"FILE%d; %d of %d unregistered).",
                  action.name, AsHresult(walk.first), walk.firstKey, walk.entries - walk.failed,
                  walk.entries);
        LogToInstaller(session, line);
        return ERROR_SUCCESS;
    }
    // The walk ended at the one that failed: every entry before it registered.
    const int before = walk.entries - 1;
    Undo undo = {session, action.name, 0};
    UnregisterFirstEntries(data, before, rules, ReportUndone, &undo);
    wsprintfW(line,
              L"%s: not every library of the list registered; the install fails (HRESULT 0x%08lX from FILE%d). "
              L"Unregistered again: %d of the %d registered before it.",
              action.name, AsHresult(walk.first), walk.firstKey, undo.unregistered, before);
    LogToInstaller(session, line);
    return ERROR_INSTALL_FAILURE;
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
