// What the removal figures share: whether a folder went, and one timed removal of a data folder
// named in the user hive.
#pragma once

#include <string>

// True when `path` names nothing now.
bool Gone(const std::string& path);

// UninstRemoveData(1) of `data`, named in the user hive alone (both hives cleared before and
// after): the seconds of the call, or -1 when it did not return 0 or `mustGo` is still there.
double TimedUserRemoval(const std::string& data, const std::string& mustGo);
