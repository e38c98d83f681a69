// UpdateShell with the DLL's shell and COM imports replaced by recorders: the flags it passes
// and the lists it frees cannot be seen from a watching window.
#include <windows.h>
#include <shlobj.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "import_patch.h"
#include "lumaro_dll.h"

namespace {

typedef void(__cdecl* UpdateShellExport)();

const int kNoList = 0;

// One call the recorders saw; lists are numbered from 1 in the order they were handed out.
struct ShellCall {
    enum Kind { Lookup, Notify, Free } kind;
    int folder = -1;     // Lookup: the CSIDL asked for
    bool owner = false;  // Lookup: an owner window was passed
    int list = kNoList;  // Lookup: the list handed out (kNoList: failed); Notify: first; Free: freed
    LONG event = 0;      // Notify
    UINT flags = 0;      // Notify
    int second = kNoList;
};

std::vector<ShellCall> shellCalls;
std::set<int> missingFolders;  // lookups of these folders fail
HRESULT foundStatus = S_OK;    // what a successful lookup returns
ITEMIDLIST fakeLists[16];      // handed out as the lists; never read
int listsHandedOut = 0;

// 1 for the first list handed out, ...; kNoList for none, -1 for a pointer never handed out.
int ListNumber(const void* list)
{
    for (int i = 0; i < listsHandedOut; ++i)
        if (list == &fakeLists[i])
            return i + 1;
    return list ? -1 : kNoList;
}

HRESULT WINAPI RecordLookup(HWND owner, int folder, LPITEMIDLIST* list)
{
    ShellCall call{ShellCall::Lookup};
    call.folder = folder;
    call.owner = owner != NULL;
    if (missingFolders.count(folder) || listsHandedOut == 16) {
        *list = NULL;  // as the platform leaves it on failure
        shellCalls.push_back(call);
        return E_FAIL;
    }
    *list = &fakeLists[listsHandedOut++];
    call.list = listsHandedOut;
    shellCalls.push_back(call);
    return foundStatus;
}

void WINAPI RecordNotify(LONG event, UINT flags, LPCVOID first, LPCVOID second)
{
    ShellCall call{ShellCall::Notify};
    call.event = event;
    call.flags = flags;
    call.list = ListNumber(first);
    call.second = ListNumber(second);
    shellCalls.push_back(call);
}

void WINAPI RecordFree(LPVOID list)
{
    ShellCall call{ShellCall::Free};
    call.list = ListNumber(list);
    shellCalls.push_back(call);
}

// Replaces the three imports for one test and resets what the recorders saw.
class RecordedShell {
public:
    RecordedShell()
        : lookup_(LumaroModule(), "shell32.dll", "SHGetSpecialFolderLocation", (const void*)RecordLookup),
          notify_(LumaroModule(), "shell32.dll", "SHChangeNotify", (const void*)RecordNotify),
          free_(LumaroModule(), "ole32.dll", "CoTaskMemFree", (const void*)RecordFree)
    {
        shellCalls.clear();
        missingFolders.clear();
        foundStatus = S_OK;
        listsHandedOut = 0;
    }
    bool Applied() const { return lookup_.Applied() && notify_.Applied() && free_.Applied(); }

private:
    ImportPatch lookup_, notify_, free_;
};

void CallUpdateShell()
{
    UpdateShellExport updateShell = LumaroFunction<UpdateShellExport>("UpdateShell");
    ASSERT_NE(updateShell, nullptr);
    updateShell();
}

// What one UpdateShell call did, read from the recorders' calls.
struct Refresh {
    std::set<int> foldersLookedUp;
    std::map<int, LONG> eventsSent;  // folder -> every event sent with its list
    int lastFolderSent = -1;
};

// Checks the shape every call must have: a found folder's list is sent at once, alone, with
// the flags that make the shell handle it before the call returns, and then freed; a folder
// not found is neither sent nor freed; nothing else is called.
Refresh ReadRefresh(const std::vector<ShellCall>& calls)
{
    Refresh refresh;
    for (size_t i = 0; i < calls.size(); ++i) {
        const ShellCall& lookup = calls[i];
        SCOPED_TRACE("call " + std::to_string(i));
        EXPECT_EQ(lookup.kind, ShellCall::Lookup);
        EXPECT_FALSE(lookup.owner) << "no window of the caller's is named";
        refresh.foldersLookedUp.insert(lookup.folder);
        if (lookup.list == kNoList)
            continue;
        if (i + 2 >= calls.size()) {
            ADD_FAILURE() << "a found list was not sent and freed";
            break;
        }
        const ShellCall& notify = calls[i + 1];
        const ShellCall& free = calls[i + 2];
        EXPECT_EQ(notify.kind, ShellCall::Notify);
        EXPECT_EQ(notify.list, lookup.list);
        EXPECT_EQ(notify.second, kNoList);
        EXPECT_EQ(notify.flags, static_cast<UINT>(SHCNF_IDLIST | SHCNF_FLUSH));
        EXPECT_EQ(free.kind, ShellCall::Free);
        EXPECT_EQ(free.list, lookup.list);
        refresh.eventsSent[lookup.folder] |= notify.event;
        refresh.lastFolderSent = lookup.folder;
        i += 2;
    }
    return refresh;
}

const LONG kImagesAndContents = SHCNE_UPDATEIMAGE | SHCNE_UPDATEDIR;

}  // namespace

TEST(UpdateShellRecorded, SendsEachFoundFolderAndFreesItsList)
{
    struct Case {
        const char* name;
        std::set<int> missingFolders;
        HRESULT foundStatus;
        std::set<int> foldersSent;
    } const cases[] = {
        {"both folders found", {}, S_OK, {CSIDL_DESKTOP, CSIDL_DRIVES}},
        {"a positive status is success too", {}, S_FALSE, {CSIDL_DESKTOP, CSIDL_DRIVES}},
        {"My Computer not found: only its step is skipped", {CSIDL_DRIVES}, S_OK, {CSIDL_DESKTOP}},
        {"desktop not found: My Computer is still sent", {CSIDL_DESKTOP}, S_OK, {CSIDL_DRIVES}},
        {"nothing found: nothing sent or freed", {CSIDL_DESKTOP, CSIDL_DRIVES}, S_OK, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordedShell shell;
        ASSERT_TRUE(shell.Applied()) << "the DLL does not import the shell calls expected";
        missingFolders = c.missingFolders;
        foundStatus = c.foundStatus;
        CallUpdateShell();

        Refresh refresh = ReadRefresh(shellCalls);
        EXPECT_EQ(refresh.foldersLookedUp, (std::set<int>{CSIDL_DESKTOP, CSIDL_DRIVES}));
        std::set<int> sent;
        for (const auto& folder : refresh.eventsSent) {
            sent.insert(folder.first);
            // Both views redraw their icons and re-read their contents, and nothing else.
            EXPECT_EQ(folder.second, kImagesAndContents) << "folder " << folder.first;
        }
        EXPECT_EQ(sent, c.foldersSent);
        // The desktop, when found, is refreshed last: after My Computer's change it shows the
        // drives as they are now.
        if (c.foldersSent.count(CSIDL_DESKTOP))
            EXPECT_EQ(refresh.lastFolderSent, CSIDL_DESKTOP);
    }
}

TEST(UpdateShellRecorded, TwoCallsSendSixAndFreeSixDistinctLists)
{
    RecordedShell shell;
    ASSERT_TRUE(shell.Applied());
    CallUpdateShell();
    CallUpdateShell();

    int lookups = 0, notifies = 0;
    std::vector<int> freed;
    for (const ShellCall& call : shellCalls) {
        lookups += call.kind == ShellCall::Lookup;
        notifies += call.kind == ShellCall::Notify;
        if (call.kind == ShellCall::Free)
            freed.push_back(call.list);
    }
    EXPECT_EQ(lookups, 6);
    EXPECT_EQ(notifies, 6);
    EXPECT_EQ(freed, (std::vector<int>{1, 2, 3, 4, 5, 6}));
}
