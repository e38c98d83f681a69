#include "msi/installer_session.h"

#include "library/notice.h"
#include "library/system_function.h"
#include "msi/record_text.h"

typedef UINT(WINAPI* MsiGetPropertyWFunction)(MSIHANDLE, LPCWSTR, LPWSTR, LPDWORD);
typedef int(WINAPI* MsiProcessMessageFunction)(MSIHANDLE, INSTALLMESSAGE, MSIHANDLE);
typedef MSIHANDLE(WINAPI* MsiCreateRecordFunction)(UINT);
typedef UINT(WINAPI* MsiRecordSetStringWFunction)(MSIHANDLE, UINT, LPCWSTR);
typedef UINT(WINAPI* MsiCloseHandleFunction)(MSIHANDLE);

static struct {
    MSIHANDLE handle;
    MsiGetPropertyWFunction getProperty;
    MsiProcessMessageFunction processMessage;
    MsiCreateRecordFunction createRecord;
    MsiRecordSetStringWFunction setString;
    MsiCloseHandleFunction closeHandle;
} session;

// Notices are composed in areas of at most 512 units; escaping can make a text four times
// longer, and one cut at this size still says what happened.
static const int kRecordTextChars = 1024;

template <class Function>
static bool Find(HMODULE msi, const char* name, Function* function)
{
    *function = FindFunction<Function>(msi, name);
    return *function != NULL;
}

static void SendToInstaller(INSTALLMESSAGE kind, const wchar_t* text)
{
    wchar_t escaped[kRecordTextChars];
    EscapeForRecord(escaped, kRecordTextChars, text != NULL ? text : L"");
    MSIHANDLE record = session.createRecord(0);
    if (record == 0)
        return;
    // Field 0 is the message's template; with the text there it is logged as it reads.
    if (session.setString(record, 0, escaped) == ERROR_SUCCESS)
        session.processMessage(session.handle, kind, record);
    session.closeHandle(record);
}

// A success notice carries the information icon; every other one reports a failure. In a
// full-UI install the installer shows the warnings itself; with /qn they are only logged.
static void RouteNoticeToInstaller(const wchar_t* text, const wchar_t* caption, UINT type)
{
    (void)caption;
    bool success = (type & MB_ICONMASK) == MB_ICONINFORMATION;
    SendToInstaller(success ? INSTALLMESSAGE_INFO
                            : static_cast<INSTALLMESSAGE>(INSTALLMESSAGE_WARNING | MB_OK | MB_ICONWARNING),
                    text);
}

bool BeginInstallerSession(MSIHANDLE handle)
{
    // Never loaded here: a host that is not an installer gets no msi.dll from us.
    HMODULE msi = GetModuleHandleW(L"msi.dll");
    if (msi == NULL || handle == 0)
        return false;
    if (!Find(msi, "MsiGetPropertyW", &session.getProperty) || !Find(msi, "MsiProcessMessage", &session.processMessage) ||
        !Find(msi, "MsiCreateRecord", &session.createRecord) || !Find(msi, "MsiRecordSetStringW", &session.setString) ||
        !Find(msi, "MsiCloseHandle", &session.closeHandle))
        return false;
    session.handle = handle;
    RouteNotices(RouteNoticeToInstaller);
    return true;
}

void EndInstallerSession()
{
    RouteNotices(NULL);
    session.handle = 0;
}

ActionDataStatus ReadActionData(wchar_t* area, DWORD areaChars)
{
    DWORD chars = areaChars;
    area[0] = 0;
    UINT status = session.getProperty(session.handle, L"CustomActionData", area, &chars);
    if (status == ERROR_MORE_DATA) {
        area[0] = 0;
        return ActionDataStatus::TooLong;
    }
    if (status != ERROR_SUCCESS || area[0] == 0)
        return ActionDataStatus::Missing;
    return ActionDataStatus::Read;
}

void LogToInstaller(const wchar_t* text)
{
    SendToInstaller(INSTALLMESSAGE_INFO, text);
}
