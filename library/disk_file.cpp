/*
 * Turns a caller's path into an open disk-file handle in two calls: the first fills and judges the
 * buffer, the second opens it without judging the text again.
 */
#include "library/disk_file.h"

#include "library/path.h"
#include "library/text.h"

DWORD TakeFilePath(const wchar_t* path, wchar_t* own, int ownChars)
{
    if (!CopyText(own, ownChars, path))
        return ERROR_FILENAME_EXCED_RANGE;
    return IsFilePathText(own) ? ERROR_SUCCESS : ERROR_BAD_PATHNAME;
}

DWORD OpenDiskFile(const wchar_t* own, DiskFileUse use, HANDLE* file)
{
    *file = CreateFileW(own, use.access, use.share, NULL, use.disposition, FILE_ATTRIBUTE_NORMAL, NULL);
    if (*file == INVALID_HANDLE_VALUE)
        return GetLastError();
    // FILE_TYPE_UNKNOWN, which GetFileType also returns when it fails, is refused here like a
    // pipe.
    if (GetFileType(*file) == FILE_TYPE_DISK)
        return ERROR_SUCCESS;
    CloseHandle(*file);
    *file = INVALID_HANDLE_VALUE;
    return ERROR_BAD_FILE_TYPE;
}
