// Taking a path a caller hands in and opening it as a file on a disk: the one intake that the
// registration list, the companion libraries and the notice log stand on. The caller's text
// is copied once and judged by the one rule (IsFilePathText); only the copy is opened, and
// what opens must be a file on a disk before a byte of it is read or written (a share can
// serve a pipe, whose read waits on its other end for ever).
#pragma once
#include <windows.h>

// What a file is opened for: CreateFileW's access, sharing and disposition.
struct DiskFileUse {
    DWORD access;
    DWORD share;
    DWORD disposition;
};

// Copies `path` into `own` (`ownChars` characters), the only text the system is given from
// then on, and judges the copy. ERROR_SUCCESS; ERROR_FILENAME_EXCED_RANGE when it does not
// fit; ERROR_BAD_PATHNAME when it is no plain file path (IsFilePathText: empty, a device path
// in any spelling, a device name).
DWORD TakeFilePath(const wchar_t* path, wchar_t* own, int ownChars);

// Opens `own`, a path TakeFilePath took, for `use`. ERROR_SUCCESS with `*file` open for the
// caller to close; otherwise `*file` is INVALID_HANDLE_VALUE and the status says why: the
// open's own error, or ERROR_BAD_FILE_TYPE for what opened but is no file on a disk (a pipe,
// a console), closed again unread.
DWORD OpenDiskFile(const wchar_t* own, DiskFileUse use, HANDLE* file);
