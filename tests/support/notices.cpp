#include "notices.h"

#include <windows.h>

static BOOL CALLBACK FindMessageBox(HWND window, LPARAM found)
{
    if (GetDlgItem(window, kMessageBoxTextId) == NULL)
        return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

// The system's shared icons come back as the same handle from every LoadIcon, so the box's
// icon can be matched against them.
std::string IconOfMessageBox()
{
    HWND box = NULL;
    EnumThreadWindows(GetCurrentThreadId(), FindMessageBox, reinterpret_cast<LPARAM>(&box));
    if (box == NULL)
        return "no box";
    HICON shown = NULL;
    for (HWND child = GetWindow(box, GW_CHILD); child && !shown; child = GetWindow(child, GW_HWNDNEXT)) {
        LONG style = GetWindowLongA(child, GWL_STYLE);
        if ((style & WS_VISIBLE) && (style & SS_TYPEMASK) == SS_ICON)
            shown = reinterpret_cast<HICON>(SendMessageA(child, STM_GETICON, 0, 0));
    }
    if (shown == NULL)
        return "none";
    if (shown == LoadIconA(NULL, IDI_WARNING))
        return "warning";
    if (shown == LoadIconA(NULL, IDI_INFORMATION))
        return "information";
    return "other";
}

std::string Describe(const Notice& notice, const std::string& icon)
{
    std::string buttons = notice.buttons == std::vector<int>{IDOK} ? "OK" : "other buttons";
    return notice.caption + " | " + icon + " | " + buttons + " | " + notice.text;
}

std::string RegistrationFailedNotice(const std::string& path)
{
    return "Error! | warning | OK | " + path + " Did Not Successfully Register\n";
}

std::string RegisteredNotice(const std::string& path)
{
    return "Lumaro Pro | information | OK | " + path + " Successfully Registered!\n";
}

std::string TraceNotice(const std::string& text)
{
    return "Error | none | OK | " + text;
}

const std::string kBrowserNotInstalledNotice =
    "WARNING | warning | OK | The Lumaro Pro install was unable to install browser integration.  "
    "Some Lumaro Pro features may not function properly!.";

std::string SslNotFoundNotice(const std::string& path)
{
    return "Error! | warning | OK | SSL Service Did Not Successfully Register\n(Couldn't find " + path + ")";
}

const std::string kSslRegistrationFailedNotice = "Error | warning | OK | SSL Service Did Not Successfully Register.";
