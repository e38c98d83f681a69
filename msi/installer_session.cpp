#include "msi/installer_session.h"

#include "library/notice.h"
#include "library/system_function.h"
#include "library/thread_slot.h"
#include "msi/record_text.h"

// Notices are composed in areas of at most 512 units; escaping can make a text four times
// longer, and one cut at this size still says what happened.
static const int kRecordTextChars = 1024;

template <class Function>
static bool Find(HMODULE msi, const char* name, Function* function)
{
    *function = FindFunction<Function>(msi, name);
    return *function != NULL;
}

static void SendToInstaller(const InstallerSession* session, INSTALLMESSAGE kind, const wchar_t* text)
{
    wchar_t escaped[kRecordTextChars];
    EscapeForRecord(escaped, kRecordTextChars, text != NULL ? text : L"");
    MSIHANDLE record = session->createRecord(0);
    if (record == 0)
        return;
    // Field 0 is the message's template; with the text there it is logged as it reads.
    if (session->setString(record, 0, escaped) == ERROR_SUCCESS)
        session->processMessage(session->handle, kind, record);
    session->closeHandle(record);
}

// A notice of a failure goes as a warning, every other one as information. In a full-UI
// install the installer shows the warnings itself; with /qn they are only logged. The notice
// goes to the session of the thread that raised it.
static void RouteNoticeToInstaller(const wchar_t* text, const wchar_t* caption, UINT type, bool failure)
{
    (void)caption;
    (void)type;
    const InstallerSession* session = static_cast<const InstallerSession*>(installerSessionSlot.Get());
    if (session == NULL)
        return;  // routed only while the thread's session is set
    SendToInstaller(session,
                    failure ? static_cast<INSTALLMESSAGE>(INSTALLMESSAGE_WARNING | MB_OK | MB_ICONWARNING)
                            : INSTALLMESSAGE_INFO,
                    text);
}

DWORD BeginInstallerSession(MSIHANDLE handle, InstallerSession* session)
{
    if (handle == 0)
        return ERROR_INVALID_HANDLE;
    // Never loaded here: a host that is not an installer gets no msi.dll from us.
    HMODULE msi = GetModuleHandleW(L"msi.dll");
    if (msi == NULL)
        return ERROR_MOD_NOT_FOUND;
    if (!Find(msi, "MsiGetPropertyW", &session->getProperty) ||
        !Find(msi, "MsiProcessMessage", &session->processMessage) ||
        !Find(msi, "MsiCreateRecord", &session->createRecord) ||
        !Find(msi, "MsiRecordSetStringW", &session->setString) || !Find(msi, "MsiCloseHandle", &session->closeHandle))
        return ERROR_PROC_NOT_FOUND;
    session->handle = handle;
    // An action may run inside another one's on the same thread (a library that the outer
    // action registers runs an installer action of its own): the outer one's route and session
    // are put back when this one ends.
    session->outerSession = installerSessionSlot.Get();
    session->outerRoute = CurrentNoticeRoute();
    DWORD status = installerSessionSlot.Set(session);
    if (status != ERROR_SUCCESS)
        return status;
    status = RouteNotices(RouteNoticeToInstaller);
    if (status != ERROR_SUCCESS)
        installerSessionSlot.Set(session->outerSession);
    return status;
}

void EndInstallerSession(const InstallerSession* session)
{
    // Setting the thread's slots cannot fail where BeginInstallerSession set them.
    RouteNotices(session->outerRoute);
    installerSessionSlot.Set(session->outerSession);
}

DWORD ReadActionData(const InstallerSession* session, wchar_t* area, DWORD areaChars)
{
    DWORD chars = areaChars;
    area[0] = 0;
    UINT status = session->getProperty(session->handle, L"CustomActionData", area, &chars);
    if (status == ERROR_MORE_DATA)
        area[0] = 0;
    else if (status == ERROR_SUCCESS && area[0] == 0)
        status = ERROR_NO_DATA;
    return status;
}

void LogToInstaller(const InstallerSession* session, const wchar_t* text)
{
    SendToInstaller(session, INSTALLMESSAGE_INFO, text);
}
