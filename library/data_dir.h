// Where the product keeps its data: the value DataDir under Software\Kestrane\Lumaro, in the
// current user's hive and in the machine's. Product configuration, used by the uninstall road
// and the SSL hook alike: it returns a status and shows nothing; each caller tells the user
// what it needs to.
#pragma once
#include <windows.h>

// Reads DataDir of `hive` into `area` (MAX_PATH characters): at most MAX_PATH - 1 characters,
// stored with or without a terminating zero, the text ending where the registry says the data
// ends. A value stored as text (REG_SZ, REG_EXPAND_SZ taken literally, REG_MULTI_SZ holding
// one text) is read as wide text; the bytes of any other type are taken as ANSI text in the
// system's code page. ERROR_SUCCESS, or the registry's status for a key or value that cannot be read
// (ERROR_FILE_NOT_FOUND when the key or the value is missing, ERROR_MORE_DATA when too long,
// ERROR_INVALID_DATA when malformed: anything but zeros after a zero, or half a character);
// `area` then holds the empty text.
DWORD ReadDataDir(HKEY hive, wchar_t* area);

// The same for callers that pass the path on as ANSI text (MAX_PATH bytes).
// ERROR_NO_UNICODE_TRANSLATION when the value does not convert exactly to the ANSI code page
// (or does not fit once converted): such a path cannot be handed on as it is.
DWORD ReadDataDirA(HKEY hive, char* area);
