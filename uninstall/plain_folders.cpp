#include "uninstall/plain_folders.h"

#include "library/path.h"
#include "library/text.h"
#include "uninstall/folder_identity.h"

// A drive's state, found once: `kUnread` until its root was opened.
enum DriveState : BYTE { kUnread, kPlainDrive, kOtherDrive };

// The deepest folder found plain last (every step above it is plain too), and each drive's state.
static struct {
    wchar_t folder[kRealLocationChars];
    int length;
    BYTE drives[26];
} thePlain;

void StartPlainFolders()
{
    thePlain.length = 0;
    thePlain.folder[0] = 0;
    for (BYTE& drive : thePlain.drives)
        drive = kUnread;
}

static int DriveOf(const wchar_t* normal)
{
    wchar_t letter = normal[0] | 0x20;  // lower case
    if (letter < L'a' || letter > L'z' || normal[1] != L':' || normal[2] != L'\\')
        return -1;
    return letter - L'a';
}

// A drive is itself when its root, opened, says it lies at that root: a subst drive, a mapped
// share and a drive of a volume reached by another name say otherwise.
static bool IsPlainDrive(const wchar_t* normal, int drive)
{
    if (thePlain.drives[drive] == kUnread) {
        wchar_t root[4] = {normal[0], L':', L'\\', 0};
        wchar_t real[kRealLocationChars];
        HANDLE handle = OpenToIdentify(root);
        bool plain = false;
        if (handle != INVALID_HANDLE_VALUE) {
            plain = RealLocationOf(handle, real) && TextLength(real) == 3 && SameNameText(real, root, 3);
            CloseHandle(handle);
        }
        thePlain.drives[drive] = plain ? kPlainDrive : kOtherDrive;
    }
    return thePlain.drives[drive] == kPlainDrive;
}

// Where the reading of `normal` goes on: past the steps it shares with the folder found plain
// last, at the separator after them, or past its root (3) when it shares none.
static int SharedSteps(const wchar_t* normal)
{
    if (thePlain.length < 3 || !SameNameText(normal, thePlain.folder, 3))
        return 3;
    int shared = 3;
    for (int at = 3;; ++at) {
        wchar_t mine = normal[at];
        wchar_t plain = at < thePlain.length ? thePlain.folder[at] : 0;
        if ((mine == 0 || mine == L'\\') && (plain == 0 || plain == L'\\'))
            shared = at;
        if (mine == 0 || plain == 0 || !SameNameText(normal + at, thePlain.folder + at, 1))
            return shared;
    }
}

Plainness ReadPlainness(const wchar_t* normal)
{
    int drive = DriveOf(normal);
    if (drive < 0 || !IsPlainDrive(normal, drive))
        return Plainness::Other;
    int length = TextLength(normal);
    wchar_t step[kRealLocationChars];
    wchar_t longForm[kRealLocationChars + 8];
    if (!CopyText(step, kRealLocationChars, normal))
        return Plainness::Other;
    int at = SharedSteps(normal);
    while (at < length) {
        int end = at + 1;
        while (end < length && normal[end] != L'\\')
            ++end;
        step[end] = 0;
        if (!LongPathForm(step, longForm, kRealLocationChars + 8))
            return Plainness::Other;
        DWORD attributes = GetFileAttributesW(longForm);
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            DWORD error = GetLastError();
            return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? Plainness::Missing
                                                                                 : Plainness::Other;
        }
        if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
            return Plainness::Other;
        CopyText(thePlain.folder, kRealLocationChars, step);
        thePlain.length = end;
        step[end] = normal[end];
        at = end;
    }
    return Plainness::Plain;
}
