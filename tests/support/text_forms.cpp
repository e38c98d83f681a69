/*
 * Converts text between UTF-16 and a code page; the four public functions only choose UTF-8 or the
 * ANSI code page for the two helpers.
 */
#include "text_forms.h"

#include <windows.h>

// Sized by asking first: the tests' texts run past any fixed area (paths beyond MAX_PATH).
static std::string FromWide(UINT codePage, const std::wstring& text)
{
    // With the length passed instead of -1, no terminating zero is counted or written; an empty
    // text gives 0 and so an empty result.
    int bytes = WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), NULL, 0, NULL, NULL);
    std::string result(bytes, '\0');
    WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), &result[0], bytes, NULL, NULL);
    return result;
}

static std::wstring ToWide(UINT codePage, const std::string& text)
{
    int units = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), NULL, 0);
    std::wstring result(units, L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), &result[0], units);
    return result;
}

std::string Utf8(const std::wstring& text)
{
    return FromWide(CP_UTF8, text);
}

std::wstring FromUtf8(const std::string& utf8)
{
    return ToWide(CP_UTF8, utf8);
}

std::wstring Wide(const std::string& ansi)
{
    return ToWide(CP_ACP, ansi);
}

std::string Ansi(const std::wstring& text)
{
    // Characters the code page lacks are replaced, so Wide(Ansi(text)) can differ from text.
    return FromWide(CP_ACP, text);
}
