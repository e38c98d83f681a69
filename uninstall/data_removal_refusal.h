// Why the refused set refused a data folder, in words for the log line: the row of the set the
// folder meets. Read from the set as collected for the judgement; it judges nothing itself (the
// judgement is IsRefusedFolder's alone).
#pragma once
#include <windows.h>

#include "uninstall/refused_folders.h"

// Writes into `why` (`chars`) the row of `set` that the folder `spelledPath` (open as `folder`,
// or INVALID_HANDLE_VALUE) meets, found first by its file id, then by its spelling and its real
// location: "it is C:\Windows, refused with all it holds", "it lies inside C:\Windows, ...",
// "it holds C:\Users\Public, refused itself". A folder refused by a rule that no row holds (a
// volume's own folder, a folder above it found refused by its identity, a set that did not fit)
// gets a text saying so.
void DescribeRefusedFolder(const RefusedFolders* set, const wchar_t* spelledPath, HANDLE folder, wchar_t* why,
                           int chars);
