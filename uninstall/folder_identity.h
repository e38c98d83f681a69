// What a folder is, rather than how its path is spelled: a link above it, a second drive name
// (subst) or a share that maps to a local folder all lead to the same volume and file id.
#pragma once
#include <windows.h>

struct FolderIdentity {
    DWORD volume;  // volume serial number
    DWORD indexHigh;
    DWORD indexLow;
};

bool SameIdentity(const FolderIdentity& first, const FolderIdentity& second);

// Room for a real location (see RealLocationOf).
const int kRealLocationChars = MAX_PATH * 2;

// Opens `path` (absolute, any spelling Windows resolves) as any caller of that path lands on
// it, following every link, only to read what it is (FILE_READ_ATTRIBUTES).
// INVALID_HANDLE_VALUE when it cannot be opened.
HANDLE OpenToIdentify(const wchar_t* path);

// The identity of the open file or folder `handle`. False when it cannot be read or the file
// system gives no file id.
bool IdentityOf(HANDLE handle, FolderIdentity* identity);

// The file id alone (the volume's file index): a first comparison, to be confirmed by the
// whole identity where two ids agree. Wine: it reads the id far faster than the volume's
// serial; Windows reads both alike, and the answer is the same on both (no test tells them
// apart: the refused-folder tests judge through it). False when it cannot be read or is zero.
bool FileIndexOf(HANDLE handle, ULONGLONG* index);

// Writes into `real` (kRealLocationChars) where the folder of `handle` really lies, in the form
// of ResolvePathSteps; false, and `real` empty, where the platform cannot say.
bool RealLocationOf(HANDLE handle, wchar_t* real);

// Opens `path` as OpenToIdentify does and reads its identity. False when it cannot be opened
// or has no file id.
bool ReadIdentity(const wchar_t* path, FolderIdentity* identity);

// Opens `path` as OpenToIdentify does and reads its file id (FileIndexOf); with `real`
// (kRealLocationChars), also where it really lies, or the empty text where the platform cannot
// say. False when it cannot be opened or has no file id.
bool ReadFileIndex(const wchar_t* path, ULONGLONG* index, wchar_t* real = NULL);
