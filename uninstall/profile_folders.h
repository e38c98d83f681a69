// The profiles, for the refused set: every profile the system lists (HKLM's ProfileList) but
// the caller's own is refused with all it holds, so is the Default profile (the one new users
// are made from); the profiles' folder and Public are refused themselves (Public's shared
// folders hold data of all users).
#pragma once
#include "uninstall/refused_folders.h"

void AddProfileFolders(RefusedFolders* set);
