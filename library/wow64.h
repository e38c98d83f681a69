// Which Windows this process runs on, for the steps that differ on a 64-bit one.
#pragma once

// True in a 32-bit process on a 64-bit Windows: there System32 opens SysWOW64, the native
// System32 is reached only as "Sysnative", and a 64-bit library cannot be loaded.
bool RunsUnderWow64();

// True on a 64-bit Windows, for a process of either architecture.
inline bool OnWindows64()
{
    return sizeof(void*) == 8 || RunsUnderWow64();
}
