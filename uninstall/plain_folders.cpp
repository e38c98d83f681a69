#include "uninstall/plain_folders.h"

#include "library/path.h"
#include "library/text.h"
#include "uninstall/folder_identity.h"

// A drive's state, found once: `kUnread` until its root was opened.
enum DriveState : BYTE { kUnread, kPlainDrive, kOtherDrive };

// The deepest folders found plain of late (every step above one is plain too), and each drive's
// state. The refused folders lie in a few trees (the profile, Public, ProgramData, Program
// Files), visited in turn: a few of them held spare most steps a second reading.
const int kPlainFolders = 8;
struct PlainFolder {
    wchar_t text[kRealLocationChars];
    int length;  // 0: none
};
static struct {
    PlainFolder folders[kPlainFolders];
    int next;  // the one written next when a new tree is read
    BYTE drives[26];
} thePlain;

void StartPlainFolders()
{
    for (PlainFolder& folder : thePlain.folders)
        folder.length = 0;
    thePlain.next = 0;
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

// Where the first step of `normal` that it does not share with `plain` starts: past the
// separator after the shared steps, at its end when it shares all of them, or past its root (3)
// when it shares none.
static int SharedSteps(const wchar_t* normal, const PlainFolder& plain)
{
    if (plain.length < 3 || !SameNameText(normal, plain.text, 3))
        return 3;
    int shared = 3;
    for (int at = 3;; ++at) {
        wchar_t mine = normal[at], theirs = plain.text[at];  // both end in a zero
        if ((mine == 0 || mine == L'\\') && (theirs == 0 || theirs == L'\\'))
            shared = mine == 0 ? at : at + 1;
        if (mine == 0 || theirs == 0 || !SameNameText(normal + at, plain.text + at, 1))
            return shared;
    }
}

// The held folder that shares most steps with `normal`, and where the first step it does not
// share starts.
static PlainFolder* NearestPlain(const wchar_t* normal, int* shared)
{
    PlainFolder* nearest = NULL;
    *shared = 3;
    for (PlainFolder& folder : thePlain.folders) {
        int steps = SharedSteps(normal, folder);
        if (steps > *shared) {
            *shared = steps;
            nearest = &folder;
        }
    }
    // A folder that only shares some of its steps is kept: the new one goes into the next.
    if (nearest == NULL || *shared < nearest->length) {
        nearest = &thePlain.folders[thePlain.next];
        thePlain.next = (thePlain.next + 1) % kPlainFolders;
    }
    return nearest;
}

Plainness ReadPlainness(const wchar_t* normal)
{
    int drive = DriveOf(normal);
    if (drive < 0 || !IsPlainDrive(normal, drive))
        return Plainness::Other;
    wchar_t step[kRealLocationChars];
    wchar_t longForm[kRealLocationChars + 8];
    if (!CopyText(step, kRealLocationChars, normal))
        return Plainness::Other;
    int start;
    PlainFolder* plain = NearestPlain(normal, &start);
    PathSteps steps = PathStepsFrom(normal, start);
    while (NextPathStep(&steps)) {
        int end = steps.at + steps.chars;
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
        CopyText(plain->text, kRealLocationChars, step);
        plain->length = end;
        step[end] = normal[end];
    }
    return Plainness::Plain;
}
