#include "bench_removal.h"

#include <windows.h>

#include "bench_timing.h"
#include "lumaro_dll.h"
#include "registry_fixture.h"

namespace {

typedef int(__cdecl* RemoveDataExport)(int);

}  // namespace

bool Gone(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES;
}

double TimedUserRemoval(const std::string& data, const std::string& mustGo)
{
    ClearBothHives();
    SetDataDirA(HKEY_CURRENT_USER, data);
    double start = Now();
    int result = LumaroFunction<RemoveDataExport>("UninstRemoveData")(1);
    double seconds = Now() - start;
    ClearBothHives();
    return result == 0 && Gone(mustGo) ? seconds : -1;
}
