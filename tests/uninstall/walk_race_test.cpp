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

// The walk lists with FileIdFullDirectoryInformation: the name's length at byte 60, the name at 80.
NTSTATUS NTAPI ListThenSwap(HANDLE folder, HANDLE event, PIO_APC_ROUTINE apc, void* context, IO_STATUS_BLOCK* io,
                            void* area, ULONG bytes, FILE_INFORMATION_CLASS what, BOOLEAN single, UNICODE_STRING* name,
                            BOOLEAN restart)
{
    NTSTATUS status = realQueryDirectory(folder, event, apc, context, io, area, bytes, what, single, name, restart);
    for (BYTE* entry = static_cast<BYTE*>(area); NT_SUCCESS(status) && what == 38;) {
        if (IsWatched(reinterpret_cast<WCHAR*>(entry + 80), *reinterpret_cast<ULONG*>(entry + 60)))
            RunOnce(afterListed);
        ULONG next = *reinterpret_cast<ULONG*>(entry);
        if (next == 0)
            break;
        entry += next;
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
        EXPECT_EQ(LumaroFunction<int(__cdecl*)(int)>("UninstRemoveData")(1), 0);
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
