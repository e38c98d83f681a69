// A collector of the refused set: the profiles. The profiles' folder and Public are collected,
// refused themselves (Public's shared folders hold data of all users); the Default profile, the
// one new users are made from, is collected with all it holds. Every profile the system lists
// (HKLM's ProfileList) but the caller's own is refused with all it holds: the list is read at
// judgement time, entry by entry, so that 3 profiles or 30,000 are judged alike, with no table.
#pragma once
#include "uninstall/refused_set.h"

void AddProfileFolders(RefusedFolders* set);

// The folders `judged` (`count` of them) against every profile of the list, in one pass: each
// profile through the one path rule, judged as a folder refused with all it holds and as the
// folders above it; `refusals[i]` is the first refusal of `judged[i]`. A list that cannot be
// read to its end refuses every folder; a missing list refuses nothing (the known folders still
// stand). The pass ends early once the first folder is refused: `*whole` is then false, and the
// others' refusals may miss what the rest of the list would have given.
void JudgeListedProfiles(const RefusedFolders* set, JudgedFolder* const judged[], Refusal refusals[], int count,
                         bool* whole);
