// (c) UnRegisterAll over a list of many self-registering libraries, against the plain loop a
// host would write over the same files: load, look up DllUnregisterServer, call, release.
// The copies of the fake library all unregister at once, so UnRegisterAll shows no notice;
// what it adds is the walk of the list file.
#include <windows.h>

#include <stdio.h>

#include <string>
#include <vector>

#include "bench_parts.h"
#include "bench_timing.h"
#include "lumaro_dll.h"
#include "scratch_folder.h"
#include "ui_driver.h"

namespace {

const int kLibraries = 500;

typedef int(__cdecl* ListExport)(const char* listPath);
typedef HRESULT(STDAPICALLTYPE* SelfRegistrationEntry)();

// Copies the fake library kLibraries times and writes the list naming every copy.
bool MakeLibraries(const ScratchFolder& folder, std::vector<std::string>& paths, std::string& listPath)
{
    std::string original = TestProgramFolder() + "bench_selfreg.dll";
    listPath = folder / "registered.ini";
    for (int n = 0; n < kLibraries; ++n) {
        char name[32];
        snprintf(name, sizeof name, "selfreg%03d.dll", n);
        std::string path = folder / name;
        if (!CopyFileA(original.c_str(), path.c_str(), FALSE)) {
            printf("    cannot copy %s\n", original.c_str());
            return false;
        }
        if (!WritePrivateProfileStringA("REGISTERED", ("FILE" + std::to_string(n)).c_str(), path.c_str(),
                                        listPath.c_str()))
            return false;
        paths.push_back(path);
    }
    WritePrivateProfileStringA(NULL, NULL, NULL, listPath.c_str());  // flushes Wine's cached copy
    return true;
}

// The host's own loop; the number of libraries that unregistered.
int UnregisterDirectly(const std::vector<std::string>& paths)
{
    int unregistered = 0;
    for (const std::string& path : paths) {
        HMODULE library = LoadLibraryA(path.c_str());
        if (!library)
            continue;
        SelfRegistrationEntry entry =
            reinterpret_cast<SelfRegistrationEntry>(GetProcAddress(library, "DllUnregisterServer"));
        if (entry && SUCCEEDED(entry()))
            ++unregistered;
        FreeLibrary(library);
    }
    return unregistered;
}

}  // namespace

bool BenchUnRegisterAll(int runs)
{
    printf("(c) %d fake self-registering libraries, unregistered\n", kLibraries);
    ListExport unRegisterAll = reinterpret_cast<ListExport>(GetProcAddress(LumaroModule(), "UnRegisterAll"));
    if (!unRegisterAll) {
        printf("    skipped: this build of the DLL does not export UnRegisterAll yet\n");
        return true;
    }
    ScratchFolder folder("selfreg");
    std::vector<std::string> paths;
    std::string listPath;
    if (!MakeLibraries(folder, paths, listPath))
        return false;

    BenchSide library = [&]() -> double {
        UiDriver ui;  // answers, and counts, any failure notice
        double start = Now();
        unRegisterAll(listPath.c_str());
        double seconds = Now() - start;
        if (!ui.notices.empty()) {
            printf("    UnRegisterAll showed %u notices, first: %s\n", static_cast<unsigned>(ui.notices.size()),
                   ui.notices[0].text.c_str());
            return -1;
        }
        return seconds;
    };
    BenchSide direct = [&]() -> double {
        double start = Now();
        int unregistered = UnregisterDirectly(paths);
        double seconds = Now() - start;
        if (unregistered != kLibraries) {
            printf("    the direct loop unregistered %d of %d\n", unregistered, kLibraries);
            return -1;
        }
        return seconds;
    };

    library();  // one untimed round of each side: the first loads of new files cost more
    direct();
    SideBySide figures = RunSideBySide(runs, library, direct);
    if (!figures.ok)
        return false;
    printf("    UnRegisterAll                                        %8.4f s\n", figures.LibraryMedian());
    printf("    direct LoadLibrary/GetProcAddress/call/FreeLibrary   %8.4f s\n", figures.DirectMedian());
    printf("    ratio, median of %d back-to-back pairs               %8.3f   (goal under 1.05)\n", runs,
           figures.RatioMedian());
    PrintRuns("UnRegisterAll", figures.library);
    PrintRuns("direct", figures.direct);
    return true;
}
