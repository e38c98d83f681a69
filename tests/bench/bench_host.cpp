// The benchmark host: loads the built DLL as an installer does and prints (a) its size,
// (b) the uninstall dialog's removal against a direct shell delete, and (c) UnRegisterAll
// against a direct self-registration loop. Usage: bench_host.exe [runs a side, at least 5]
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

#include "bench_parts.h"
#include "lumaro_dll.h"

bool BenchDllSize()
{
    WIN32_FILE_ATTRIBUTE_DATA attributes;
    if (!GetFileAttributesExA(LumaroDllPath().c_str(), GetFileExInfoStandard, &attributes)) {
        printf("(a) cannot read %s\n", LumaroDllPath().c_str());
        return false;
    }
    printf("(a) DLL size                                             %8lu bytes\n", attributes.nFileSizeLow);
    return true;
}

int main(int argc, char** argv)
{
    int runs = argc > 1 ? atoi(argv[1]) : 7;
    if (runs < 5)
        runs = 5;
    if (!LumaroModule()) {
        printf("cannot load %s\n", LumaroDllPath().c_str());
        return 1;
    }
    printf("LumaroInstUtils benchmark: %d runs a side, sides alternated, medians\n", runs);
    bool ok = BenchDllSize();
    ok = BenchDataFolderRemoval(runs) && ok;
    ok = BenchUnRegisterAll(runs) && ok;
    fflush(stdout);
    return ok ? 0 : 1;
}
