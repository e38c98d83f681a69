// Text handed to the installer in a record is formatted before it is shown or logged: "[x]"
// is read as a property reference and "{...}" as a group, so a path such as "C:\p\[q].dll"
// would lose "[q]". Escaping keeps every character as it was written.
#pragma once

// Copies `text` into `area` (`areaChars` units) with each of [ ] { } written as "[\x]". A text
// that does not fit is cut between whole characters (never inside an escape or a surrogate
// pair) and false is returned; `area` is always terminated.
bool EscapeForRecord(wchar_t* area, int areaChars, const wchar_t* text);
