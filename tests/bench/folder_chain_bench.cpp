// (d) Chains of folders of growing depth: what merely opening the chain costs under Wine, each
// folder relative to its parent's handle and nothing deleted, against UninstRemoveData(1)
// removing the same chain. Wine's server resolves the host path of every file it opens, so an
// open costs more the deeper it lies and no walk can beat the opening alone; the removal
// should cost at most 1.3 times it, at every depth.
#include <windows.h>
#include <winternl.h>

#include <stdio.h>

#include <string>
#include <vector>

#include "bench_parts.h"
#include "bench_removal.h"
#include "bench_timing.h"
#include "folder_chain.h"
#include "lumaro_dll.h"
#include "registry_fixture.h"
#include "scratch_folder.h"

namespace {

typedef int(__cdecl* SetNoticeModeExport)(int, const char*);
typedef int(__cdecl* RemoveDataExport)(int);
typedef NTSTATUS(NTAPI* OpenFileCall)(HANDLE*, ACCESS_MASK, OBJECT_ATTRIBUTES*, IO_STATUS_BLOCK*, ULONG, ULONG);

const ULONG kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Opens the chain of folders "d" below `top` one level after the other, each relative to the
// handle of the one above (kept open, as a walk keeps its way back), then closes them all.
// Returns the levels opened below `top`, or -1 when `top` itself could not be opened.
int OpenChain(const std::string& top, int depth)
{
    static const OpenFileCall open = reinterpret_cast<OpenFileCall>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtOpenFile")));
    HANDLE first = CreateFileA(top.c_str(), FILE_LIST_DIRECTORY | SYNCHRONIZE, kShareAll, NULL, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS, NULL);
    if (!open || first == INVALID_HANDLE_VALUE)
        return -1;
    std::vector<HANDLE> handles(1, first);
    handles.reserve(depth + 1);
    wchar_t name[] = L"d";
    UNICODE_STRING relative;
    relative.Buffer = name;
    relative.Length = relative.MaximumLength = sizeof name - sizeof name[0];
    for (int level = 0; level < depth; ++level) {
        OBJECT_ATTRIBUTES attributes = {};
        attributes.Length = sizeof attributes;
        attributes.RootDirectory = handles.back();
        attributes.ObjectName = &relative;
        IO_STATUS_BLOCK io = {};
        HANDLE next = NULL;
        if (open(&next, FILE_LIST_DIRECTORY | SYNCHRONIZE, &attributes, &io, kShareAll,
                 FILE_DIRECTORY_FILE | FILE_SYNCHRONOUS_IO_NONALERT | FILE_OPEN_FOR_BACKUP_INTENT) < 0)
            break;
        handles.push_back(next);
    }
    for (size_t at = handles.size(); at-- > 0;)
        CloseHandle(handles[at]);
    return static_cast<int>(handles.size()) - 1;
}

// root\Kestrane\Lumaro with a chain of `depth` folders in it; the data folder, or an empty
// text when the chain could not be made.
std::string MakeChainDataFolder(const std::string& root, int depth)
{
    const std::string maker = root + "\\Kestrane", data = maker + "\\Lumaro";
    CreateDirectoryA(root.c_str(), NULL);
    CreateDirectoryA(maker.c_str(), NULL);
    CreateDirectoryA(data.c_str(), NULL);
    return MakeFolderChain(data, depth) ? data : "";
}

// UninstRemoveData(1) of the data folder named in the user hive; true when it went, with the
// emptied maker's folder around it.
bool RemoveDataFolder(const std::string& data)
{
    ClearBothHives();
    SetDataDirA(HKEY_CURRENT_USER, data);
    bool removed = LumaroFunction<RemoveDataExport>("UninstRemoveData")(1) == 0 && Gone(data);
    ClearBothHives();
    return removed;
}

}  // namespace

bool BenchFolderChain(int runs)
{
    ScratchFolder scratch("chain");
    const std::string removalRoot = scratch / "removal", openRoot = scratch / "open";
    printf("(d) a chain of folders by depth: opened level by level, each relative to its parent's handle, nothing "
           "deleted, against its removal by UninstRemoveData(1) (goal: the removal at most 1.3 times the opening)\n");
    LumaroFunction<SetNoticeModeExport>("SetNoticeMode")(1, NULL);  // the machine hive's notice is skipped
    bool ok = true;
    for (int depth : {250, 500, 1000}) {
        // The chain that is only opened is made once for every run of its side.
        std::string openData = MakeChainDataFolder(openRoot, depth);
        BenchSide removal = [&]() -> double {
            std::string data = MakeChainDataFolder(removalRoot, depth);
            return data.empty() ? -1 : TimedUserRemoval(data, removalRoot + "\\Kestrane");
        };
        BenchSide open = [&]() -> double {
            double start = Now();
            int opened = OpenChain(openData, depth);
            double seconds = Now() - start;
            return opened == depth ? seconds : -1;
        };
        SideBySide figures = openData.empty() ? SideBySide() : RunSideBySide(runs, removal, open);
        bool cleaned = !openData.empty() && RemoveDataFolder(openData);
        if (openData.empty() || !figures.ok || !cleaned) {
            printf("    the chain of %d folders could not be %s\n", depth,
                   openData.empty() ? "made" : !figures.ok ? "opened or removed" : "removed after its openings");
            ok = false;
            break;
        }
        printf("    depth %4d: opened, relative to handles               %8.4f s  (%.2f ms a folder)\n", depth,
               figures.DirectMedian(), figures.DirectMedian() * 1000 / depth);
        printf("    depth %4d: removed by UninstRemoveData(1)            %8.4f s  (%.2f ms a folder)\n", depth,
               figures.LibraryMedian(), figures.LibraryMedian() * 1000 / depth);
        printf("    depth %4d: removal / opening ratio, median of %d pairs %7.3f   (goal at most 1.3)\n", depth,
               static_cast<int>(figures.library.size()), figures.RatioMedian());
        std::string label = "removal, depth " + std::to_string(depth);
        PrintRuns(label.c_str(), figures.library);
        label = "opening, depth " + std::to_string(depth);
        PrintRuns(label.c_str(), figures.direct);
        fflush(stdout);
    }
    ClearBothHives();
    LumaroFunction<SetNoticeModeExport>("SetNoticeMode")(0, NULL);
    return ok;
}
