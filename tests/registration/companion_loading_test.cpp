// How every companion library is loaded and called: from its own folder for what it imports,
// and with COM on the thread around its entry, as the platform's registration tool does.
#include <objbase.h>

#include <algorithm>
#include <functional>
#include <string>

#include "companion_fixture.h"
#include "lumaro_dll.h"
#include "registry_fixture.h"

namespace {

// The calls of one export that each load `library` (or the list naming it) and run its entry.
struct Hook {
    const char* name;
    const char* entry;    // the entry the hook runs
    const char* planted;  // the file name the hook needs the library under
    std::function<int(const std::string& library, const std::string& list)> run;
    int success;
};

const Hook kHooks[] = {
    {"Register", "DllRegisterServer", "component.dll",
     [](const std::string& library, const std::string&) {
         return LumaroFunction<PathExportA>("Register")(library.c_str());
     },
     1},
    {"UnRegister", "DllUnregisterServer", "component.dll",
     [](const std::string& library, const std::string&) {
         return LumaroFunction<PathExportA>("UnRegister")(library.c_str());
     },
     1},
    {"RegisterAll", "DllRegisterServer", "component.dll",
     [](const std::string&, const std::string& list) {
         return LumaroFunction<PathExportA>("RegisterAll")(list.c_str());
     },
     0},
    {"StubRegisterSSL", "DLLRegisterSSL", "secagent.dll",
     [](const std::string&, const std::string&) { return LumaroFunction<NoArgumentExport>("StubRegisterSSL")(); }, 0},
    {"InstallBrowserIntegration", "INSTALLBROWSERINTEGRATION", "component.dll",
     [](const std::string& library, const std::string&) {
         return LumaroFunction<PathExportA>("InstallBrowserIntegration")(library.c_str());
     },
     1},
};

// What the calling thread is in, found out as the probe fake does it.
std::string ThreadComState()
{
    HRESULT joined = CoInitializeEx(NULL, COINIT_APARTMENTTHREADED);
    if (SUCCEEDED(joined))
        CoUninitialize();
    if (joined == RPC_E_CHANGED_MODE)
        return "multithreaded";
    return joined == S_FALSE ? "apartment" : "none";
}

class CompanionLoading : public CompanionTest {
protected:
    CompanionLoading()
    {
        ClearBothHives();
        SetDataDirA(HKEY_LOCAL_MACHINE, "C:\\Data");
        winIni.Set(folder);
    }
    ~CompanionLoading() override { ClearBothHives(); }

    // Plants `fake` for `hook` in the folder and writes a list naming it; returns its path.
    std::string Plant(const Hook& hook, Fake fake)
    {
        const std::string library = folder + "\\" + hook.planted;
        PlantFakeA(fake, library);
        scratch.MakeFile("list.ini", "[REGISTERED]\nFILE0=" + library + "\n");
        return library;
    }

    // The record's lines naming an entry call.
    std::vector<std::string> EntryCalls(const char* entry) const
    {
        std::vector<std::string> calls;
        for (const std::string& line : Record())
            if (line.find(entry) != std::string::npos)
                calls.push_back(line);
        return calls;
    }

    ProgramDirectoryInWinIni winIni;
    // Neither the test program's folder nor the current one.
    const std::string folder = scratch / "Program";
};

}  // namespace

// The loader looks for what a library given by absolute path imports in the library's own
// folder first; without that, a dependency beside it is found only when the current folder
// happens to be that one.
TEST_F(CompanionLoading, ALibraryWhoseDependencyLiesBesideItLoadsFromAnyFolder)
{
    PlantFakeA(Fake::Dependency, folder + "\\dependency.dll");
    for (const Hook& hook : kHooks) {
        SCOPED_TRACE(hook.name);
        const std::string library = Plant(hook, Fake::WithDependency);
        ClearRecord();
        ClearNotices();
        EXPECT_EQ(hook.run(library, scratch / "list.ini"), hook.success);
        EXPECT_EQ(EntryCalls(hook.entry), (std::vector<std::string>{std::string(hook.planted) + " " + hook.entry}));
        const std::vector<std::string> record = Record();
        EXPECT_NE(std::find(record.begin(), record.end(), std::string(hook.planted) + " unload"), record.end());
        for (const std::string& notice : Notices())
            EXPECT_EQ(notice.find("Did Not"), std::string::npos) << notice;
    }

    // The same library without its dependency does not load at all: the fake truly needs it.
    RemoveTree(folder + "\\dependency.dll");
    ClearRecord();
    EXPECT_EQ(LumaroFunction<PathExportA>("Register")((folder + "\\component.dll").c_str()), 0);
    EXPECT_TRUE(Record().empty() || Record() == std::vector<std::string>{"notice"});
}

// A relative path keeps the host's search order: found through the current folder.
TEST_F(CompanionLoading, ARelativePathIsLoadedWithTheHostsSearchOrder)
{
    PlantFakeA(Fake::SelfRegistering, folder + "\\plain.dll");
    CurrentDirectory inScratch(scratch.Path());
    EXPECT_EQ(LumaroFunction<PathExportA>("UnRegister")("Program\\plain.dll"), 1);
    EXPECT_EQ(EntryCalls("DllUnregisterServer"), (std::vector<std::string>{"plain.dll DllUnregisterServer"}));
}

// Every entry runs with COM on the thread. This call initializes it only when the thread was
// not in COM, and undoes only what it did: the host's thread leaves in the state it came in.
TEST_F(CompanionLoading, EveryEntryRunsInCOMAndTheHostThreadKeepsItsOwnState)
{
    struct HostThread {
        const char* state;
        DWORD model;  // COINIT_ flags, or ~0u for a thread not in COM
        const char* entrySees;
    } const threads[] = {
        {"none", ~0u, "apartment"},
        {"apartment", COINIT_APARTMENTTHREADED, "apartment"},
        {"multithreaded", COINIT_MULTITHREADED, "multithreaded"},
    };
    ASSERT_EQ(ThreadComState(), "none");
    for (const HostThread& thread : threads) {
        for (const Hook& hook : kHooks) {
            SCOPED_TRACE(std::string(hook.name) + " on a thread in COM: " + thread.state);
            const std::string library = Plant(hook, Fake::ComProbe);
            if (thread.model != ~0u)
                ASSERT_TRUE(SUCCEEDED(CoInitializeEx(NULL, thread.model)));
            ClearRecord();
            EXPECT_EQ(hook.run(library, scratch / "list.ini"), hook.success);
            EXPECT_EQ(EntryCalls(hook.entry), (std::vector<std::string>{std::string(hook.planted) + " " +
                                                                        hook.entry + " COM " + thread.entrySees}));
            EXPECT_EQ(ThreadComState(), thread.state);
            if (thread.model != ~0u)
                CoUninitialize();
            ASSERT_EQ(ThreadComState(), "none");
        }
    }
}

// LoadLibrary("") would load ".dll" from the current directory: no loader is handed an empty
// path, and each export reports it as the library it cannot load.
TEST_F(CompanionLoading, AnEmptyPathLoadsNothingFromTheCurrentDirectory)
{
    PlantFakeA(Fake::ComProbe, scratch / ".dll");  // serves every entry
    CurrentDirectory inScratch(scratch.Path());
    const std::vector<std::string> failed = {RegistrationFailedNotice("")};
    const std::vector<std::string> notInstalled = {TraceNotice("Found"), kBrowserNotInstalledNotice};
    struct Case {
        const char* name;
        std::function<int()> run;
        std::vector<std::string> notices;
    } const cases[] = {
        {"Register", [] { return LumaroFunction<PathExportA>("Register")(""); }, failed},
        {"UnRegister", [] { return LumaroFunction<PathExportA>("UnRegister")(""); }, failed},
        {"InstallBrowserIntegration", [] { return LumaroFunction<PathExportA>("InstallBrowserIntegration")(""); },
         notInstalled},
        {"RegisterW", [] { return LumaroFunction<PathExport>("RegisterW")(L""); }, failed},
        {"UnRegisterW", [] { return LumaroFunction<PathExport>("UnRegisterW")(L""); }, failed},
        {"InstallBrowserIntegrationW",
         [] { return LumaroFunction<PathExport>("InstallBrowserIntegrationW")(L""); }, notInstalled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearRecord();
        ClearNotices();
        EXPECT_EQ(c.run(), 0);
        EXPECT_EQ(Record(), std::vector<std::string>(c.notices.size(), "notice"));
        EXPECT_EQ(Notices(), c.notices);
    }
}
