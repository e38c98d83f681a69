// The folders the uninstall road never removes, empties or enters, for this user and every
// other one, in every view: the top of the refused folders. The set and its judgement stand at
// the bottom (uninstall/refused_set.h), the collectors above it, each in its own file
// (known_folders, profile_folders, cloud_folders, volume_root_folders); the two calls here
// call them in turn, and nothing below calls back up.
#pragma once
#include <windows.h>

#include "uninstall/refused_set.h"

// Fills `set` anew: once per removal, once the data folder was opened, under the removal lock.
// A second removal that runs inside the first (a second OK while a notice of the first is
// open) collects the same set again into the same instance.
void CollectRefusedFolders(RefusedFolders* set);

// The one instance, for the removal that holds the removal lock.
RefusedFolders* TheRefusedFolders();

// Why the folder open as `folder` (reached through the text `spelledPath`) must not be
// removed, emptied or entered: the reason of the row that refused it and how the folder stands
// to that row; a Refusal whose reason is NULL when it may be. Judged by the spelling (any case,
// "." and "..", trailing dots and blanks, device prefixes, short names, "/"), by what the handle
// is (its real location read from the handle and, where a folder of the set or a profile is
// held by its identity, its own identity and those of that location's ancestors, opened only
// to read them), against the collected set, the folders
// Windows keeps at every volume's root and every profile of the list, read now. `folder` needs
// FILE_READ_ATTRIBUTES; NULL or INVALID_HANDLE_VALUE when the folder does not exist: the
// folders above it as spelled are then opened instead, and the set's folders held by their
// texts are opened for their ids (ReadRowIdentities). Under the removal lock.
Refusal JudgeRefusedFolder(RefusedFolders* set, const wchar_t* spelledPath, HANDLE folder);

// True when JudgeRefusedFolder refuses the folder.
bool IsRefusedFolder(RefusedFolders* set, const wchar_t* spelledPath, HANDLE folder);
