// lumaro-call.exe as a user runs it: a command line in, printed result and exit status out.
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lumaro_dll.h"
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
    BOOL started = CreateProcessW(FromUtf8(program).c_str(), &commandLine[0], NULL, NULL, TRUE, 0, NULL, NULL,
                                  &startup, &process);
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

TEST(LumaroCall, CallsTheNamedExportAndPrintsItsResult)
{
    const std::vector<Case> cases = {
        {"UninstUnInitialize", 0, "0\n", false},
        {"RegisterAll \"Z:\\no such folder\\list.ini\"", 0, "0\n", false},
        {"UnRegisterAll \"Z:\\no such folder\\list.ini\"", 0, "0\n", false},
        {"RegisterAllW \"Z:\\no such folder\\list.ini\"", 0, "0\n", false},
        {"UnRegisterAllW \"Z:\\no such folder\\list.ini\"", 0, "0\n", false},
        {"StubUnRegisterServer a b c", 1, "1\n", false},  // the exit status is the result
        {"GetCurrentUserName", 1, "1\n" + UserName() + "\n", false},
        {"GetCurrentUserNameW", 1, "1\n" + WideUserNameInUtf8() + "\n", false},
        {"UpdateShell", 0, "", false},
        {"UninstRemoveData 8", static_cast<DWORD>(-1), "-1\n", false},  // refused before anything is read
        {"SetNoticeMode 99 \"\"", 0, "0\n", false},   // an unknown mode
        {"SetNoticeModeW 99 \"\"", 0, "0\n", false},
    };
    for (const Case& one : cases)
        Expect(one);
}

TEST(LumaroCall, RefusesWhatItCannotCall)
{
    const std::vector<Case> cases = {
        {"", 2, "usage: lumaro-call EXPORT [ARGUMENT...]\n", true},
        {"NoSuchExport", 3, "lumaro-call: unknown export NoSuchExport\n", true},
        {"uninstuninitialize", 3, "lumaro-call: unknown export uninstuninitialize\n", true},  // names are exact
        {"UninstUnInitialize extra", 2, "usage: lumaro-call UninstUnInitialize\n", false},
        {"RegisterAll", 2, "usage: lumaro-call RegisterAll TEXT\n", false},
        {"UnRegisterW a b", 2, "usage: lumaro-call UnRegisterW TEXT\n", false},
        {"SetNoticeMode 1", 2, "usage: lumaro-call SetNoticeMode NUMBER TEXT\n", false},
        {"UninstRemoveData 1x", 2, "lumaro-call: NUMBER must be a decimal number, not 1x\n", false},
        {"StubUnRegisterServer a b", 2, "usage: lumaro-call StubUnRegisterServer TEXT TEXT TEXT\n", false},
        {"TestDialog", 2, "usage: lumaro-call TestDialog WINDOW\n", false},
        {"TestDialog owner", 2, "lumaro-call: WINDOW must be a number (0 for no owner window), not owner\n", false},
        {"TestDialog 12x", 2, "lumaro-call: WINDOW must be a number (0 for no owner window), not 12x\n", false},
        {"TestDialog -1", 2, "lumaro-call: WINDOW must be a number (0 for no owner window), not -1\n", false},
        // Several calls: the whole line is checked first, so nothing is called (no "1" printed).
        {"StubUnRegisterServer a b c -- NoSuchExport", 3, "lumaro-call: unknown export NoSuchExport\n", true},
        {"StubUnRegisterServer a b c -- UninstRemoveData x", 2,
         "lumaro-call: NUMBER must be a decimal number, not x\n", false},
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
        Expect({std::string(c.exportName) + " \"" + copy + "\"", 1, "1\n", false});
    }
}

// Calls after "--" run in the same process, in order: the unattended mode set by the first holds
// for the others (a shown notice would wait for a user and time the run out), and the exit
// status is the last call's result.
TEST(LumaroCall, SeveralCallsShareOneLoadOfTheLibrary)
{
    ScratchFolder folder("several calls");
    const std::string log = folder / "notices.log";
    const std::string missing = folder / "missing.dll";
    Expect({"SetNoticeModeW 1 \"" + log + "\" -- Register \"" + missing + "\" -- UninstRemoveData 8",
            static_cast<DWORD>(-1), "1\n0\n-1\n", false});
    HANDLE file = CreateFileA(log.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << "no log: the mode did not hold for the next call";
    char content[1024] = "";
    DWORD got = 0;
    ReadFile(file, content, sizeof content - 1, &got, NULL);
    CloseHandle(file);
    EXPECT_NE(std::string(content, got).find(missing + " Did Not Successfully Register"), std::string::npos)
        << content;
    Expect({"UninstRemoveData 8 -- StubUnRegisterServer a b c", 1, "-1\n1\n", false});
    std::string sixtyFourZeros;
    for (int i = 0; i < 64; ++i)
        sixtyFourZeros += "0\n";
    Expect({ManyCalls(64), 0, sixtyFourZeros, false});  // the most one run takes
}
