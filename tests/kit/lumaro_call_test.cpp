// lumaro-call.exe as a user runs it: a command line in, printed result and exit status out.
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lumaro_dll.h"
#include "scratch_folder.h"

namespace {

struct Run {
    DWORD exitCode = 0xcfcfcfcf;
    std::string output;  // standard output and standard error together
};

// Runs build\lumaro-call.exe with `arguments` and collects what it prints.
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

    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    PROCESS_INFORMATION process = {};
    std::string program = TestProgramFolder() + "..\\lumaro-call.exe";
    std::string commandLine = "\"" + program + "\"" + (arguments.empty() ? "" : " " + arguments);
    BOOL started = CreateProcessA(program.c_str(), &commandLine[0], NULL, NULL, TRUE, 0, NULL, NULL, &startup,
                                  &process);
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

bool Exported(const char* name)
{
    return LumaroModule() && GetProcAddress(LumaroModule(), name);
}

std::string UserName()
{
    char name[MAX_PATH] = "";
    DWORD size = sizeof name;
    GetUserNameA(name, &size);
    return name;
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

// An export that the DLL may not offer yet is either called or reported missing.
Case CallOrMissing(const char* lookupName, const std::string& arguments, const std::string& output)
{
    if (Exported(lookupName))
        return {arguments, 0, output, false};
    return {arguments, 1, std::string("lumaro-call: LumaroInstUtils.dll does not export ") + lookupName + "\n",
            false};
}

}  // namespace

TEST(LumaroCall, CallsTheNamedExportAndPrintsItsResult)
{
    const std::vector<Case> cases = {
        {"UninstUnInitialize", 0, "0\n", false},
        CallOrMissing("RegisterAll", "RegisterAll \"Z:\\no such folder\\list.ini\"", "0\n"),
        CallOrMissing("UnRegisterAll", "UnRegisterAll \"Z:\\no such folder\\list.ini\"", "0\n"),
        CallOrMissing("?StubUnRegisterServer@@YAHPBD00@Z", "StubUnRegisterServer a b c", "1\n"),
        CallOrMissing("GetCurrentUserName", "GetCurrentUserName", "1\n" + UserName() + "\n"),
        CallOrMissing("UpdateShell", "UpdateShell", ""),
    };
    for (const Case& one : cases)
        Expect(one);
}

TEST(LumaroCall, RefusesWhatItCannotCall)
{
    const std::vector<Case> cases = {
        {"", 2, "usage: lumaro-call EXPORT [ARGUMENT...]\n", true},
        {"NoSuchExport", 1, "lumaro-call: unknown export NoSuchExport\n", true},
        {"uninstuninitialize", 1, "lumaro-call: unknown export uninstuninitialize\n", true},  // names are exact
        {"UninstUnInitialize extra", 2, "usage: lumaro-call UninstUnInitialize\n", false},
        {"RegisterAll", 2, "usage: lumaro-call RegisterAll TEXT\n", false},
        {"StubUnRegisterServer a b", 2, "usage: lumaro-call StubUnRegisterServer TEXT TEXT TEXT\n", false},
        {"TestDialog", 2, "usage: lumaro-call TestDialog WINDOW\n", false},
        {"TestDialog owner", 2, "lumaro-call: WINDOW must be a number (0 for no owner window), not owner\n", false},
        {"TestDialog 12x", 2, "lumaro-call: WINDOW must be a number (0 for no owner window), not 12x\n", false},
        {"TestDialog -1", 2, "lumaro-call: WINDOW must be a number (0 for no owner window), not -1\n", false},
    };
    for (const Case& one : cases)
        Expect(one);
}

TEST(LumaroCall, PassesATextArgumentAsGiven)
{
    // UnRegister returns 1, without a notice, only when the library at exactly that path loaded
    // and unregistered: a path with blanks has to arrive in one piece.
    std::string fake = TestProgramFolder() + "fakes\\fake_self_registering.dll";
    if (GetFileAttributesA(fake.c_str()) == INVALID_FILE_ATTRIBUTES)
        GTEST_SKIP() << "the fake self-registering library is not built";
    ScratchFolder folder("text argument");
    folder.MakeFolder("a folder with blanks");
    std::string copy = folder / "a folder with blanks\\self registering.dll";
    ASSERT_TRUE(CopyFileA(fake.c_str(), copy.c_str(), FALSE));
    Expect(CallOrMissing("UnRegister", "UnRegister \"" + copy + "\"", "1\n"));
}
