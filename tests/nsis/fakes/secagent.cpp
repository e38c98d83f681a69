// The SSL service library secagent.dll: records the arguments of its registration entry,
// "settings file|program folder|flag", and reports success.
#include <stdio.h>

#include "call_log.h"

extern "C" __declspec(dllexport) int __cdecl DLLRegisterSSL(const char* settingsFile, const char* programFolder, int flag)
{
    char line[1200];
    snprintf(line, sizeof line, "DLLRegisterSSL %s|%s|%d", settingsFile, programFolder, flag);
    RecordCall(line);
    return 1;
}
