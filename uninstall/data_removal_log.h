// The notice log's line for each step of a removal or a preview: which step, which folder, and
// what went (or would go) with the numbers, what stayed with its first entry and status, why a
// value was refused, or that there was nothing to do. Written in every mode that has a log;
// nothing is shown.
#pragma once
#include <windows.h>

#include "uninstall/delete_walk.h"

// Room for a refusal's reason.
const int kRefusalChars = MAX_PATH + 96;

// The step refused before anything was touched: "<step>: refused <place>: <why> (error N)"
// ("would refuse" for a preview).
void LogStepRefused(bool preview, const wchar_t* step, const wchar_t* place, const wchar_t* why, DWORD status);

// A step with nothing to do: "<step>: nothing to do, <place><what>" (" is not there").
void LogNothingToDo(bool preview, const wchar_t* step, const wchar_t* place, const wchar_t* what);

// A step the walk ran, from its tally: "<step>: removed 6 files and 3 folders (2048 bytes) from
// <place>", or "<step>: 2 entries left in <place>, the first <path> (error 32); removed ...".
// A preview says "would remove", and after it what would stay: "; 1 entry would stay in ...".
void LogStepTally(bool preview, const wchar_t* step, const wchar_t* place, const StepTally& tally,
                  const wchar_t* firstLeft);
