// UpdateShell with the DLL's shell and COM imports replaced by recorders: the flags it passes
// and the lists it frees cannot be seen from a watching window.
#include <windows.h>
#include <shlobj.h>

#include <stdio.h>

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "import_patch.h"
#include "lumaro_dll.h"

namespace {

typedef void(__cdecl* UpdateShellExport)();

// What the recorders saw, one line a call, lists named in the order they were handed out.
std::vector<std::string> shellCalls;
std::set<int> missingFolders;           // lookups of these folders fail
HRESULT foundStatus = S_OK;             // what a successful lookup returns
ITEMIDLIST fakeLists[16];               // handed out as the lists; never read
int listsHandedOut = 0;

std::string Hex(long value)
{
    char text[16];
    snprintf(text, sizeof text, "0x%lX", value);
    return text;
}

std::string ListName(const void* list)
{
    for (int i = 0; i < listsHandedOut; ++i)
        if (list == &fakeLists[i])
            return "list" + std::to_string(i + 1);
    return list ? "unknown list" : "none";
}

HRESULT WINAPI RecordLookup(HWND owner, int folder, LPITEMIDLIST* list)
{
    std::string line = "lookup " + Hex(folder) + (owner ? " with owner" : "");
    if (missingFolders.count(folder) || listsHandedOut == 16) {
        *list = NULL;  // as the platform leaves it on failure
        shellCalls.push_back(line + " failed");
        return E_FAIL;
    }
    *list = &fakeLists[listsHandedOut++];
    shellCalls.push_back(line + " -> " + ListName(*list));
    return foundStatus;
}

void WINAPI RecordNotify(LONG event, UINT flags, LPCVOID first, LPCVOID second)
{
    shellCalls.push_back("notify " + Hex(event) + " flags " + Hex(flags) + " " + ListName(first) + " " +
                         ListName(second));
}

void WINAPI RecordFree(LPVOID list)
{
    shellCalls.push_back("free " + ListName(list));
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

}  // namespace

struct RefreshCase {
    const char* name;
    std::set<int> missingFolders;
    HRESULT foundStatus;
    std::vector<std::string> expected;
};

TEST(UpdateShellRecorded, SendsEachFoundFolderAndFreesItsList)
{
    const std::vector<RefreshCase> cases = {
        {"both folders found", {}, S_OK,
         {"lookup 0x0 -> list1", "notify 0x9000 flags 0x1000 list1 none", "free list1",
          "lookup 0x11 -> list2", "notify 0x9000 flags 0x1000 list2 none", "free list2",
          "lookup 0x0 -> list3", "notify 0x1000 flags 0x1000 list3 none", "free list3"}},
        {"a positive status is success too", {}, S_FALSE,
         {"lookup 0x0 -> list1", "notify 0x9000 flags 0x1000 list1 none", "free list1",
          "lookup 0x11 -> list2", "notify 0x9000 flags 0x1000 list2 none", "free list2",
          "lookup 0x0 -> list3", "notify 0x1000 flags 0x1000 list3 none", "free list3"}},
        {"My Computer not found: only its step is skipped", {CSIDL_DRIVES}, S_OK,
         {"lookup 0x0 -> list1", "notify 0x9000 flags 0x1000 list1 none", "free list1",
          "lookup 0x11 failed",
          "lookup 0x0 -> list2", "notify 0x1000 flags 0x1000 list2 none", "free list2"}},
        {"desktop not found: My Computer is still sent", {CSIDL_DESKTOP}, S_OK,
         {"lookup 0x0 failed",
          "lookup 0x11 -> list1", "notify 0x9000 flags 0x1000 list1 none", "free list1",
          "lookup 0x0 failed"}},
        {"nothing found: nothing sent or freed", {CSIDL_DESKTOP, CSIDL_DRIVES}, S_OK,
         {"lookup 0x0 failed", "lookup 0x11 failed", "lookup 0x0 failed"}},
    };
    for (const RefreshCase& c : cases) {
        SCOPED_TRACE(c.name);
        RecordedShell shell;
        ASSERT_TRUE(shell.Applied()) << "the DLL does not import the shell calls expected";
        missingFolders = c.missingFolders;
        foundStatus = c.foundStatus;
        CallUpdateShell();
        EXPECT_EQ(shellCalls, c.expected);
    }
}

TEST(UpdateShellRecorded, TwoCallsSendSixAndFreeSixDistinctLists)
{
    RecordedShell shell;
    ASSERT_TRUE(shell.Applied());
    CallUpdateShell();
    CallUpdateShell();

    int lookups = 0, notifies = 0;
    std::vector<std::string> freed;
    for (const std::string& line : shellCalls) {
        lookups += line.rfind("lookup", 0) == 0;
        notifies += line.rfind("notify", 0) == 0;
        if (line.rfind("free ", 0) == 0)
            freed.push_back(line.substr(5));
    }
    EXPECT_EQ(lookups, 6);
    EXPECT_EQ(notifies, 6);
    EXPECT_EQ(freed, (std::vector<std::string>{"list1", "list2", "list3", "list4", "list5", "list6"}));
}
