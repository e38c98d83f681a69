// What a library handed to the registration exports is, read from its file before anything
// loads it: a file that is no DLL is refused unloaded; a DLL of the other architecture is
// registered by the system's regsvr32 of its own, with the notices and results of a DLL of
// this one; a registration that hangs is ended after a bounded wait.
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "companion_fixture.h"
#include "lumaro_dll.h"
#include "registration/registration_tool.h"
#include "registry_fixture.h"

namespace {

// Every export that registers or unregisters, given the library and a list naming it.
struct Call {
    const char* name;
    bool registering;
    bool returnsResult;  // the list walks always return 0
    std::function<int(const std::string& library, const std::string& list)> run;
};

const Call kCalls[] = {
    {"Register", true, true, [](const std::string& library, const std::string&) {
         return LumaroFunction<PathExportA>("Register")(library.c_str());
     }},
    {"UnRegister", false, true, [](const std::string& library, const std::string&) {
         return LumaroFunction<PathExportA>("UnRegister")(library.c_str());
     }},
    {"RegisterW", true, true, [](const std::string& library, const std::string&) {
         return LumaroFunction<PathExport>("RegisterW")(Wide(library).c_str());
     }},
    {"UnRegisterW", false, true, [](const std::string& library, const std::string&) {
         return LumaroFunction<PathExport>("UnRegisterW")(Wide(library).c_str());
     }},
    {"RegisterAll", true, false, [](const std::string&, const std::string& list) {
         return LumaroFunction<PathExportA>("RegisterAll")(list.c_str());
     }},
    {"UnRegisterAll", false, false, [](const std::string&, const std::string& list) {
         return LumaroFunction<PathExportA>("UnRegisterAll")(list.c_str());
     }},
    {"RegisterAllW", true, false, [](const std::string&, const std::string& list) {
         return LumaroFunction<PathExport>("RegisterAllW")(Wide(list).c_str());
     }},
    {"UnRegisterAllW", false, false, [](const std::string&, const std::string& list) {
         return LumaroFunction<PathExport>("UnRegisterAllW")(Wide(list).c_str());
     }},
};

std::string BuildName(FakeBuild build)
{
    return build == FakeBuild::Own ? "this architecture's build" : "the other architecture's build";
}

class LibraryArchitecture : public CompanionTest {
protected:
    // The library lies in a folder whose name holds a blank, as under Program Files.
    const std::string library = scratch / "Program Files\\Lumaro Pro\\component.dll";
    const std::string list = scratch / "list.ini";

    void WriteList() { scratch.MakeFile("list.ini", "[REGISTERED]\nFILE0=" + library + "\n"); }

    void Clear()
    {
        ClearRecord();
        ClearNotices();
    }

    // Plants the fake with the IMAGE_FILE_DLL flag of its file header cleared.
    void PlantWithoutDllFlag(Fake fake, FakeBuild build)
    {
        PlantFakeA(fake, library, build);
        std::fstream image(library, std::ios::in | std::ios::out | std::ios::binary);
        LONG peOffset = 0;
        image.seekg(0x3C).read(reinterpret_cast<char*>(&peOffset), sizeof peOffset);
        const std::streamoff flags = peOffset + 4 + offsetof(IMAGE_FILE_HEADER, Characteristics);
        WORD characteristics = 0;
        image.seekg(flags).read(reinterpret_cast<char*>(&characteristics), sizeof characteristics);
        ASSERT_TRUE(characteristics & IMAGE_FILE_DLL);
        characteristics &= ~IMAGE_FILE_DLL;
        image.seekp(flags).write(reinterpret_cast<const char*>(&characteristics), sizeof characteristics);
        ASSERT_TRUE(image.good());
    }
};

}  // namespace

// Each is refused by every export with the failure notice, and nothing of it runs: a fake
// would record its load and entry calls. An EXE that exports DllRegisterServer is mapped by
// the loader as readily as a DLL: called, it would be reported as registered, and with the
// kit's EXE the test program itself would crash (seen on Wine).
TEST_F(LibraryArchitecture, AFileThatIsNoDllIsRefusedAndNeverLoaded)
{
    struct Case {
        const char* file;
        std::function<void()> plant;
    } const cases[] = {
        {"an empty file", [&] { scratch.MakeFile("Program Files\\Lumaro Pro\\component.dll", ""); }},
        {"a DOS header alone", [&] {
             std::string dos(64, '\0');
             dos[0] = 'M', dos[1] = 'Z', dos[0x3C] = 64;  // the PE header would follow, but the file ends
             scratch.MakeFile("Program Files\\Lumaro Pro\\component.dll", dos);
         }},
        {"an EXE exporting the entries", [&] { PlantFakeA(Fake::SelfRegisteringExe, library); }},
        {"the other architecture's EXE exporting the entries",
         [&] { PlantFakeA(Fake::SelfRegisteringExe, library, FakeBuild::OtherArchitecture); }},
        {"a DLL without the DLL flag", [&] { PlantWithoutDllFlag(Fake::SelfRegistering, FakeBuild::Own); }},
        {"the other architecture's DLL without the DLL flag",
         [&] { PlantWithoutDllFlag(Fake::SelfRegistering, FakeBuild::OtherArchitecture); }},
    };
    WriteList();
    for (const Case& c : cases) {
        c.plant();
        for (const Call& call : kCalls) {
            SCOPED_TRACE(std::string(call.name) + " given " + c.file);
            Clear();
            EXPECT_EQ(call.run(library, list), 0);
            EXPECT_EQ(Record(), (std::vector<std::string>{"notice"}));
            EXPECT_EQ(Notices(), (std::vector<std::string>{RegistrationFailedNotice(library)}));
        }
    }
}

// A library of the other architecture goes to the system's regsvr32 of that architecture,
// whose exit code stands for the entry's result: every export gives what it gives for a
// library of its own architecture. Without WoW64 there is no such tool, and it fails.
TEST_F(LibraryArchitecture, TheOtherArchitectureRegistersAsThisOneOnA64BitWindows)
{
    struct Result {
        long status;
        bool ok;
    } const results[] = {{S_OK, true}, {static_cast<long>(E_FAIL), false}};
    WriteList();
    for (FakeBuild build : {FakeBuild::Own, FakeBuild::OtherArchitecture}) {
        PlantFakeA(Fake::SelfRegistering, library, build);
        const bool runs = build == FakeBuild::Own || OnWindows64();
        for (const Result& result : results) {
            ChooseResult(library, result.status);
            for (const Call& call : kCalls) {
                SCOPED_TRACE(std::string(call.name) + ", " + BuildName(build) + ", status " +
                             std::to_string(result.status));
                Clear();
                const int returned = call.run(library, list);
                const char* entry =
                    call.registering ? "component.dll DllRegisterServer" : "component.dll DllUnregisterServer";
                std::vector<std::string> record;
                if (runs)
                    record = {"component.dll load", entry, "component.dll unload"};
                const bool ok = runs && result.ok;
                if (!ok || call.registering)
                    record.push_back("notice");
                EXPECT_EQ(Record(), record);
                if (!ok)
                    EXPECT_EQ(Notices(), (std::vector<std::string>{RegistrationFailedNotice(library)}));
                else if (call.registering)
                    EXPECT_EQ(Notices(), (std::vector<std::string>{RegisteredNotice(library)}));
                else
                    EXPECT_EQ(Notices(), (std::vector<std::string>{}));
                EXPECT_EQ(returned, call.returnsResult && ok ? 1 : 0);
            }
        }
    }
}

// The tool is given the full path: a relative one is taken from the current folder.
TEST_F(LibraryArchitecture, ARelativePathReachesTheOtherArchitecturesToolWhole)
{
    if (!OnWindows64())
        GTEST_SKIP() << "no WoW64: a library of the other architecture cannot register here";
    PlantFakeA(Fake::SelfRegistering, library, FakeBuild::OtherArchitecture);
    CurrentDirectory inScratch(scratch / "Program Files");
    EXPECT_EQ(LumaroFunction<PathExportA>("UnRegister")("Lumaro Pro\\component.dll"), 1);
    EXPECT_EQ(Record(), (std::vector<std::string>{"component.dll load", "component.dll DllUnregisterServer",
                                                  "component.dll unload"}));
}

// A registration that never ends costs the installer the tool's wait, then fails; the tool's
// process is ended, not left behind. The tool is run here as the exports run it, with a
// wait of two seconds in place of their minute.
TEST_F(LibraryArchitecture, AHungRegistrationFailsAfterTheWaitAndItsProcessEnds)
{
    if (!OnWindows64())
        GTEST_SKIP() << "no WoW64: a library of the other architecture cannot register here";
    const DWORD waitMs = 2000;
    PlantFakeA(Fake::Hanging, library, FakeBuild::OtherArchitecture);
    for (SelfRegistrationStep step : {SelfRegistrationStep::Register, SelfRegistrationStep::Unregister}) {
        const bool registering = step == SelfRegistrationStep::Register;
        SCOPED_TRACE(registering ? "registering" : "unregistering");
        Clear();
        const auto start = std::chrono::steady_clock::now();
        DWORD exitCode = 0xCFCFCFCF;
        EXPECT_EQ(RunRegistrationTool(Wide(library).c_str(), step, waitMs, &exitCode), static_cast<DWORD>(ERROR_TIMEOUT));
        EXPECT_EQ(exitCode, 0u);
        const auto waited =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        EXPECT_GE(waited.count(), static_cast<long long>(waitMs));
        EXPECT_LT(waited.count(), static_cast<long long>(waitMs) + 15000);

        const std::vector<std::string> record = Record();
        ASSERT_EQ(record.size(), 2u);
        EXPECT_EQ(record[0], "component.dll load");
        const std::string called = std::string("component.dll ") +
                                   (registering ? "DllRegisterServer" : "DllUnregisterServer") + " in process ";
        ASSERT_EQ(record[1].compare(0, called.size(), called), 0) << record[1];  // no unload: ended, not let finish
        HANDLE tool = OpenProcess(SYNCHRONIZE, FALSE, std::stoul(record[1].substr(called.size())));
        if (tool != NULL) {
            EXPECT_EQ(WaitForSingleObject(tool, 0), WAIT_OBJECT_0) << "the tool still runs";
            CloseHandle(tool);
        }
    }
}

// A bare name the current folder does not hold is left to the loader's search (here PATH, as
// for a system library): what it finds registers when it is a DLL, and is refused otherwise.
TEST_F(LibraryArchitecture, ANameFoundByTheLoadersSearchMustBeADllToo)
{
    struct Case {
        Fake fake;
        int registered;
        std::vector<std::string> record;
    } const cases[] = {
        {Fake::SelfRegistering, 1,
         {"lumaro_searched.dll load", "lumaro_searched.dll DllRegisterServer", "lumaro_searched.dll unload", "notice"}},
        {Fake::SelfRegisteringExe, 0, {"notice"}},
    };
    const std::string onPath = scratch / "on path";
    char path[8192];
    const DWORD length = GetEnvironmentVariableA("PATH", path, sizeof path);
    ASSERT_LT(length, sizeof path);
    const std::string previousPath(path, length);
    SetEnvironmentVariableA("PATH", (onPath + ";" + previousPath).c_str());
    scratch.MakeFolder("elsewhere");
    CurrentDirectory elsewhere(scratch / "elsewhere");
    for (const Case& c : cases) {
        PlantFakeA(c.fake, onPath + "\\lumaro_searched.dll");
        Clear();
        EXPECT_EQ(LumaroFunction<PathExportA>("Register")("lumaro_searched.dll"), c.registered);
        EXPECT_EQ(Record(), c.record);
    }
    SetEnvironmentVariableA("PATH", previousPath.c_str());
}

// Registrations of the other architecture on eight threads at once: each library is
// registered and unregistered exactly as often as its own thread asked, each call reporting
// what its own tool did: a command line shared by the threads would start one thread's tool
// with another's library.
TEST_F(LibraryArchitecture, EightThreadsRegisteringTheOtherArchitectureEachRegisterTheirOwn)
{
    if (!OnWindows64())
        GTEST_SKIP() << "no WoW64: a library of the other architecture cannot register here";
    static const int kThreads = 8, kRounds = 2;
    struct Worker {
        std::wstring library;
        int registered = 0, unregistered = 0;
        static DWORD WINAPI Run(void* self)
        {
            Worker* worker = static_cast<Worker*>(self);
            for (int round = 0; round < kRounds; ++round) {
                worker->registered += LumaroFunction<PathExport>("RegisterW")(worker->library.c_str());
                worker->unregistered += LumaroFunction<PathExport>("UnRegisterW")(worker->library.c_str());
            }
            return 0;
        }
    } workers[kThreads];
    for (int i = 0; i < kThreads; ++i) {
        const std::string path = scratch / ("Program Files\\thread" + std::to_string(i) + ".dll");
        PlantFakeA(Fake::OwnRecord, path, FakeBuild::OtherArchitecture);
        workers[i].library = Wide(path);
    }
    ASSERT_EQ(LumaroFunction<NoticeModeExportA>("SetNoticeMode")(1, nullptr), 1);  // no box on the workers
    HANDLE threads[kThreads];
    for (int i = 0; i < kThreads; ++i) {
        threads[i] = CreateThread(NULL, 0, Worker::Run, &workers[i], 0, NULL);
        ASSERT_NE(threads[i], nullptr);
    }
    EXPECT_EQ(WaitForMultipleObjects(kThreads, threads, TRUE, 5 * 60 * 1000), WAIT_OBJECT_0);
    for (HANDLE thread : threads)
        CloseHandle(thread);
    EXPECT_EQ(LumaroFunction<NoticeModeExportA>("SetNoticeMode")(0, nullptr), 1);

    // Each library ran its entries exactly as its own thread called them, and no other's.
    std::vector<std::string> calls;
    for (int round = 0; round < kRounds; ++round)
        calls.insert(calls.end(), {"DllRegisterServer", "DllUnregisterServer"});
    for (int i = 0; i < kThreads; ++i) {
        std::ifstream file(scratch / ("Program Files\\thread" + std::to_string(i) + ".calls"));
        std::vector<std::string> lines;
        for (std::string line; std::getline(file, line);)
            lines.push_back(line);
        EXPECT_EQ(lines, calls) << "thread" << i << ".dll";
    }
    for (const Worker& worker : workers) {
        EXPECT_EQ(worker.registered, kRounds) << Utf8(worker.library);
        EXPECT_EQ(worker.unregistered, kRounds) << Utf8(worker.library);
    }
}
