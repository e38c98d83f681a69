// The notices the library shows, as the tests expect them: "caption | icon | buttons | text",
// with the caption the platform gives a notice without one ("Error").
#pragma once
#include <string>

#include "ui_driver.h"

// Wine and Windows give a message box's text the control id 0xFFFF.
const int kMessageBoxTextId = 0xFFFF;

// The icon of the message box of this thread that is on screen (one at a time: they are
// modal): warning, information, none or other.
std::string IconOfMessageBox();

// A recorded notice as the tests compare it, with the icon read while it was shown.
std::string Describe(const Notice& notice, const std::string& icon);

// Register's and UnRegister's failure, Register's success.
std::string RegistrationFailedNotice(const std::string& path);
std::string RegisteredNotice(const std::string& path);

// InstallBrowserIntegration's trace of one step, and its warning when it could not install.
std::string TraceNotice(const std::string& text);
extern const std::string kBrowserNotInstalledNotice;

// StubRegisterSSL's notices: the library not found, and the entry reporting failure.
std::string SslNotFoundNotice(const std::string& path);
extern const std::string kSslRegistrationFailedNotice;
