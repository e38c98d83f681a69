// lumaro-call.exe as a user runs it: a command line in, printed result and exit status out.
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lumaro_dll.h"
#include "process_start.h"
#include "registry_fixture.h"
#include "scratch_folder.h"
#include "text_forms.h"

namespace {

struct Run {
    DWORD exitCode = 0xcfcfcfcf;
    std::string output;  // standard output and standard error together
};

// Runs build\lumaro-call.exe with `arguments` (UTF-8, handed on as wide text) and collects
// what it prints.
Run RunLumaroCall(const std::string& arguments)
{
    Run run;
    SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, NULL, TRUE};
    HANDLE readEnd = NULL;
    HANDLE writeEnd = NULL;
    if (!CreatePipe(&readEnd, &writeEnd, &inheritable, 0)) {
        ADD_FAILURE() << "CreatePipe failed";
        return run;
    }
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    PROCESS_INFORMATION process = {};
    std::string program = TestProgramFolder() + "..\\lumaro-call.exe";
    std::wstring commandLine = FromUtf8("\"" + program + "\"" + (arguments.empty() ? "" : " " + arguments));
    BOOL started = StartProcessW(FromUtf8(program).c_str(), &commandLine[0], TRUE, 0, &startup, &process);
    CloseHandle(writeEnd);  // the child holds the only write end now: reading ends when it exits
    if (!started) {
        ADD_FAILURE() << "cannot start " << program << " (error " << GetLastError() << ")";
        CloseHandle(readEnd);
        return run;
    }
    // What it prints fits in the pipe. A call that shows a notice would wait for a user here.
    if (WaitForSingleObject(process.hProcess, 30000) == WAIT_TIMEOUT) {
        ADD_FAILURE() << "lumaro-call " << arguments << " did not finish: waiting for a notice?";
        TerminateProcess(process.hProcess, 0xdead);
        WaitForSingleObject(process.hProcess, INFINITE);
    }
    char chunk[4096];
    DWORD got = 0;
    while (ReadFile(readEnd, chunk, sizeof chunk, &got, NULL) && got > 0)
        run.output.append(chunk, got);
    GetExitCodeProcess(process.hProcess, &run.exitCode);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    CloseHandle(readEnd);
    return run;
}

std::string WithoutCarriageReturns(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

std::string UserName()
{
    char name[MAX_PATH] = "";
    DWORD size = sizeof name;
    GetUserNameA(name, &size);
    return name;
}

std::string WideUserNameInUtf8()
{
    wchar_t name[MAX_PATH] = L"";
    DWORD size = MAX_PATH;
    GetUserNameW(name, &size);
    return Utf8(name);
}

// `count` calls of UninstUnInitialize, separated by "--".
std::string ManyCalls(int count)
{
    std::string line = "UninstUnInitialize";
    for (int i = 1; i < count; ++i)
        line += " -- UninstUnInitialize";
    return line;
}

struct Case {
    std::string arguments;
    DWORD exitCode;
    std::string output;  // exact, or the start of it when `prefixOnly`
    bool prefixOnly;
};

void Expect(const Case& expected)
{
    Run run = RunLumaroCall(expected.arguments);
    std::string output = WithoutCarriageReturns(run.output);
    EXPECT_EQ(run.exitCode, expected.exitCode) << "lumaro-call " << expected.arguments << "\n" << output;
    if (expected.prefixOnly)
        EXPECT_EQ(output.substr(0, expected.output.size()), expected.output) << "lumaro-call " << expected.arguments;
    else
        EXPECT_EQ(output, expected.output) << "lumaro-call " << expected.arguments;
}

}  // namespace

// One line per call, naming its export; the exit status says whether the result means success
// as the export documents it (1 for Register and the like, 0 for RegisterAll and the like).
TEST(LumaroCall, CallsTheNamedExportAndPrintsItsResult)
{
    const std::vector<Case> cases = {
        {"UninstUnInitialize", 0, "UninstUnInitialize: 0\n", false},
        {"RegisterAll \"Z:\\no such folder\\list.ini\"", 0, "RegisterAll: 0\n", false},
        {"UnRegisterAll \"Z:\\no such folder\\list.ini\"", 0, "UnRegisterAll: 0\n", false},
        {"RegisterAllW \"Z:\\no such folder\\list.ini\"", 0, "RegisterAllW: 0\n", false},
        {"UnRegisterAllW \"Z:\\no such folder\\list.ini\"", 0, "UnRegisterAllW: 0\n", false},
        {"StubUnRegisterServer a b c", 0, "StubUnRegisterServer: 1\n", false},
        {std::string(kStubUnRegisterServerName) + " a b c", 0, "StubUnRegisterServer: 1\n", false},
        {"GetCurrentUserName", 0, "GetCurrentUserName: " + UserName() + "\n", false},
        {"GetCurrentUserNameW", 0, "GetCurrentUserNameW: " + WideUserNameInUtf8() + "\n", false},
        {"UpdateShell", 0, "UpdateShell: done\n", false},
        // Results that mean failure: exit status 1.
        {"UninstRemoveData 8", 1, "UninstRemoveData: -1\n", false},  // refused before anything is read
        {"UninstRemoveData -2147483648", 1, "UninstRemoveData: -1\n", false},  // the smallest int
        {"UninstPreviewData 8", 1, "UninstPreviewData: -1\n", false},
        {"SetNoticeMode 99 \"\"", 1, "SetNoticeMode: 0\n", false},  // an unknown mode
        {"SetNoticeModeW 99 \"\"", 1, "SetNoticeModeW: 0\n", false},
        // One failure among successes is enough; --unattended "" silences the notice without a log.
        {"--unattended \"\" Register \"Z:\\no such folder\\a.dll\" -- UninstUnInitialize", 1,
         "Register: 0\nUninstUnInitialize: 0\n", false},
    };
    for (const Case& one : cases)
        Expect(one);
}

// The removal's and the preview's result is the number of steps that failed or would be
// refused: any but 0 exits with 1. A DataDir that is no full path is refused before anything is
// opened; a hive without one has nothing to do.
TEST(LumaroCall, ARemovalWithAStepThatDidNotRunExitsWithOne)
{
    RequireSandbox();
    const struct {
        const char* dataDir;  // in the user hive; NULL for none
        DWORD exitCode;
        const char* output;
    } cases[] = {
        {NULL, 0, "UninstRemoveData: 0\nUninstPreviewData: 0\n"},
        {"relative\\Kestrane\\Lumaro", 1, "UninstRemoveData: 1\nUninstPreviewData: 1\n"},
    };
    for (const auto& c : cases) {
        ClearBothHives();
        if (c.dataDir)
            SetDataDirA(HKEY_CURRENT_USER, c.dataDir);
        Expect({"--unattended \"\" UninstRemoveData 4 -- UninstPreviewData 4", c.exitCode, c.output, false});
    }
    ClearBothHives();
}

TEST(LumaroCall, RefusesWhatItCannotCall)
{
    const std::string numberError = "lumaro-call: NUMBER must be a decimal number from -2147483648 to 2147483647, not ";
    const std::string windowError = "lumaro-call: WINDOW must be a number (0 for no owner window), not ";
    const std::vector<Case> cases = {
        {"", 2, "usage: lumaro-call [--unattended LOG | --failures-only LOG] EXPORT [ARGUMENT...]", true},
        {"--unattended", 2, "lumaro-call: --unattended needs a LOG", true},
        {"--unattended \"\"", 2, "usage: lumaro-call [--unattended LOG", true},  // and no call
        {"--failures-only", 2, "lumaro-call: --failures-only needs a LOG", true},
        {"--failures-only \"\"", 2, "usage: lumaro-call [--unattended LOG", true},
        {"NoSuchExport", 3, "lumaro-call: unknown export NoSuchExport\n", true},
        {"uninstuninitialize", 3, "lumaro-call: unknown export uninstuninitialize\n", true},  // names are exact
        {"UninstUnInitialize extra", 2, "usage: lumaro-call UninstUnInitialize\n", false},
        {"RegisterAll", 2, "usage: lumaro-call RegisterAll TEXT\n", false},
        {"UnRegisterW a b", 2, "usage: lumaro-call UnRegisterW TEXT\n", false},
        {"SetNoticeMode 1", 2, "usage: lumaro-call SetNoticeMode NUMBER TEXT\n", false},
        {"UninstRemoveData 1x", 2, numberError + "1x\n", false},
        {"UninstRemoveData \"\"", 2, numberError + "\n", false},
        {"UninstRemoveData +1", 2, numberError + "+1\n", false},
        {"UninstRemoveData 2147483648", 2, numberError + "2147483648\n", false},  // one past the largest int
        {"UninstRemoveData -2147483649", 2, numberError + "-2147483649\n", false},
        {"UninstRemoveData 4294967297", 2, numberError + "4294967297\n", false},  // 1 once cut to 32 bits
        {"StubUnRegisterServer a b", 2, "usage: lumaro-call StubUnRegisterServer TEXT TEXT TEXT\n", false},
        {"TestDialog", 2, "usage: lumaro-call TestDialog WINDOW\n", false},
        {"TestDialog owner", 2, windowError + "owner\n", false},
        {"TestDialog 12x", 2, windowError + "12x\n", false},
        {"TestDialog -1", 2, windowError + "-1\n", false},
        {"TestDialog 0x", 2, windowError + "0x\n", false},
        {"TestDialog 18446744073709551616", 2, windowError + "18446744073709551616\n", false},  // past 64 bits
        // Several calls: the whole line is checked first, so nothing is called (no line printed).
        {"StubUnRegisterServer a b c -- NoSuchExport", 3, "lumaro-call: unknown export NoSuchExport\n", true},
        {"StubUnRegisterServer a b c -- UninstRemoveData x", 2, numberError + "x\n", false},
        {"StubUnRegisterServer a b c --", 2, "lumaro-call: an export is missing before or after \"--\"\n", true},
        {"-- StubUnRegisterServer a b c", 2, "lumaro-call: an export is missing before or after \"--\"\n", true},
        {"UpdateShell -- -- UpdateShell", 2, "lumaro-call: an export is missing before or after \"--\"\n", true},
        {ManyCalls(65), 2, "lumaro-call: at most 64 calls in one run\n", false},
    };
    for (const Case& one : cases)
        Expect(one);
}

// UnRegister returns 1, without a notice, only when the library at exactly that path loaded and
// unregistered: a path with blanks has to arrive in one piece, and for the wide twin a path
// outside the ANSI code page too.
TEST(LumaroCall, PassesATextArgumentAsGiven)
{
    const std::wstring fake = FromUtf8(TestProgramFolder() + "fakes\\fake_self_registering.dll");
    ScratchFolder folder("text argument");
    struct Case {
        const char* exportName;
        std::string folderName;  // UTF-8
    } const cases[] = {
        {"UnRegister", "a folder with blanks"},
        {"UnRegisterW", "a folder with blanks"},
        {"UnRegisterW", "\xd0\x9f\xd0\xb0\xd0\xba\xd0\xb5\xd1\x82 \xe5\xae\x89\xe8\xa3\x85"},  // Cyrillic, CJK
    };
    for (const Case& c : cases) {
        const std::string copy = folder.Path() + "\\" + c.folderName + "\\self registering.dll";
        CreateDirectoryW(FromUtf8(folder.Path() + "\\" + c.folderName).c_str(), NULL);
        ASSERT_TRUE(CopyFileW(fake.c_str(), FromUtf8(copy).c_str(), FALSE)) << copy;
        Expect({std::string(c.exportName) + " \"" + copy + "\"", 0, std::string(c.exportName) + ": 1\n", false});
    }
}

// Calls after "--" run in the same process, in order: the unattended mode set by the first holds
// for the others (a shown notice would wait for a user and time the run out). --unattended sets
// it before the first call, and when its log cannot be opened nothing is called.
TEST(LumaroCall, SeveralCallsShareOneLoadOfTheLibrary)
{
    ScratchFolder folder("several calls");
    const std::string missing = folder / "missing.dll";
    struct {
        std::string log;
        std::string calls;
        std::string output;
    } const unattended[] = {
        {folder / "set.log", "SetNoticeModeW 1 \"" + (folder / "set.log") + "\" -- Register \"" + missing + "\"",
         "SetNoticeModeW: 1\nRegister: 0\n"},
        {folder / "option.log", "--unattended \"" + (folder / "option.log") + "\" Register \"" + missing + "\"",
         "Register: 0\n"},
    };
    for (const auto& run : unattended) {
        Expect({run.calls + " -- UninstRemoveData 8", 1, run.output + "UninstRemoveData: -1\n", false});
        HANDLE file = CreateFileA(run.log.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
        ASSERT_NE(file, INVALID_HANDLE_VALUE) << "no log: the mode did not hold for the next call";
        char content[1024] = "";
        DWORD got = 0;
        ReadFile(file, content, sizeof content - 1, &got, NULL);
        CloseHandle(file);
        EXPECT_NE(std::string(content, got).find(missing + " Did Not Successfully Register"), std::string::npos)
            << content;
    }
    const std::string unwritable = folder / "no such folder\\notices.log";
    for (const char* option : {"--unattended", "--failures-only"})
        Expect({std::string(option) + " \"" + unwritable + "\" StubUnRegisterServer a b c", 1,
                "lumaro-call: " + std::string(option) + ": cannot log notices to " + unwritable + "; nothing called\n",
                false});

    // --failures-only shows a notice of a failure only: a registered library is logged, no box
    // waits (one would time the run out).
    const std::string registering = TestProgramFolder() + "fakes\\fake_self_registering.dll";
    const std::string failuresLog = folder / "failures.log";
    Expect({"--failures-only \"" + failuresLog + "\" Register \"" + registering + "\"", 0, "Register: 1\n", false});
    HANDLE file = CreateFileA(failuresLog.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << "--failures-only named no log";
    char content[1024] = "";
    DWORD got = 0;
    ReadFile(file, content, sizeof content - 1, &got, NULL);
    CloseHandle(file);
    EXPECT_NE(std::string(content, got).find(registering + " Successfully Registered!"), std::string::npos) << content;
    Expect({"UninstRemoveData 8 -- StubUnRegisterServer a b c", 1, "UninstRemoveData: -1\nStubUnRegisterServer: 1\n",
            false});
    std::string sixtyFourLines;
    for (int i = 0; i < 64; ++i)
        sixtyFourLines += "UninstUnInitialize: 0\n";
    Expect({ManyCalls(64), 0, sixtyFourLines, false});  // the most one run takes
}
