// Why the refused set refused a data folder, in words for the log line: the refusing row's
// reason and how the folder stands to it. It judges nothing itself (JudgeRefusedFolder does).
#pragma once
#include <windows.h>

#include "uninstall/refused_set.h"

// Writes into `why` (`chars`) the words for `refusal`, a refusal JudgeRefusedFolder gave:
// "it is the Windows folder", "it lies inside the Windows folder, refused with all it holds",
// "it holds another user's profile", or, when nothing could be judged, the reason alone.
void DescribeRefusal(Refusal refusal, wchar_t* why, int chars);
