// Paths that could make a call wait for ever or read past the caller's text: devices, pipes
// and device paths in every spelling are refused before anything opens them, names too long
// for the profile functions before those see them, and the system reads only the library's
// own copy of a caller's text.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>

#include "companion_fixture.h"
#include "lumaro_dll.h"
#include "registry_fixture.h"

namespace {

// A pipe whose server never answers: opening it succeeds, and a read waits for ever.
class SilentPipe {
public:
    explicit SilentPipe(const char* name)
        : pipe_(CreateNamedPipeA((std::string("\\\\.\\pipe\\") + name).c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE,
                                 PIPE_UNLIMITED_INSTANCES, 4096, 4096, 0, NULL))
    {
        EXPECT_NE(pipe_, INVALID_HANDLE_VALUE) << name;
    }
    ~SilentPipe() { CloseHandle(pipe_); }

private:
    HANDLE pipe_;
};

// Every export that opens a library path given to it, directly or as a list entry.
struct PathCall {
    const char* name;
    std::function<int(const std::string& path, const std::string& list)> run;
    bool browser;  // its notices are the browser integration's
};

const PathCall kPathCalls[] = {
    {"Register", [](const std::string& path, const std::string&) {
         return LumaroFunction<PathExportA>("Register")(path.c_str());
     }, false},
    {"UnRegisterW", [](const std::string& path, const std::string&) {
         return LumaroFunction<PathExport>("UnRegisterW")(Wide(path).c_str());
     }, false},
    {"InstallBrowserIntegration", [](const std::string& path, const std::string&) {
         return LumaroFunction<PathExportA>("InstallBrowserIntegration")(path.c_str());
     }, true},
    {"InstallBrowserIntegrationW", [](const std::string& path, const std::string&) {
         return LumaroFunction<PathExport>("InstallBrowserIntegrationW")(Wide(path).c_str());
     }, true},
    {"RegisterAll", [](const std::string&, const std::string& list) {
         return LumaroFunction<PathExportA>("RegisterAll")(list.c_str());
     }, false},
    {"UnRegisterAllW", [](const std::string&, const std::string& list) {
         return LumaroFunction<PathExport>("UnRegisterAllW")(Wide(list).c_str());
     }, false},
};

class HostilePaths : public CompanionTest {
protected:
    void Clear()
    {
        ClearRecord();
        ClearNotices();
    }
};

}  // namespace

// Each is refused at once with the failure notice, and nothing is loaded: a device or a pipe
// opened and read for the library's header would never return.
TEST_F(HostilePaths, DevicesPipesAndDevicePathsAreRefusedBeforeAnyOpen)
{
    SilentPipe pipe("lumaro-hostile");
    const std::string component = scratch / "component.dll";
    PlantFakeA(Fake::BrowserIntegration, component);  // would load, for every spelling of its path
    const std::string folder = scratch.Path();
    const std::string paths[] = {
        "AUX", "aux.dll", "C:AUX", folder + "\\NUL.dll", folder + "\\com1.dll", folder + "\\Com1 .txt",
        folder + "\\LPT\xB9.dll", folder + "\\COM\xB2", folder + "\\CONIN$", folder + "\\PRN:stream",
        "\\\\.\\pipe\\lumaro-hostile", "//./pipe/lumaro-hostile", "\\\\./pipe\\lumaro-hostile",
        "/\\.\\pipe/lumaro-hostile", "\\\\?\\" + component, "\\\\?/" + component, "//?/" + component,
        "\\??\\" + component, "\\\\.\\" + component, "\\\\.\\COM1",
    };
    const std::string list = scratch / "list.ini";
    for (const std::string& path : paths) {
        scratch.MakeFile("list.ini", "[REGISTERED]\nFILE0=" + path + "\n");
        for (const PathCall& call : kPathCalls) {
            SCOPED_TRACE(std::string(call.name) + " given " + path);
            Clear();
            const auto start = std::chrono::steady_clock::now();
            EXPECT_EQ(call.run(path, list), 0);
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
            const std::vector<std::string> notices =
                call.browser ? std::vector<std::string>{TraceNotice("Found"), kBrowserNotInstalledNotice}
                             : std::vector<std::string>{RegistrationFailedNotice(path)};
            EXPECT_EQ(Notices(), notices);
            EXPECT_EQ(Record(), std::vector<std::string>(notices.size(), "notice"));  // nothing loaded
        }
    }
}

// Wine's profile functions resolve a bare list name against the Windows folder in an area of
// MAX_PATH and overran it; a name they cannot take whole is refused before they see it.
TEST_F(HostilePaths, ListNamesTooLongForTheProfileFunctionsAreNotRead)
{
    const std::wstring names[] = {
        std::wstring(600, L'l') + L".ini", std::wstring(5000, L'l'), Wide(scratch.Path()) + L"\\" + std::wstring(300, L'l'),
    };
    for (const std::wstring& name : names) {
        for (const char* walk : {"RegisterAllW", "UnRegisterAllW"}) {
            SCOPED_TRACE(std::string(walk) + " of " + std::to_string(name.size()) + " characters");
            Clear();
            EXPECT_EQ(LumaroFunction<PathExport>(walk)(name.c_str()), 0);
            EXPECT_TRUE(Notices().empty());
        }
    }
}

// The system is given the library's own copy of every path: a caller's text whose zero is the
// last unit before a page nobody may read is never read past (Wine's CreateFileW of "\\", and
// of "C:" in 64-bit, read the next page and ended in an access violation).
TEST_F(HostilePaths, ACallersTextEndingAtAPageEdgeIsNeverReadPast)
{
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    const DWORD page = system.dwPageSize;
    BYTE* pages = static_cast<BYTE*>(VirtualAlloc(NULL, 2 * page, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    ASSERT_NE(pages, nullptr);
    DWORD old;
    ASSERT_TRUE(VirtualProtect(pages + page, page, PAGE_NOACCESS, &old));

    const char* wideExports[] = {"RegisterW", "UnRegisterW", "InstallBrowserIntegrationW", "RegisterAllW",
                                 "UnRegisterAllW"};
    const char* ansiExports[] = {"Register", "UnRegister", "InstallBrowserIntegration", "RegisterAll",
                                 "UnRegisterAll"};
    for (const char* text : {"\\\\", "C:", "x"}) {
        // Each text in turn at the very end of the readable page, its zero the last unit there.
        const std::wstring wide = Wide(text);
        wchar_t* wideAtEdge = reinterpret_cast<wchar_t*>(pages + page) - (wide.size() + 1);
        std::copy(wide.c_str(), wide.c_str() + wide.size() + 1, wideAtEdge);
        for (const char* name : wideExports) {
            SCOPED_TRACE(std::string(name) + " given " + text);
            Clear();
            EXPECT_EQ(LumaroFunction<PathExport>(name)(wideAtEdge), 0);
        }
        EXPECT_EQ(LumaroFunction<NoticeModeExport>("SetNoticeModeW")(0, wideAtEdge), 0) << text;

        char* ansiAtEdge = reinterpret_cast<char*>(pages + page) - (std::strlen(text) + 1);
        std::copy(text, text + std::strlen(text) + 1, ansiAtEdge);
        for (const char* name : ansiExports) {
            SCOPED_TRACE(std::string(name) + " given " + text);
            Clear();
            EXPECT_EQ(LumaroFunction<PathExportA>(name)(ansiAtEdge), 0);
        }
        EXPECT_EQ(LumaroFunction<NoticeModeExportA>("SetNoticeMode")(0, ansiAtEdge), 0) << text;
    }
    VirtualFree(pages, 0, MEM_RELEASE);
}

// The SSL library's folder from Win.ini is judged as every other library path: a pipe folder
// (a pipe named secagent.dll) is refused at once, and so is a value that filled the read's
// area, whose first 259 characters name another folder (where a library waits here). Both show
// what was read in the not-found notice.
TEST_F(HostilePaths, TheSslLibrarysFolderIsNoPipeAndNeverAFolderCutShort)
{
    SilentPipe pipe("secagent.dll");
    ClearBothHives();
    SetDataDirA(HKEY_LOCAL_MACHINE, "C:\\Data");
    ProgramDirectoryInWinIni winIni;
    const std::string before = "SSL Service Did Not Successfully Register\n(Couldn't find ";
    const size_t kept = MAX_PATH - 1 - before.size() - 3 - 1;  // the notice's room for the path

    const std::string longDirectory = scratch.Path() + "\\" + std::string(300 - scratch.Path().size() - 1, 'd');
    const std::string cutDirectory = longDirectory.substr(0, MAX_PATH - 1);
    PlantFake(Fake::SslService, L"\\\\?\\" + Wide(cutDirectory) + L"\\secagent.dll");
    struct Case {
        std::string directory;
        std::string shown;
    } const cases[] = {
        {"\\\\.\\pipe", "\\\\.\\pipe\\secagent.dll"},
        {"//./pipe", "//./pipe\\secagent.dll"},
        {"\\\\./pipe/", "\\\\./pipe/\\secagent.dll"},
        {longDirectory, cutDirectory.substr(0, kept) + "..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.directory.substr(0, 40));
        winIni.Set(c.directory);
        Clear();
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(LumaroFunction<NoArgumentExport>("StubRegisterSSL")(), 0);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
        EXPECT_EQ(Record(), (std::vector<std::string>{"notice"}));  // nothing loaded
        EXPECT_EQ(Notices(), (std::vector<std::string>{SslNotFoundNotice(c.shown)}));
    }
    ClearBothHives();
}
