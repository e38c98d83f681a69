// The SSL service library secagent.dll: its cdecl registration entry records its three
// arguments and returns the chosen value (1, success, unless told otherwise).
#include "record.h"

extern "C" int __cdecl DLLRegisterSSL(const char* settingsPath, const char* programDirectory, int reserved)
{
    const char* pieces[] = {"DLLRegisterSSL(", settingsPath, ", ", programDirectory, ", ",
                            reserved == 0 ? "0" : "not 0", ")"};
    RecordEvent(pieces, sizeof pieces / sizeof pieces[0]);
    return ChosenResult(1);
}
