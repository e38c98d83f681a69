// (c) UnRegisterAll over a list of many self-registering libraries, against the plain loop a
// host would write over the same files: load, look up DllUnregisterServer, call, release.
// The copies of the fake library all unregister at once, so UnRegisterAll shows no notice;
// what it adds is the walk of the list file. Then UnRegisterAll over a shorter list against
// what a user would run instead: Wine's regsvr32 /s /u, once per library.
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "bench_parts.h"
#include "bench_timing.h"
#include "files.h"
#include "lumaro_dll.h"
#include "process_start.h"
#include "scratch_folder.h"
#include "ui_driver.h"

namespace {

const int kLibraries = 500;
const int kRegsvr32Libraries = 100;

typedef int(__cdecl* ListExport)(const char* listPath);
typedef HRESULT(STDAPICALLTYPE* SelfRegistrationEntry)();

// Copies the fake library `count` times and writes the list naming every copy.
bool MakeLibraries(const ScratchFolder& folder, int count, std::vector<std::string>& paths, std::string& listPath)
{
    std::string original = TestProgramFolder() + "..\\tests\\fakes\\fake_self_registering.dll";
    std::string list = "[REGISTERED]\r\n";
    for (int n = 0; n < count; ++n) {
        char name[32];
        snprintf(name, sizeof name, "selfreg%03d.dll", n);
        std::string path = folder / name;
        if (!CopyFileA(original.c_str(), path.c_str(), FALSE)) {
            printf("    cannot copy %s\n", original.c_str());
            return false;
        }
        list += "FILE" + std::to_string(n) + "=" + path + "\r\n";
        paths.push_back(path);
    }
    folder.MakeFile("registered.ini", list);
    listPath = folder / "registered.ini";
    return DateBack(listPath);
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

// The list read as UnRegisterAll reads it: key by key until the first missing one.
std::vector<std::string> ReadList(const std::string& listPath)
{
    std::vector<std::string> paths;
    for (int n = 0;; ++n) {
        char value[MAX_PATH] = {0};
        GetPrivateProfileStringA("REGISTERED", ("FILE" + std::to_string(n)).c_str(), "Error!", value, sizeof value,
                                 listPath.c_str());
        if (strcmp(value, "Error!") == 0)
            return paths;
        paths.push_back(value);
    }
}

// Runs Wine's regsvr32 /s /u on each library, one process each, as a user would; the
// number of libraries it reported unregistered (exit code 0).
int UnregisterWithRegsvr32(const std::vector<std::string>& paths)
{
    char system[MAX_PATH];
    GetSystemDirectoryA(system, sizeof system);
    const std::string program = std::string(system) + "\\regsvr32.exe";
    int unregistered = 0;
    for (const std::string& path : paths) {
        std::string line = "\"" + program + "\" /s /u \"" + path + "\"";
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process = {};
        if (!StartProcessA(program.c_str(), &line[0], FALSE, 0, &startup, &process))
            continue;
        WaitForSingleObject(process.hProcess, INFINITE);
        DWORD exitCode = 1;
        GetExitCodeProcess(process.hProcess, &exitCode);
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
        if (exitCode == 0)
            ++unregistered;
    }
    return unregistered;
}

// A side that unregisters every library with the host's loop, over the paths `paths` gives.
BenchSide DirectSide(std::function<std::vector<std::string>()> paths)
{
    return [paths]() -> double {
        double start = Now();
        int unregistered = UnregisterDirectly(paths());
        double seconds = Now() - start;
        if (unregistered != kLibraries) {
            printf("    the direct loop unregistered %d of %d\n", unregistered, kLibraries);
            return -1;
        }
        return seconds;
    };
}

// UnRegisterAll over kRegsvr32Libraries against regsvr32 /s /u once per library, each side
// run once (after one untimed UnRegisterAll): regsvr32 starts a process per library, so one
// run of it is long and its ratio far from 1.
bool BenchAgainstRegsvr32(ListExport unRegisterAll)
{
    ScratchFolder folder("selfreg-regsvr32");
    std::vector<std::string> paths;
    std::string listPath;
    if (!MakeLibraries(folder, kRegsvr32Libraries, paths, listPath))
        return false;
    UiDriver ui;
    unRegisterAll(listPath.c_str());
    double start = Now();
    unRegisterAll(listPath.c_str());
    double library = Now() - start;
    if (!ui.notices.empty()) {
        printf("    UnRegisterAll showed %u notices\n", static_cast<unsigned>(ui.notices.size()));
        return false;
    }
    start = Now();
    int unregistered = UnregisterWithRegsvr32(paths);
    double regsvr32 = Now() - start;
    if (unregistered != kRegsvr32Libraries) {
        printf("    regsvr32 unregistered %d of %d\n", unregistered, kRegsvr32Libraries);
        return false;
    }
    printf("(c2) %d fake self-registering libraries, unregistered, one run a side\n", kRegsvr32Libraries);
    printf("    %-52s %8.4f s\n", "UnRegisterAll", library);
    printf("    %-52s %8.4f s\n", "regsvr32 /s /u, one process per library", regsvr32);
    printf("    ratio UnRegisterAll / regsvr32                        %8.4f\n", library / regsvr32);
    return true;
}

}  // namespace

bool BenchUnRegisterAll(int runs)
{
    printf("(c) %d fake self-registering libraries, unregistered\n", kLibraries);
    ListExport unRegisterAll = reinterpret_cast<ListExport>(GetProcAddress(LumaroModule(), "UnRegisterAll"));
    if (!unRegisterAll) {
        printf("    the DLL does not export UnRegisterAll\n");
        return false;
    }
    ScratchFolder folder("selfreg");
    std::vector<std::string> paths;
    std::string listPath;
    if (!MakeLibraries(folder, kLibraries, paths, listPath))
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
    // The loop over file names the host already knows, and the same loop reading them from the list.
    BenchSide direct = DirectSide([&] { return paths; });
    BenchSide directReadingList = DirectSide([&] { return ReadList(listPath); });

    library();  // one untimed round of each side: the first loads of new files cost more
    direct();
    SideBySide figures = RunSideBySide(runs, library, direct);
    SideBySide withList = RunSideBySide(runs, library, directReadingList);
    if (!figures.ok || !withList.ok)
        return false;
    std::vector<double> lookups;
    for (int run = 0; run < runs; ++run) {
        double start = Now();
        ReadList(listPath);
        lookups.push_back(Now() - start);
    }

    // The fair comparison reads the same list; the loop over names it already knows is shown
    // for information, since it skips the list walk that UnRegisterAll cannot skip.
    PrintSideBySide(withList, "UnRegisterAll", "UnRegisterAll", "direct loop reading the same list, key by key",
                    "at most 1.05");
    printf("    for information: the %d list lookups alone           %8.4f s\n", kLibraries + 1, Median(lookups));
    printf("    for information: UnRegisterAll against a direct loop over names it already knows\n");
    printf("      %8.4f s against %8.4f s, ratio %.3f\n", figures.LibraryMedian(), figures.DirectMedian(),
           figures.RatioMedian());
    return BenchAgainstRegsvr32(unRegisterAll);
}
