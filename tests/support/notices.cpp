/*
 * Builds the notices that tests expect and renders each as text for the screen or the log. A
 * builder such as Registered gives an ExpectedNotice; ShownA, Shown or Logged then turns it into
 * the form to compare. Describe does the same for a notice read from the screen, so its layout and
 * ShownA's must change together. String-table texts come from the DLL itself, which
 * StringTableMessage loads through LumaroModule if need be.
 */
#include "notices.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "lumaro_dll.h"
#include "text_forms.h"

std::string ShownA(const ExpectedNotice& notice)
{
    return Ansi(notice.caption) + " | " + notice.icon + " | OK | " + Ansi(notice.text);
}

std::string ShownTextA(const ExpectedNotice& notice)
{
    return Ansi(notice.text);
}

std::wstring Shown(const ExpectedNotice& notice)
{
    return notice.caption + L" | " + notice.text;
}

// The log keeps a notice on one line of three fields.
static std::string LoggedField(const std::wstring& field)
{
    std::wstring line;
    for (size_t i = 0; i < field.size(); ++i) {
        // The CR of a CRLF is passed over and its LF becomes the blank, so the pair gives one
        // blank, not two: "a", CRLF, "b", tab, "c" becomes "a b c".
        if (field[i] == L'\r' && i + 1 < field.size() && field[i + 1] == L'\n')
            ++i;
        wchar_t unit = field[i];
        line += unit == L'\r' || unit == L'\n' || unit == L'\t' ? L' ' : unit;
    }
    return Utf8(line);
}

LoggedNotice Logged(const ExpectedNotice& notice)
{
    return {LoggedField(notice.caption), LoggedField(notice.text), ""};
}

std::vector<LoggedNotice> Logged(const std::vector<ExpectedNotice>& notices)
{
    std::vector<LoggedNotice> logged;
    for (const ExpectedNotice& notice : notices)
        logged.push_back(Logged(notice));
    return logged;
}

LoggedNotice LoggedFailure(const ExpectedNotice& notice, unsigned long status)
{
    LoggedNotice logged = Logged(notice);
    // The status is added after the breaks were replaced, so a text ending in a line feed has two
    // blanks before "(error 2)".
    logged.text += " (error " + std::to_string(status) + ")";
    return logged;
}

std::vector<LoggedNotice> LoggedFailures(const std::vector<ExpectedNotice>& notices, unsigned long status)
{
    std::vector<LoggedNotice> logged;
    for (const ExpectedNotice& notice : notices)
        logged.push_back(LoggedFailure(notice, status));
    return logged;
}

std::string Describe(const Notice& notice)
{
    // The list must be exactly one OK; OK with Cancel reads as "other buttons" and cannot equal a
    // ShownA text.
    std::string buttons = notice.buttons == std::vector<int>{IDOK} ? "OK" : "other buttons";
    return notice.caption + " | " + notice.icon + " | " + buttons + " | " + notice.text;
}

ExpectedNotice Registered(const std::wstring& path)
{
    return {L"Lumaro Pro", "information", path + L" Successfully Registered!\n"};
}

ExpectedNotice RegistrationFailed(const std::wstring& path)
{
    return {L"Error!", "warning", path + L" Did Not Successfully Register\n"};
}

ExpectedNotice Trace(const std::wstring& text)
{
    return {L"Error", "none", text};
}

ExpectedNotice BrowserNotInstalled()
{
    return {L"WARNING", "warning",
            L"The Lumaro Pro install was unable to install browser integration.  Some Lumaro Pro features may not "
            L"function properly!."};
}

ExpectedNotice SslNotFound(const std::wstring& path)
{
    return {L"Error!", "warning", L"SSL Service Did Not Successfully Register\n(Couldn't find " + path + L")"};
}

ExpectedNotice SslRegistrationFailed()
{
    return {L"Error", "warning", L"SSL Service Did Not Successfully Register."};
}

ExpectedNotice StringTableMessage(int id)
{
    const wchar_t* text = nullptr;
    // With a buffer size of 0, LoadStringW stores a pointer to the resource itself, which need not
    // end in a null, so the returned length bounds the copy. An id that is not in the table gives
    // length 0 and an empty text.
    int length = LoadStringW(LumaroModule(), id, reinterpret_cast<wchar_t*>(&text), 0);
    return {L"Error", "none", std::wstring(text != nullptr ? text : L"", length > 0 ? length : 0)};
}

std::vector<ExpectedNotice> StringTableMessages(const std::vector<int>& ids)
{
    std::vector<ExpectedNotice> messages;
    for (int id : ids)
        messages.push_back(StringTableMessage(id));
    return messages;
}

std::vector<ExpectedNotice> SetupNotices(const std::string& installFolder)
{
    return {Registered(Wide(installFolder + "\\LumaroViewer.dll")),
            Registered(Wide(installFolder + "\\LumaroFilter.dll")),
            Trace(L"Found"),
            Trace(L"before getproc"),
            Trace(L"before call proc"),
            Trace(L"before free lib")};
}

void ExpectMessages(const std::vector<Notice>& notices, const std::vector<int>& ids)
{
    std::vector<std::string> shown, expected;
    for (const Notice& notice : notices)
        shown.push_back(Describe(notice));
    for (const ExpectedNotice& message : StringTableMessages(ids))
        expected.push_back(ShownA(message));
    // Whole lists are compared, so an extra, absent or reordered notice fails, and empty `ids`
    // demand that nothing was shown.
    EXPECT_EQ(shown, expected);
}

void ExpectMessages(const UiDriver& ui, const std::vector<int>& ids)
{
    ExpectMessages(ui.notices, ids);
}

std::string RegistrationFailedNotice(const std::string& path)
{
    return ShownA(RegistrationFailed(Wide(path)));
}

std::string RegisteredNotice(const std::string& path)
{
    return ShownA(Registered(Wide(path)));
}

std::string TraceNotice(const std::string& text)
{
    return ShownA(Trace(Wide(text)));
}

std::string SslNotFoundNotice(const std::string& path)
{
    return ShownA(SslNotFound(Wide(path)));
}

// These two are built before main from literals, without loading the DLL. Another file's
// namespace-scope initializer must not read them, since the order between files is not fixed.
const std::string kBrowserNotInstalledNotice = ShownA(BrowserNotInstalled());
const std::string kSslRegistrationFailedNotice = ShownA(SslRegistrationFailed());
