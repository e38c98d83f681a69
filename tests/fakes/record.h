// What every fake companion library shares. Each appends what happens to it to the record
// file the test names in LUMARO_FAKE_RECORD, one line "<own file name> <event>" (the name in
// UTF-8), as the kit's samples log (samples/companion_log.h, whose code the fakes share), and
// its entries return the number the test wrote next to it, in "<own name>.result".
// The fakes link without the C runtime, as the library under test does: a load then costs a
// quarter of what it costs with the runtime's start-up under Wine, which the long-list test feels.
#pragma once
#include <windows.h>

#include "samples/companion_log.h"

// The number in "<own name>.result" next to the copy (decimal, possibly negative, or 0x
// hexadecimal; taken as 32 bits), or `fallback` when there is no such file.
int ChosenResult(int fallback);
