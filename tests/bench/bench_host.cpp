// The benchmark host: loads the built DLL as an installer does and prints (a) its size,
// (b) the uninstall dialog's removal against a direct shell delete, (c) UnRegisterAll
// against a direct self-registration loop, (d) the removal of chains of folders, (e) the preview
// of a data folder against its removal, (f) one removal of an empty data folder and (g) one
// removal with many profiles recorded.
// Usage: bench_host.exe [runs a side, at least 5 [figures to make, default "abcdefg"]]
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "bench_parts.h"
#include "lumaro_dll.h"

bool BenchDllSize()
{
    WIN32_FILE_ATTRIBUTE_DATA attributes;
    if (!GetFileAttributesExA(LumaroDllPath().c_str(), GetFileExInfoStandard, &attributes)) {
        printf("(a) cannot read %s\n", LumaroDllPath().c_str());
        return false;
    }
    // A figure, no goal in bytes.
    printf("(a) DLL size                                             %8lu bytes\n", attributes.nFileSizeLow);
    return true;
}

int main(int argc, char** argv)
{
    int runs = argc > 1 ? atoi(argv[1]) : 5;
    if (runs < 5)
        runs = 5;
    if (!LumaroModule()) {
        printf("cannot load %s\n", LumaroDllPath().c_str());
        return 1;
    }
    printf("LumaroInstUtils benchmark: %d runs a side, sides alternated, medians\n", runs);
    const char* figures = argc > 2 ? argv[2] : "abcdefg";
    bool ok = true;
    if (strchr(figures, 'a'))
        ok = BenchDllSize() && ok;
    if (strchr(figures, 'b'))
        ok = BenchDataFolderRemoval(runs) && ok;
    if (strchr(figures, 'c'))
        ok = BenchUnRegisterAll(runs) && ok;
    if (strchr(figures, 'd'))
        ok = BenchFolderChain(runs) && ok;
    if (strchr(figures, 'e'))
        ok = BenchDataFolderPreview(runs) && ok;
    if (strchr(figures, 'f'))
        ok = BenchEmptyDataFolder(runs) && ok;
    if (strchr(figures, 'g'))
        ok = BenchProfiles(runs) && ok;
    fflush(stdout);
    return ok ? 0 : 1;
}
