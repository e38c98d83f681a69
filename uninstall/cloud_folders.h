// A collector of the refused set: the caller's cloud folders, whose deletions reach the copy
// in the cloud. Each is refused itself (a product's data folder inside stays removable), with
// the folders above it as holders: the folders OneDrive records for the user, personal and
// every work account (the OneDrive, OneDriveConsumer and OneDriveCommercial environment values,
// the UserFolder of each account under HKCU\Software\Microsoft\OneDrive\Accounts), and the sync
// roots the shell registers for the caller's SID (HKLM's SyncRootManager, each root's
// UserSyncRoots). Missing keys are normal, and one that cannot be read adds nothing.
#pragma once
#include "uninstall/refused_set.h"

void AddCloudFolders(RefusedFolders* set);
