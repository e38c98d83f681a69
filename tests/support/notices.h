// The notices the library shows, as the tests expect them. Each is built once here and then
// taken in the form a test meets it: shown to an ANSI reader, shown to a wide one, or logged.
// A notice without a caption shows the platform's "Error"; every notice has only OK.
#pragma once
#include <string>
#include <vector>

#include "notice_log.h"
#include "ui_driver.h"

struct ExpectedNotice {
    std::wstring caption;
    std::string icon;  // as ReadNotice names it: "warning", "information" or "none"
    std::wstring text;
};

// The forms. Shown to an ANSI reader: "caption | icon | OK | text" in the ANSI code page, as
// Describe gives a notice read from the screen; its text alone. Shown to a wide reader:
// "caption | text" in UTF-16. Logged: caption and text in UTF-8, each line break (CRLF, CR or
// LF) and tab a blank.
std::string ShownA(const ExpectedNotice& notice);
std::string ShownTextA(const ExpectedNotice& notice);
std::wstring Shown(const ExpectedNotice& notice);
LoggedNotice Logged(const ExpectedNotice& notice);
std::vector<LoggedNotice> Logged(const std::vector<ExpectedNotice>& notices);
// A failed step's line, its Win32 status named after the text: "<text> (error 2)".
LoggedNotice LoggedFailure(const ExpectedNotice& notice, unsigned long status);
std::vector<LoggedNotice> LoggedFailures(const std::vector<ExpectedNotice>& notices, unsigned long status);

// A notice read from the screen, as ShownA gives the expected one.
std::string Describe(const Notice& notice);

// Register's and UnRegister's failure, Register's success.
ExpectedNotice Registered(const std::wstring& path);
ExpectedNotice RegistrationFailed(const std::wstring& path);

// InstallBrowserIntegration's trace of one step, and its warning when it could not install.
ExpectedNotice Trace(const std::wstring& text);
ExpectedNotice BrowserNotInstalled();

// StubRegisterSSL's notices: the library not found, and the entry reporting failure.
ExpectedNotice SslNotFound(const std::wstring& path);
ExpectedNotice SslRegistrationFailed();

// A message of the library's string table, shown with no caption and no icon.
ExpectedNotice StringTableMessage(int id);
std::vector<ExpectedNotice> StringTableMessages(const std::vector<int>& ids);

// What both example setups say, in order: a success notice per listed library in
// `installFolder`, then the browser integration's four trace notices.
std::vector<ExpectedNotice> SetupNotices(const std::string& installFolder);

// The notices shown were the string-table messages `ids`, in order, each as ShownA gives it.
void ExpectMessages(const std::vector<Notice>& notices, const std::vector<int>& ids);
void ExpectMessages(const UiDriver& ui, const std::vector<int>& ids);

// The registration tests' shorthand: the notices shown to an ANSI reader, for ANSI paths.
std::string RegistrationFailedNotice(const std::string& path);
std::string RegisteredNotice(const std::string& path);
std::string TraceNotice(const std::string& text);
std::string SslNotFoundNotice(const std::string& path);
extern const std::string kBrowserNotInstalledNotice;
extern const std::string kSslRegistrationFailedNotice;
