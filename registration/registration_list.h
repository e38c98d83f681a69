// Walking a registration list: an INI file whose section REGISTERED names one library per key,
// FILE0, FILE1, ... The public exports RegisterAll and UnRegisterAll (and their wide twins)
// stand on this walk, and so do the installer's custom actions.
#pragma once
#include <windows.h>

#include "registration/registration_step.h"

// How a walk takes the list's entries.
struct ListRules {
    // False: an entry is taken as written, a relative one from the current folder and the
    // loader's search (the public exports' lists). True: a relative entry ("a.dll",
    // "bin\a.dll") names a file in the list's own folder; an entry relative to a drive's
    // current folder or to the current drive ("C:a.dll", "\a.dll"), or whose ".." steps climb
    // out of the list's folder ("..\a.dll"), is refused with the failure notice, and the list
    // must then be named by its full path (ERROR_BAD_PATHNAME otherwise, nothing read). This
    // is for callers whose current folder nobody chose (an installer's custom-action server).
    bool entriesRelativeToList;
    // True: the walk ends at the first entry that fails, so that every entry before it is one
    // that succeeded (an install that undoes them). False: it goes on past every failure.
    bool stopAtFailure;
};

// What became of the list itself.
enum class ListState {
    Read,      // read and walked; it may name no library at all
    Refused,   // not read: its name was refused (`refusal` says why)
    Missing,   // a full path naming no file, or one that does not open (`refusal`: the open's status)
    NotAList,  // a file named by its full path with no section REGISTERED
};

// What a walk did.
struct ListWalk {
    ListState list;
    // Refused: ERROR_FILENAME_EXCED_RANGE for a name the profile functions cannot take whole,
    // ERROR_BAD_PATHNAME for a device path or device name (or a relative list where entries
    // are relative to it), ERROR_BAD_FILE_TYPE for a list that is no file on a disk. Missing:
    // the open's status. ERROR_SUCCESS otherwise.
    DWORD refusal;
    int entries;   // entries handed on in key order, each with its notice
    int failed;    // of them, those that did not register or unregister (refused ones too)
    DWORD first;   // the first failed one's status, as SelfRegister gives it; ERROR_SUCCESS when none
    int firstKey;  // its key's number (FILE<n>), -1 when none failed
};

// Registers or unregisters, in key order, every library the list at `listPath` names, each as
// Register or UnRegister does it (loaded, called and released before the next key is read,
// with its notice), by `rules`. The walk ends at the first missing key or at a value
// "Error!". NULL reads Win.ini, as the profile functions do. Missing and NotAList are told
// apart only for a list named from a root whose walk found no entry; any other list that
// names no library is Read with no entries.
ListWalk WalkRegistrationList(const wchar_t* listPath, SelfRegistrationStep step, ListRules rules);

// Told of each library UnregisterFirstEntries handed on: its path as the notices show it
// and the status of its unregistration as SelfRegister gives it (its failure notice has been
// shown).
typedef void (*ListEntryReport)(void* context, const wchar_t* path, DWORD status);

// Unregisters the first `count` entries of the list, the last of them first, each taken by
// `rules` as the walk took it and unregistered as UnRegister does it; `report` is told of each.
// For an install that undoes what its walk registered before an entry failed.
void UnregisterFirstEntries(const wchar_t* listPath, int count, ListRules rules, ListEntryReport report,
                            void* context);
