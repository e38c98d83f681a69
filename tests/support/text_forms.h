// A text in each form the tests meet it: UTF-16 (the wide exports, the message boxes' wide
// texts), UTF-8 (the fakes' record, the notice log, lumaro-call's arguments) and the ANSI code
// page (the ANSI exports, the scratch folders' paths).
#pragma once
#include <string>

std::string Utf8(const std::wstring& text);
std::wstring FromUtf8(const std::string& utf8);

std::wstring Wide(const std::string& ansi);
std::string Ansi(const std::wstring& text);
