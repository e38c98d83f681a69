// Register and UnRegister of one library, and the exports of the registration subsystem.
#include <functional>
#include <string>

#include "companion_fixture.h"
#include "lumaro_dll.h"
#include "notice_log.h"
#include "registry_fixture.h"

namespace {

// These tests call the Register and UnRegister exports on fake libraries planted in a scratch
// folder and compare two logs with what each call should leave behind: the record of loads, entry
// calls and notices in order, and the text of the notices. Both logs accumulate across calls, so a
// loop that expects the same result each time empties them first. A separate test needs no
// fixture, as it mostly looks up names in the module's export table.
const char kFailed[] = " Did Not Successfully Register\n";

class SelfRegistration : public CompanionTest {};

}  // namespace

TEST(RegistrationExports, PlainNamesAndTheStubOnlyUnderItsDecoratedName)
{
    for (const char* name :
         {"RegisterAll", "Register", "UnRegisterAll", "UnRegister", "StubRegisterSSL", "InstallBrowserIntegration"})
        EXPECT_NE(GetProcAddress(LumaroModule(), name), nullptr) << name;

    EXPECT_EQ(GetProcAddress(LumaroModule(), "StubUnRegisterServer"), nullptr);
    // This is the C++ mangled form of the three-text signature, where 20 is the length of the
    // function's name. Neither it nor the plain name may resolve, only the spelling held in the
    // constant below.
    EXPECT_EQ(GetProcAddress(LumaroModule(), "_Z20StubUnRegisterServerPKcS0_S0_"), nullptr);
    StubExport stub = LumaroFunction<StubExport>(kStubUnRegisterServerName);
    // Fatal, because the next lines call through this pointer.
    ASSERT_NE(stub, nullptr);
    EXPECT_EQ(stub(nullptr, nullptr, nullptr), 1);  // reads none of its texts
    EXPECT_EQ(stub("a", "b", "c"), 1);
}

// A status code counts as success unless it is negative, for both entries.
TEST_F(SelfRegistration, ResultFollowsTheSignOfTheEntrysStatusCode)
{
    struct Case {
        // A long has 32 bits on Windows, so 0x80004005 and 0x80000000 become negative here, while
        // 0x7FFFFFFF is the largest success.
        long status;
        int ok;
    } const cases[] = {
        {0, 1}, {1, 1}, {0x7FFFFFFF, 1}, {-1, 0}, {static_cast<long>(0x80004005), 0}, {static_cast<long>(0x80000000), 0},
    };
    const std::string library = scratch / "component.dll";
    PlantFakeA(Fake::SelfRegistering, library);
    for (const Case& c : cases) {
        // One planted library serves every case, so its status must be set before the two calls.
        ChooseResult(library, c.status);
        ClearRecord();
        ClearNotices();
        EXPECT_EQ(LumaroFunction<PathExportA>("Register")(library.c_str()), c.ok) << c.status;
        EXPECT_EQ(LumaroFunction<PathExportA>("UnRegister")(library.c_str()), c.ok) << c.status;

        // Each entry runs inside its own load, and the library is gone before the notice shows.
        std::vector<std::string> record = {"component.dll load", "component.dll DllRegisterServer",
                                           "component.dll unload", "notice", "component.dll load",
                                           "component.dll DllUnregisterServer", "component.dll unload"};
        std::vector<std::string> notices = {c.ok ? RegisteredNotice(library) : RegistrationFailedNotice(library)};
        // UnRegister is silent on success but reports a failure with the same notice as Register.
        // A good status thus leaves seven record lines and one notice, a negative one eight lines
        // and two notices.
        if (!c.ok) {
            record.push_back("notice");
            notices.push_back(RegistrationFailedNotice(library));
        }
        EXPECT_EQ(Record(), record) << c.status;
        EXPECT_EQ(Notices(), notices) << c.status;
    }
}

TEST_F(SelfRegistration, LibrariesThatCannotRegisterAreReleasedAndReported)
{
    const std::string withoutEntries = scratch / "plain.dll";
    const std::string notALibrary = scratch / "text.dll";
    const std::string missing = scratch / "missing.dll";
    PlantFakeA(Fake::WithoutEntries, withoutEntries);
    scratch.MakeFile("text.dll", "not a library at all");

    for (const std::string& path : {withoutEntries, notALibrary, missing}) {
        EXPECT_EQ(LumaroFunction<PathExportA>("Register")(path.c_str()), 0) << path;
        EXPECT_EQ(LumaroFunction<PathExportA>("UnRegister")(path.c_str()), 0) << path;
    }
    // Only plain.dll reaches a load, and each of its loads is paired with an unload before the
    // notice. The other two paths leave nothing but notices, two each, which makes six in all.
    EXPECT_EQ(Record(), (std::vector<std::string>{"plain.dll load", "plain.dll unload", "notice", "plain.dll load",
                                                  "plain.dll unload", "notice", "notice", "notice", "notice",
                                                  "notice"}));
    EXPECT_EQ(Notices(), (std::vector<std::string>{RegistrationFailedNotice(withoutEntries), RegistrationFailedNotice(withoutEntries),
                                                   RegistrationFailedNotice(notALibrary), RegistrationFailedNotice(notALibrary),
                                                   RegistrationFailedNotice(missing), RegistrationFailedNotice(missing)}));
}

// The notice area holds 360 bytes: a longer path is cut, its beginning kept.
TEST_F(SelfRegistration, ALongPathIsCutToFitTheNotice)
{
    // The fixed text after the path takes 31 bytes. A path of 328 gives 359, which fits with the
    // terminating zero; one of 329 is cut to 325 characters plus three dots, again 328.
    const std::string after = kFailed;
    struct Case {
        size_t length;
        std::string shown;
    } const cases[] = {
        {359 - after.size(), std::string(359 - after.size(), 'x')},
        {360 - after.size(), std::string(356 - after.size(), 'x') + "..."},
        {3000, std::string(356 - after.size(), 'x') + "..."},
    };
    for (const Case& c : cases) {
        ClearNotices();
        // No library has this name, so Register fails and its failure notice carries the path.
        const std::string path(c.length, 'x');
        EXPECT_EQ(LumaroFunction<PathExportA>("Register")(path.c_str()), 0) << c.length;
        EXPECT_EQ(Notices(), (std::vector<std::string>{RegistrationFailedNotice(c.shown)})) << c.length;
    }
}

// The log line of a failure says at which stage it failed and with which status, after the
// notice's text, which stays as it is; one line per library, for both entries.
TEST_F(SelfRegistration, TheLogLineNamesTheStageAFailureStoppedAt)
{
    struct Case {
        const char* what;
        std::function<void(const std::string& path)> plant;
        std::string registering, unregistering;  // what the line says after the text
    };
    const bool sent = OnWindows64();  // where a DLL of the other architecture goes to its regsvr32
    const Case cases[] = {
        {"a missing file", [](const std::string&) {}, " (not found: error 2)", " (not found: error 2)"},
        {"an EXE", [](const std::string& path) { PlantFakeA(Fake::SelfRegisteringExe, path); },
         " (not a DLL: error 193)", " (not a DLL: error 193)"},
        {"a DLL of the other architecture",
         [](const std::string& path) {
             PlantFakeA(Fake::SelfRegistering, path, FakeBuild::OtherArchitecture);
             ChooseResult(path, static_cast<long>(E_FAIL));
         },
         sent ? " (a DLL of the other architecture: its regsvr32 ended with exit code 5)"
              : " (a DLL of the other architecture, which this Windows cannot run: error 193)",
         sent ? " (a DLL of the other architecture: its regsvr32 ended with exit code 5)"
              : " (a DLL of the other architecture, which this Windows cannot run: error 193)"},
        {"a DLL whose dependency is missing", [](const std::string& path) { PlantFakeA(Fake::WithDependency, path); },
         " (load failed: error 126)", " (load failed: error 126)"},
        {"a DLL without the entries", [](const std::string& path) { PlantFakeA(Fake::WithoutEntries, path); },
         " (no DllRegisterServer: error 127)", " (no DllUnregisterServer: error 127)"},
        {"a DLL whose entries fail",
         [](const std::string& path) {
             PlantFakeA(Fake::SelfRegistering, path);
             ChooseResult(path, static_cast<long>(E_FAIL));
         },
         " (DllRegisterServer returned HRESULT 0x80004005)", " (DllUnregisterServer returned HRESULT 0x80004005)"},
    };
    const std::string log = scratch / "notices.log";
    ASSERT_EQ(LumaroFunction<NoticeModeExportA>("SetNoticeMode")(1, log.c_str()), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = "case" + std::to_string(&c - cases);
        scratch.MakeFolder(folder);
        const std::string library = scratch / (folder + "\\component.dll");
        c.plant(library);
        DeleteFileA(log.c_str());
        EXPECT_EQ(LumaroFunction<PathExportA>("Register")(library.c_str()), 0);
        EXPECT_EQ(LumaroFunction<PathExportA>("UnRegister")(library.c_str()), 0);
        const std::string failed = library + " Did Not Successfully Register ";
        std::vector<LoggedNotice> lines = ReadNoticeLogA(log);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].text, failed + c.registering);
        EXPECT_EQ(lines[1].text, failed + c.unregistering);
    }
    EXPECT_EQ(LumaroFunction<NoticeModeExportA>("SetNoticeMode")(0, nullptr), 1);
}
