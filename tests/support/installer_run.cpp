#include "installer_run.h"

#include <ostream>
#include <sstream>

#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include <shlobj.h>

#include "files.h"
#include "notice_log.h"
#include "notices.h"
#include "process_start.h"
#include "registry_fixture.h"
#include "resources/resource.h"
#include "window_watcher.h"

std::vector<std::string> InstallerRun::NoticeTexts() const
{
    return ::NoticeTexts(notices);
}

InstallerRun RunInstaller(const std::string& commandLine, const Watcher* watcher, DWORD timeoutMilliseconds)
{
    InstallerRun run;
    // Installers start helpers of their own (Inno Setup's setup runs a second program, its
    // uninstaller a copy of itself), and a helper waiting on a window outlives the program
    // started here. In one job they can all be ended, and only they.
    HANDLE job = CreateJobObjectA(NULL, NULL);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back(0);
    if (job == NULL ||
        !StartProcessA(NULL, line.data(), FALSE, CREATE_SUSPENDED, &startup, &process)) {
        if (job != NULL)
            CloseHandle(job);
        return run;
    }
    AssignProcessToJobObject(job, process.hProcess);
    ResumeThread(process.hThread);
    run.started = true;
    if (watcher) {
        WindowWatch watch(process.dwProcessId, *watcher, run);
        DWORD start = GetTickCount();
        while (WaitForSingleObject(process.hProcess, kWatchPollMilliseconds) == WAIT_TIMEOUT &&
               GetTickCount() - start <= timeoutMilliseconds)
            watch.AnswerNewWindows();
    }
    if (WaitForSingleObject(process.hProcess, watcher ? 0 : timeoutMilliseconds) == WAIT_OBJECT_0) {
        run.finished = true;
        GetExitCodeProcess(process.hProcess, &run.exitCode);
    } else {
        TerminateJobObject(job, 1);
        TerminateProcess(process.hProcess, 1);
        WaitForSingleObject(process.hProcess, 5000);
    }
    // Closing the job ends nothing: an uninstaller's last helper goes on removing the program.
    CloseHandle(job);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return run;
}

void InstallUnattended(const std::string& commandLine, const std::string& results)
{
    // A failed ASSERT returns from this helper, not from the test that called it; a caller that
    // must stop has to look at HasFatalFailure().
    InstallerRun run = RunInstaller(commandLine);
    ASSERT_TRUE(run.finished) << "setup did not end within 60 s: " << commandLine;
    ASSERT_EQ(run.exitCode, 0u) << commandLine;
    ASSERT_EQ(ReadIni(results, "Install", "RegisterAllW"), "0") << commandLine;
}

std::string CompanionCallLog(const std::string& calls, const std::string& library)
{
    std::string log;
    std::istringstream record(ReadFileTextA(calls));
    // The blank keeps a library whose name merely begins the same from matching. For "a.dll", the
    // lines "a.dll load", "a.dll Entry" and "b.dll Entry" give "Entry" and a line feed.
    const std::string prefix = library + " ";
    for (std::string line; std::getline(record, line);)
        if (line.compare(0, prefix.size(), prefix) == 0 && line != prefix + "load" && line != prefix + "unload")
            log += line.substr(prefix.size()) + "\n";
    return log;
}

std::string ReadIni(const std::string& file, const char* section, const char* key)
{
    char value[1024];
    // The returned length leaves out the terminator, and a value longer than 1023 characters is
    // cut there.
    DWORD length = GetPrivateProfileStringA(section, key, "<missing>", value, sizeof value, file.c_str());
    return std::string(value, length);
}

void RemoveLumaroFromWinIni()
{
    // A null key deletes the whole section.
    WritePrivateProfileStringA("Lumaro", NULL, NULL, "win.ini");
}

bool WinIniHasLumaroSection()
{
    // The names of every section, each ended by a zero, the list by a second one.
    char names[32768];
    DWORD length = GetPrivateProfileSectionNamesA(names, sizeof names, "win.ini");
    for (const char* name = names; name < names + length && *name; name += lstrlenA(name) + 1)
        if (lstrcmpiA(name, "Lumaro") == 0)
            return true;
    return false;
}

std::string ReadDataDir(HKEY hive)
{
    char value[1024];
    DWORD size = sizeof value;
    if (RegGetValueA(hive, kProductKeyPath, "DataDir", RRF_RT_REG_SZ, NULL, value, &size) != ERROR_SUCCESS)
        return "<missing>";
    return value;
}

bool MakerKeyExists(HKEY hive)
{
    HKEY key;
    if (RegOpenKeyExA(hive, "Software\\Kestrane", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

std::string ShellFolder(int csidl)
{
    char path[MAX_PATH];
    if (SHGetFolderPathA(NULL, csidl, NULL, SHGFP_TYPE_CURRENT, path) != S_OK)
        return "<none>";
    return path;
}

bool WaitUntilGone(const std::string& path, DWORD timeoutMilliseconds)
{
    DWORD start = GetTickCount();
    // The path is tried before the clock, so one already gone gives true even with a timeout of 0.
    while (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) {
        if (GetTickCount() - start > timeoutMilliseconds)
            return false;
        Sleep(50);
    }
    return true;
}

const std::vector<std::string> kDataTree = {
    "Kestrane\\Lumaro\\settings.ini",
    "Kestrane\\Lumaro\\GateScripts\\s.gs",
};

static const std::vector<std::string> kWholeTree = {"Kestrane\\", "Kestrane\\Lumaro\\",
                                                    "Kestrane\\Lumaro\\GateScripts\\",
                                                    "Kestrane\\Lumaro\\GateScripts\\s.gs",
                                                    "Kestrane\\Lumaro\\settings.ini"};
static const std::vector<std::string> kWithoutScripts = {"Kestrane\\", "Kestrane\\Lumaro\\",
                                                         "Kestrane\\Lumaro\\settings.ini"};

// The whole folder goes with its emptied parent "Kestrane".
const std::vector<SilentUninstallCase> kSilentUninstallCases = {
    {"WholeFolderFromBothHives", "/REMOVEDATA=1", true, "0", {}, {}, {}},
    {"ScriptsOnly", "/REMOVEDATA=4", true, "0", kWithoutScripts, kWithoutScripts, {}},
    {"MachineHiveWithoutDataDir", "/REMOVEDATA=1", false, "0", {}, kWholeTree, {IDS_DATA_FOLDER_NOT_FOUND}},
    {"OutOfRangeRemovesNothing", "/REMOVEDATA=8", true, "-1", kWholeTree, kWholeTree, {}},
    {"NothingAskedNothingRemoved", "", true, "<missing>", kWholeTree, kWholeTree, {}},
};

void PrintTo(const SilentUninstallCase& c, std::ostream* out)
{
    *out << c.name;
}

void ExpectSilentUninstall(const InstallerRun& run, const SilentUninstallCase& c, const std::string& results,
                           const std::string& noticeLog, size_t linesBefore)
{
    ASSERT_TRUE(run.finished) << "the uninstaller did not end within 60 s: a window is waiting for nobody";
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_EQ(ReadIni(results, "Uninstall", "SetNoticeModeW"), "1");
    EXPECT_EQ(ReadIni(results, "Uninstall", "UnRegisterAll"), "0");
    EXPECT_EQ(ReadIni(results, "Uninstall", "UninstRemoveData"), c.removeDataResult);
    EXPECT_EQ(ReadIni(results, "Uninstall", "UninstInitialize"), "<missing>");
    EXPECT_EQ(ReadIni(results, "Uninstall", "UninstUnInitialize"), "0");

    std::vector<LoggedNotice> logged = ReadNoticeLogA(noticeLog);
    ASSERT_GE(logged.size(), linesBefore);
    EXPECT_THAT(NoticesOnly(std::vector<LoggedNotice>(logged.begin() + linesBefore, logged.end())),
                ::testing::ElementsAreArray(LoggedFailures(StringTableMessages(c.messages), ERROR_FILE_NOT_FOUND)));
}

std::vector<std::string> DataLeft(const std::vector<std::string>& scratchList, const std::string& hive)
{
    std::vector<std::string> left;
    const std::string prefix = hive + "\\";
    // Entries must be longer than the prefix, which leaves out the hive's own folder: for "user",
    // "user\" is skipped and "user\Kestrane\" gives "Kestrane\".
    for (const std::string& entry : scratchList)
        if (entry.size() > prefix.size() && entry.compare(0, prefix.size(), prefix) == 0)
            left.push_back(entry.substr(prefix.size()));
    return left;
}

std::vector<std::string> DataTreesOfBothHives()
{
    std::vector<std::string> entries;
    for (const char* hive : {"user\\", "machine\\"})
        for (const std::string& entry : kDataTree)
            entries.push_back(hive + entry);
    return entries;
}

void InstallerTest::SetUp()
{
    // The installers carry the kit's sample companions, which log where the fakes do.
    SetEnvironmentVariableA("LUMARO_FAKE_RECORD", calls.c_str());
    SetEnvironmentVariableA("LUMARO_SAMPLE_LOG", calls.c_str());
    ClearBothHives();
    RemoveLumaroFromWinIni();
    SetDataDirA(HKEY_CURRENT_USER, userData);
    SetDataDirA(HKEY_LOCAL_MACHINE, machineData);
    scratch.MakeFolder("temp");
    SetEnvironmentVariableA("TEMP", temp.c_str());
    SetEnvironmentVariableA("TMP", temp.c_str());
}

void InstallerTest::TearDown()
{
    // A null value removes the variable, so programs started later do not inherit this test's
    // record path.
    SetEnvironmentVariableA("LUMARO_FAKE_RECORD", NULL);
    SetEnvironmentVariableA("LUMARO_SAMPLE_LOG", NULL);
    ClearBothHives();
    RemoveLumaroFromWinIni();
}
