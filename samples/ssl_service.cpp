// secagent.dll, the SSL service library: its cdecl registration entry logs its three
// arguments and returns 1, success.
#include "companion_log.h"

extern "C" int __cdecl DLLRegisterSSL(const char* settingsPath, const char* programDirectory, int reserved)
{
    const char* pieces[] = {"DLLRegisterSSL(", settingsPath, ", ", programDirectory, ", ",
                            reserved == 0 ? "0" : "not 0", ")"};
    RecordEvent(pieces, sizeof pieces / sizeof pieces[0]);
    return 1;
}
