// A process start that Wine fails by itself (error 1359) is tried once more and said so; a
// second such failure, or any other, is the caller's. CreateProcessW is stood in for through
// the test program's own import table, so no program is started.
#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "import_patch.h"
#include "process_start.h"

namespace {

// What the stand-in does: fail with `error` the first `failures` calls, then succeed.
DWORD failError;
int failuresLeft;
int calls;

BOOL WINAPI StandInCreateProcessW(LPCWSTR, LPWSTR, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES, BOOL, DWORD,
                                  LPVOID, LPCWSTR, LPSTARTUPINFOW, LPPROCESS_INFORMATION process)
{
    ++calls;
    if (failuresLeft > 0) {
        --failuresLeft;
        SetLastError(failError);
        return FALSE;
    }
    *process = PROCESS_INFORMATION();
    return TRUE;
}

struct StartCase {
    const char* name;
    DWORD error;
    int failures;
    BOOL started;
    int calls;
    DWORD lastError;  // when not started
    bool retrySaid;   // the test's output says the start is tried again
};

void PrintTo(const StartCase& c, std::ostream* out)
{
    *out << c.name;
}

class ProcessStart : public ::testing::TestWithParam<StartCase> {};

TEST_P(ProcessStart, RetriesWinesInternalErrorOnce)
{
    const StartCase& c = GetParam();
    ImportPatch patch(GetModuleHandleA(NULL), "kernel32.dll", "CreateProcessW",
                      reinterpret_cast<const void*>(&StandInCreateProcessW));
    ASSERT_TRUE(patch.Applied());
    failError = c.error;
    failuresLeft = c.failures;
    calls = 0;

    wchar_t commandLine[] = L"program.exe --option";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    ::testing::internal::CaptureStdout();
    BOOL started = StartProcessW(NULL, commandLine, FALSE, 0, &startup, &process);
    DWORD error = GetLastError();
    std::string output = ::testing::internal::GetCapturedStdout();

    EXPECT_EQ(started, c.started);
    EXPECT_EQ(calls, c.calls);
    if (!c.started)
        EXPECT_EQ(error, c.lastError);
    EXPECT_EQ(output.find("trying once more") != std::string::npos, c.retrySaid) << output;
    if (c.retrySaid)
        EXPECT_NE(output.find("program.exe --option"), std::string::npos) << output;
}

INSTANTIATE_TEST_SUITE_P(Cases, ProcessStart,
                         ::testing::Values(
                             StartCase{"FirstTryStarts", 0, 0, TRUE, 1, 0, false},
                             StartCase{"InternalErrorOnceThenStarts", ERROR_INTERNAL_ERROR, 1, TRUE, 2, 0, true},
                             StartCase{"InternalErrorTwiceFails", ERROR_INTERNAL_ERROR, 2, FALSE, 2,
                                       ERROR_INTERNAL_ERROR, true},
                             StartCase{"OtherErrorIsNotRetried", ERROR_FILE_NOT_FOUND, 1, FALSE, 1,
                                       ERROR_FILE_NOT_FOUND, false}),
                         [](const ::testing::TestParamInfo<StartCase>& info) { return info.param.name; });

}  // namespace
