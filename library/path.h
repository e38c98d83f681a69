// Path tests shared by the subsystems. Pure text functions: no system calls.
#pragma once

// True for "X:\..." and "\\server\...": a path the loader and the shell take as it is,
// never resolved against the current drive or folder.
bool IsAbsolutePath(const char* path);
bool IsAbsolutePath(const wchar_t* path);
