// What every fake companion library shares. Each appends what happens to it to the record
// file the test names in LUMARO_FAKE_RECORD, one line "<own file name> <event>", and its
// entries return the number the test wrote next to it, in "<own name>.result".
#pragma once
#include <windows.h>

// The copy's own module, set by the shared DllMain.
extern HMODULE fakeModule;

// Appends "<own file name> <event>" to the record, when the test asked for one.
void RecordEvent(const char* event);

// The number in "<own name>.result" next to the copy (decimal or 0x hexadecimal, taken as
// 32 bits), or `fallback` when there is no such file.
int ChosenResult(int fallback);
