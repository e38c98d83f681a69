// (f) What the refused set costs a removal: UninstRemoveData(1) of an empty data folder (goal:
// at most 15 ms), and of a missing one for information.
// (g) The same removal of a small data folder with many profiles recorded in ProfileList: 300,
// 3,000 and 30,000 other users, each with a profile folder, against the prefix's own profiles
// alone (goal: 3,000 profiles cost at most 1 s more, and the cost grows at most linearly).
//
// The profiles are registered under SIDs of their own (kBenchSid), removed again before and after
// the figure, so that a benchmark stopped half way leaves nothing that the next one keeps.
#include <windows.h>

#include <stdio.h>

#include <string>
#include <vector>

#include "bench_parts.h"
#include "bench_removal.h"
#include "bench_timing.h"
#include "lumaro_dll.h"
#include "registry_fixture.h"
#include "scratch_folder.h"
#include "text_forms.h"

namespace {

typedef int(__cdecl* SetNoticeModeExport)(int, const char*);

const wchar_t kProfileList[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";
const wchar_t kBenchSid[] = L"S-1-5-21-4242-4242-4242-";  // followed by the profile's number

// The timed removal of `data`: when it was made, its emptied parent must go with it.
double TimedRemoval(const std::string& data, bool made)
{
    return TimedUserRemoval(data, made ? data.substr(0, data.find_last_of('\\')) : data);
}

// root\Kestrane\Lumaro with `files` small files; the data folder, or empty when it could not be made.
std::string MakeDataFolder(const std::string& root, int files)
{
    const std::string maker = root + "\\Kestrane", data = maker + "\\Lumaro";
    CreateDirectoryA(root.c_str(), NULL);
    CreateDirectoryA(maker.c_str(), NULL);
    if (!CreateDirectoryA(data.c_str(), NULL))
        return "";
    for (int file = 0; file < files; ++file) {
        HANDLE handle = CreateFileA((data + "\\file" + std::to_string(file) + ".ini").c_str(), GENERIC_WRITE, 0, NULL,
                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, NULL);
        if (handle == INVALID_HANDLE_VALUE)
            return "";
        CloseHandle(handle);
    }
    return data;
}

// The median of `runs` removals of a data folder of `files` files (made afresh, untimed); negative
// when one did not remove it.
double MedianRemoval(const std::string& root, int files, int runs, std::vector<double>* seconds)
{
    for (int run = 0; run < runs; ++run) {
        std::string data = MakeDataFolder(root, files);
        double taken = data.empty() ? -1 : TimedRemoval(data, true);
        if (taken < 0)
            return -1;
        seconds->push_back(taken);
    }
    return Median(*seconds);
}

// Every profile key of the benchmark removed, in the native view the DLL reads.
void RemoveBenchProfiles()
{
    HKEY list;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kProfileList, 0, KEY_READ | KEY_WOW64_64KEY | DELETE, &list) != ERROR_SUCCESS)
        return;
    std::vector<std::wstring> names;
    wchar_t name[MAX_PATH];
    for (DWORD index = 0;; ++index) {
        DWORD length = MAX_PATH;
        if (RegEnumKeyExW(list, index, name, &length, NULL, NULL, NULL, NULL) != ERROR_SUCCESS)
            break;
        if (std::wstring(name).compare(0, wcslen(kBenchSid), kBenchSid) == 0)
            names.push_back(name);
    }
    for (const std::wstring& bench : names)
        RegDeleteKeyExW(list, bench.c_str(), KEY_WOW64_64KEY, 0);
    RegCloseKey(list);
}

// Profiles number `from` to `to` - 1: a folder each below `folder`, registered as Windows
// registers one (REG_EXPAND_SZ). False when one could not be made.
bool AddBenchProfiles(const std::string& folder, int from, int to)
{
    HKEY list;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kProfileList, 0, KEY_CREATE_SUB_KEY | KEY_WOW64_64KEY, &list) != ERROR_SUCCESS)
        return false;
    bool ok = true;
    for (int number = from; number < to && ok; ++number) {
        std::wstring path = Wide(folder) + L"\\user" + std::to_wstring(number);
        CreateDirectoryW(path.c_str(), NULL);
        HKEY profile;
        std::wstring key = kBenchSid + std::to_wstring(number);
        ok = RegCreateKeyExW(list, key.c_str(), 0, NULL, 0, KEY_SET_VALUE | KEY_WOW64_64KEY, NULL, &profile, NULL) ==
             ERROR_SUCCESS;
        if (ok) {
            ok = RegSetValueExW(profile, L"ProfileImagePath", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                                static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
            RegCloseKey(profile);
        }
    }
    RegCloseKey(list);
    return ok;
}

}  // namespace

bool BenchEmptyDataFolder(int runs)
{
    ScratchFolder scratch("empty-data-folder");
    const std::string root = scratch / "removal";
    LumaroFunction<SetNoticeModeExport>("SetNoticeMode")(1, NULL);  // the machine hive's notice is skipped
    runs *= 3;  // short runs: more of them
    printf("(f) one removal by UninstRemoveData(1), %d runs, medians (goal: an empty data folder at most 15 ms)\n", runs);
    std::vector<double> empty, missing;
    TimedRemoval(MakeDataFolder(root, 0), true);  // the first removal looks its system calls up
    double emptyMedian = MedianRemoval(root, 0, runs, &empty);
    for (int run = 0; run < runs && emptyMedian >= 0; ++run) {
        double taken = TimedRemoval(root + "\\Kestrane\\Lumaro", false);
        if (taken < 0)
            break;
        missing.push_back(taken);
    }
    LumaroFunction<SetNoticeModeExport>("SetNoticeMode")(0, NULL);
    if (emptyMedian < 0 || missing.size() != static_cast<size_t>(runs)) {
        printf("    the empty data folder could not be made or removed\n");
        return false;
    }
    printf("    empty data folder: removed                           %8.4f s  (goal at most 0.015 s)\n", emptyMedian);
    printf("    missing data folder: judged, nothing removed          %8.4f s\n", Median(missing));
    PrintRuns("empty", empty);
    PrintRuns("missing", missing);
    return true;
}

bool BenchProfiles(int runs)
{
    ScratchFolder scratch("profiles");
    const std::string root = scratch / "removal";
    scratch.MakeFolder("users");
    const std::string users = scratch / "users";
    const int kFiles = 20;
    LumaroFunction<SetNoticeModeExport>("SetNoticeMode")(1, NULL);
    printf("(g) one removal by UninstRemoveData(1) of a data folder of %d files with profiles recorded, medians of %d "
           "runs (goal: 3000 profiles at most 1 s more than the prefix's own)\n",
           kFiles, runs);
    RemoveBenchProfiles();
    std::vector<double> own;
    double ownMedian = MedianRemoval(root, kFiles, runs, &own);
    bool ok = ownMedian >= 0;
    if (ok)
        printf("    profiles     own: removed                              %8.4f s\n", ownMedian);
    else
        printf("    the data folder could not be made or removed with the prefix's own profiles\n");
    PrintRuns("own profiles", own);
    int recorded = 0;
    for (int count : {300, 3000, 30000}) {
        if (!ok)
            break;
        double start = Now();
        if (!AddBenchProfiles(users, recorded, count)) {
            printf("    the profiles could not be recorded\n");
            ok = false;
            break;
        }
        printf("    (%d profiles recorded, %.1f s)\n", count, Now() - start);
        recorded = count;
        std::vector<double> seconds;
        double median = MedianRemoval(root, kFiles, runs, &seconds);
        if (median < 0) {
            printf("    profiles %6d: the removal was refused or failed: the data folder stayed\n", count);
            ok = false;
            break;
        }
        printf("    profiles %6d: removed                              %8.4f s  (%+.4f s, %.3f ms a profile)\n", count,
               median, median - ownMedian, (median - ownMedian) * 1000 / count);
        std::string label = "profiles " + std::to_string(count);
        PrintRuns(label.c_str(), seconds);
        fflush(stdout);
    }
    RemoveBenchProfiles();
    RemoveTree(users);
    LumaroFunction<SetNoticeModeExport>("SetNoticeMode")(0, NULL);
    return ok;
}
