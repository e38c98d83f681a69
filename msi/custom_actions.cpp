// Entry points for Windows Installer custom actions: UINT __stdcall taking the session
// handle, as the installer calls a DLL action. The cdecl exports must never be named in a
// CustomAction table: the handle would be read as their argument (UninstRemoveData(1) removes
// the whole data folder). Each entry point reads CustomActionData, refuses what is missing or
// malformed before doing anything, then runs its export's road with notices routed to the
// installer; like those exports it goes on past failed steps and reports success.
#include "library/exports.h"
#include "library/notice_text.h"
#include "library/path.h"
#include "library/text.h"
#include "msi/installer_session.h"

// A refusal names the action and quotes its data, cut when long.
static const int kRefusalChars = 512;

// The road an entry point runs with its data; false when the data is refused, nothing done.
typedef bool (*ActionRoad)(const wchar_t* data);

// One line in the installer's log saying why the action failed: "<action>: CustomActionData
// <what is wrong>; it must be <expected>. Nothing was done." The data is quoted, cut when long.
static void LogRefusal(const wchar_t* action, const wchar_t* wrong, const wchar_t* data, const wchar_t* expected)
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
    LogToInstaller(line);
}

static UINT RunAction(MSIHANDLE handle, const wchar_t* action, const wchar_t* expected, ActionRoad road)
{
    if (!BeginInstallerSession(handle))
        return ERROR_INSTALL_FAILURE;  // not an installer's call: nothing can even be logged
    wchar_t data[kPathAreaChars];  // a path, or the choices number
    UINT result = ERROR_INSTALL_FAILURE;
    switch (ReadActionData(data, kPathAreaChars)) {
    case ActionDataStatus::Missing:
        LogRefusal(action, L"is missing", NULL, expected);
        break;
    case ActionDataStatus::TooLong:
        LogRefusal(action, L"is too long", NULL, expected);
        break;
    case ActionDataStatus::Read:
        if (road(data))
            result = ERROR_SUCCESS;
        else
            LogRefusal(action, L"is refused", data, expected);
        break;
    }
    EndInstallerSession();
    return result;
}

static bool RemoveData(const wchar_t* data)
{
    int choices = 0;
    // Decimal digits only; UninstRemoveData checks the range ("0" to "7") itself, before it
    // reads or removes anything.
    return ParseDecimal(data, &choices) && UninstRemoveData(choices) == 0;
}

// Only a full path: a relative one would be read from whatever folder the server runs in.
static bool RegisterList(const wchar_t* data)
{
    if (!IsAbsolutePath(data))
        return false;
    RegisterAllW(data);
    return true;
}

static bool UnregisterList(const wchar_t* data)
{
    if (!IsAbsolutePath(data))
        return false;
    UnRegisterAllW(data);
    return true;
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
