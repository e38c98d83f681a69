// What every sample companion library shares: it appends what happens to it (its load, each
// call, its release) to the file the environment variable LUMARO_SAMPLE_LOG names, one line
// "<own file name> <event>" (the name in UTF-8), and nothing when the variable is not set.
// The tests' fake companions log the same way to a file of their own: their build names
// another variable (LUMARO_LOG_VARIABLE).
#pragma once
#include <windows.h>

// Appends "<own file name> " and the pieces, then a line break, to the log, when one is named.
void RecordEvent(const char* const* pieces, int count);

inline void RecordEvent(const char* event)
{
    RecordEvent(&event, 1);
}

// The library's own path (a program's, in a program), cut to fit `size` characters.
void OwnPath(wchar_t* path, DWORD size);
