// The SSL service library secagent.dll: its cdecl registration entry records its three
// arguments and returns the chosen value (1, success, unless told otherwise).
#include <stdio.h>

#include "fake_record.h"

extern "C" int __cdecl DLLRegisterSSL(const char* settingsPath, const char* programDirectory, int reserved)
{
    char event[1400];
    snprintf(event, sizeof event, "DLLRegisterSSL(%s, %s, %d)", settingsPath, programDirectory, reserved);
    RecordEvent(event);
    return ChosenResult(1);
}
