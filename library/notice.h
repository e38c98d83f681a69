// Every notice the library shows goes through here: a modal message box with no owner,
// waiting for the user. Keeping one door lets a caller decide how notices reach the user.
#pragma once
#include <windows.h>

// Shows `text` with `caption` (NULL: the platform's default caption) and the MB_ flags
// `type`; returns the message box's result.
int ShowNotice(const wchar_t* text, const wchar_t* caption, UINT type);

// The same for texts in the ANSI code page, converted before they are shown. A text too
// long for the conversion area is shown cut, never written past it.
int ShowNoticeA(const char* text, const char* caption, UINT type);
