// A folder of the data tree swapped for a link to precious files while the delete walk runs,
// at the two moments that matter: right after the walk listed the folder, and right after it
// opened it. The DLL looks its ntdll calls up by name, once: the seam is its GetProcAddress
// import, patched before the first removal of this program, so that the walk's own listing and
// opening calls run the swap when they return.
#include <winternl.h>

#include <functional>
#include <string.h>

#include "import_patch.h"
#include "platform.h"
#include "uninstall/nt_file.h"
#include "uninstall_fixture.h"

namespace {

typedef NTSTATUS(NTAPI* QueryDirectoryCall)(HANDLE, HANDLE, PIO_APC_ROUTINE, void*, IO_STATUS_BLOCK*, void*, ULONG,
                                            FILE_INFORMATION_CLASS, BOOLEAN, UNICODE_STRING*, BOOLEAN);
typedef NTSTATUS(NTAPI* OpenCall)(HANDLE*, ACCESS_MASK, OBJECT_ATTRIBUTES*, IO_STATUS_BLOCK*, ULONG, ULONG);

QueryDirectoryCall realQueryDirectory;
OpenCall realOpen;

// Run once, when a listing batch holding the name, or an open of it, has just returned.
std::wstring watchedName;
std::function<void()> afterListed;
std::function<void()> afterOpened;

void RunOnce(std::function<void()>& action)
{
    std::function<void()> run;
    run.swap(action);
    if (run)
        run();
}

bool IsWatched(const WCHAR* name, ULONG bytes)
{
    return !watchedName.empty() && bytes == watchedName.size() * sizeof(WCHAR) &&
           memcmp(name, watchedName.data(), bytes) == 0;
}

// The walk's listings, read as the walk reads them.
NTSTATUS NTAPI ListThenSwap(HANDLE folder, HANDLE event, PIO_APC_ROUTINE apc, void* context, IO_STATUS_BLOCK* io,
                            void* area, ULONG bytes, FILE_INFORMATION_CLASS what, BOOLEAN single, UNICODE_STRING* name,
                            BOOLEAN restart)
{
    NTSTATUS status = realQueryDirectory(folder, event, apc, context, io, area, bytes, what, single, name, restart);
    for (BYTE* at = static_cast<BYTE*>(area); NT_SUCCESS(status) && what == kFileIdFullDirectoryInformation;) {
        const NtDirectoryEntry* entry = reinterpret_cast<const NtDirectoryEntry*>(at);
        if (IsWatched(entry->fileName, entry->fileNameLength))
            RunOnce(afterListed);
        if (entry->nextEntryOffset == 0)
            break;
        at += entry->nextEntryOffset;
    }
    return status;
}

NTSTATUS NTAPI OpenThenSwap(HANDLE* handle, ACCESS_MASK access, OBJECT_ATTRIBUTES* attributes, IO_STATUS_BLOCK* io,
                            ULONG share, ULONG options)
{
    NTSTATUS status = realOpen(handle, access, attributes, io, share, options);
    if (NT_SUCCESS(status) && IsWatched(attributes->ObjectName->Buffer, attributes->ObjectName->Length))
        RunOnce(afterOpened);
    return status;
}

FARPROC WINAPI LookUpThroughSeam(HMODULE module, LPCSTR name)
{
    FARPROC found = GetProcAddress(module, name);
    if (reinterpret_cast<ULONG_PTR>(name) <= 0xFFFF)
        return found;  // by ordinal
    if (strcmp(name, "NtQueryDirectoryFile") == 0) {
        realQueryDirectory = reinterpret_cast<QueryDirectoryCall>(reinterpret_cast<void*>(found));
        return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(ListThenSwap));
    }
    if (strcmp(name, "NtOpenFile") == 0) {
        realOpen = reinterpret_cast<OpenCall>(reinterpret_cast<void*>(found));
        return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(OpenThenSwap));
    }
    return found;
}

// The entries of `scratch` below `folder`.
std::vector<std::string> ListBelow(const ScratchFolder& scratch, const std::string& folder)
{
    std::vector<std::string> below;
    for (const std::string& entry : scratch.List())
        if (entry.compare(0, folder.size(), folder) == 0)
            below.push_back(entry);
    return below;
}

}  // namespace

class WalkRace : public UninstallTest {};

TEST_F(WalkRace, AFolderSwappedForALinkLeadsTheWalkNowhere)
{
    ImportPatch seam(LumaroModule(), "kernel32.dll", "GetProcAddress", reinterpret_cast<void*>(LookUpThroughSeam));
    ASSERT_TRUE(seam.Applied());

    struct Case {
        const char* name;
        std::function<void()>* moment;
        bool walkHeldTheFolder;  // the walk had it open when it was moved
    } const cases[] = {
        {"swapped after it was listed", &afterListed, false},
        {"swapped after it was opened", &afterOpened, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder scratch("race");
        // The same names behind the link as in the folder it replaces, and more.
        scratch.Make({"precious\\v1.txt", "precious\\v2\\v3.txt", "precious\\p.ini", "precious\\deeper\\p.txt"});
        scratch.Make({"data\\Lumaro\\a.txt", "data\\Lumaro\\victim\\v1.txt", "data\\Lumaro\\victim\\v2\\v3.txt",
                      "data\\Lumaro\\zzz\\z.txt"});
        const std::vector<std::string> precious = ListBelow(scratch, "precious\\");
        SetDataDirA(HKEY_CURRENT_USER, scratch / "data\\Lumaro");

        watchedName = L"victim";
        bool swapped = false;
        *c.moment = [&] {
            swapped = MoveFileA((scratch / "data\\Lumaro\\victim").c_str(), (scratch / "data\\Lumaro\\moved").c_str()) &&
                      scratch.MakeFolderLink("data\\Lumaro\\victim", scratch / "precious");
        };
        ui.notices.clear();
        EXPECT_EQ(LumaroFunction<int(__cdecl*)(int)>("UninstRemoveData")(1), 1);  // the whole-folder step failed
        afterListed = afterOpened = nullptr;
        watchedName.clear();

        ASSERT_TRUE(swapped) << "the walk never reached the folder";
        // The link stays, so the data folder does, and the step says so.
        ExpectMessages(ui, {IDS_DATA_FOLDER_NOT_DELETED, IDS_DATA_FOLDER_NOT_FOUND});
        EXPECT_EQ(ListBelow(scratch, "precious\\"), precious) << "behind the link";
        // Listed and swapped: the name opens the link (Wine: its target, which FILE_OPEN_REPARSE_POINT
        // does not stop there; its file id differs from the listed one) and the moved folder is
        // never reached. Held and moved: the walk empties the folder it holds and deletes it
        // through its handle. Wine's server deletes by name when a handle closes, after checking
        // that the name still leads to the same inode: the names now lead behind the link, so
        // under Wine nothing in the moved folder goes.
        const std::vector<std::string> untouched = {"data\\Lumaro\\moved\\", "data\\Lumaro\\moved\\v1.txt",
                                                    "data\\Lumaro\\moved\\v2\\", "data\\Lumaro\\moved\\v2\\v3.txt"};
        std::vector<std::string> moved = ListBelow(scratch, "data\\Lumaro\\moved\\");
        if (c.walkHeldTheFolder)
            EXPECT_EQ(moved, DIFFERS_ON_WINE(std::vector<std::string>{}, untouched));
        else
            EXPECT_EQ(moved, untouched);
        EXPECT_TRUE(scratch.Exists("data\\Lumaro\\victim")) << "the link itself";
        EXPECT_FALSE(scratch.Exists("data\\Lumaro\\a.txt"));
        EXPECT_FALSE(scratch.Exists("data\\Lumaro\\zzz")) << "the walk goes on past the link";
    }
}

// The data folder's parent, or the data folder itself, swapped for a link to a tree of
// sentinels laid out the same way, at the moments that matter for the road: right after the
// data folder was opened and judged, and between two steps. Every step works from the handle
// the road judged, so nothing behind the link is reached. Under Wine the held folder's own
// entries stay too: its server deletes by the name a handle was opened with, after checking the
// inode, and those names now lead behind the link.
TEST_F(WalkRace, ASwapAfterTheJudgementLeadsNowhere)
{
    ImportPatch seam(LumaroModule(), "kernel32.dll", "GetProcAddress", reinterpret_cast<void*>(LookUpThroughSeam));
    ASSERT_TRUE(seam.Applied());

    struct Case {
        const char* name;
        int choices;
        const wchar_t* watched;  // opened by the road just before the swap
        const char* swapped;     // moved away and replaced by a link to its sentinel twin
        int failedOnWine;        // the steps whose entries stayed under Wine (none on Windows)
    } const cases[] = {
        {"the parent, once the data folder was opened", 1, L"Lumaro", "race\\Kestrane", 1},
        {"the parent, before the single steps", 6, L"Lumaro", "race\\Kestrane", 3},
        {"the data folder, between Sites and the .ini files", 6, L"Sites", "race\\Kestrane\\Lumaro", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder scratch("race-held");
        const std::vector<std::string> layout = {"Lumaro\\Sites\\s.txt", "Lumaro\\GateScripts\\g.gs", "Lumaro\\x.ini",
                                                 "Lumaro\\sub\\deep.txt", "Lumaro\\keep.txt"};
        for (const std::string& item : layout) {
            scratch.Make({"race\\Kestrane\\" + item, "sentinel\\Kestrane\\" + item});
        }
        const std::vector<std::string> sentinels = ListBelow(scratch, "sentinel\\");
        SetDataDirA(HKEY_CURRENT_USER, scratch / "race\\Kestrane\\Lumaro");
        std::string swapped = scratch / c.swapped;
        std::string twin = scratch / (std::string("sentinel") + (c.swapped + 4));

        watchedName = c.watched;
        bool done = false;
        afterOpened = [&] {
            done = MoveFileA(swapped.c_str(), (swapped + ".moved").c_str()) &&
                   scratch.MakeFolderLink(c.swapped, twin);
        };
        ui.notices.clear();
        EXPECT_EQ(LumaroFunction<int(__cdecl*)(int)>("UninstRemoveData")(c.choices), DIFFERS_ON_WINE(0, c.failedOnWine));
        afterOpened = nullptr;
        watchedName.clear();

        ASSERT_TRUE(done) << "the road never reached the moment";
        EXPECT_EQ(ListBelow(scratch, "sentinel\\"), sentinels) << "behind the link";
        EXPECT_TRUE(scratch.Exists(c.swapped)) << "the link itself";
        scratch.RemoveLink(c.swapped);
    }
}
