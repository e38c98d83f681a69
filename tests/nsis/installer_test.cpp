// The example NSIS installer (examples/nsis/lumaro-setup.nsi) run for real under Wine, twice
// over: with its windows, while the watcher plays the user, pressing every notice and driving
// the options dialog; and silently (/S) with nobody at the screen, where both must end on
// their own and the library logs its notices instead. With a person at the screen the example
// asks for the failures only (SetNoticeModeW mode 2): every notice is logged, the failures are
// shown. The installer logs each export's
// result to a file; the fake companion libraries log the calls they received.
#include <windows.h>
#include <shlobj.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "files.h"
#include "installer_run.h"
#include "lumaro_dll.h"
#include "notice_log.h"
#include "notices.h"
#include "registry_fixture.h"
#include "resources/resource.h"
#include "scratch_folder.h"

using ::testing::ElementsAreArray;

class NsisInstaller : public InstallerTest {
protected:
    // The record lies in the install folder but is not installed: the uninstaller must leave it.
    NsisInstaller() : InstallerTest("Lumaro Pro\\calls.txt") {}

    // /D= must come last and takes the rest of the line, blanks included.
    std::string InstallLine(const char* options) const
    {
        return "\"" + TestProgramFolder() + "lumaro-setup.exe\" " + options + " /RESULTS=" + results +
               " /D=" + installFolder;
    }

    // _?= keeps the uninstaller in place: without it, it copies itself to a temporary folder,
    // starts the copy and ends at once.
    std::string UninstallLine(const std::string& options) const
    {
        return "\"" + installFolder + "\\uninstall.exe\" " + options + " /RESULTS=" + results + " _?=" +
               installFolder;
    }

    InstallerRun Install()
    {
        Watcher user;
        return RunInstaller(InstallLine(""), &user);
    }
    InstallerRun Uninstall(const std::function<void(HWND)>& onDialog)
    {
        Watcher user{onDialog};
        return RunInstaller(UninstallLine(""), &user);
    }

    // Each companion was called once, with what setup hands it, and Win.ini names the program folder.
    void ExpectCompanionsSetUp() const
    {
        EXPECT_EQ(CallLog("LumaroViewer.dll"), "DllRegisterServer\n");
        EXPECT_EQ(CallLog("LumaroFilter.dll"), "DllRegisterServer\n");
        EXPECT_EQ(CallLog("secagent.dll"),
                  "DLLRegisterSSL(" + machineData + "\\Kestrane\\Lumaro\\SSL\\lumarossl.ini, " + installFolder + ", 0)\n");
        EXPECT_EQ(CallLog("LumaroBrowser.dll"), "INSTALLBROWSERINTEGRATION\n");
        EXPECT_EQ(ReadIni("win.ini", "Lumaro", "Dir"), installFolder);
    }

    // What an uninstall leaves of the product: no Win.ini section, no DataDir, no key.
    static void ExpectNothingOfTheProductLeft()
    {
        EXPECT_FALSE(WinIniHasLumaroSection());
        EXPECT_FALSE(MakerKeyExists(HKEY_CURRENT_USER));
        EXPECT_FALSE(MakerKeyExists(HKEY_LOCAL_MACHINE));
    }

    // Installs and checks that it went through, for the uninstall tests.
    void InstallSilently() { InstallUnattended(InstallLine("/S"), results); }
};

TEST_F(NsisInstaller, InstallCallsEveryExportAndRegistersTheCompanions)
{
    InstallerRun run = Install();

    ASSERT_TRUE(run.started);
    ASSERT_TRUE(run.finished) << "the installer did not end in time";
    EXPECT_EQ(run.exitCode, 0u);

    char user[260];
    DWORD size = sizeof user;
    ASSERT_TRUE(GetUserNameA(user, &size));
    EXPECT_EQ(Result("Install", "SetNoticeModeW"), "1");  // mode 2: failures shown, the rest logged
    EXPECT_EQ(Result("Install", "GetCurrentUserNameW"), "1");
    EXPECT_EQ(Result("Install", "UserName"), user);
    EXPECT_EQ(Result("Install", "RegisterAllW"), "0");
    EXPECT_EQ(Result("Install", "StubRegisterSSL"), "0");
    EXPECT_EQ(Result("Install", "InstallBrowserIntegrationW"), "1");
    EXPECT_EQ(Result("Install", "UpdateShell"), "");  // no result; "error" when not called

    // Nothing failed, so nothing is shown. The log holds one success notice per listed library,
    // in list order (the SSL service registers without a word), and the browser integration's
    // trace of four notices.
    EXPECT_THAT(run.NoticeTexts(), ::testing::IsEmpty());
    EXPECT_EQ(run.dialogsShown, 0);
    EXPECT_THAT(ReadNoticeLogA(noticeLog), ElementsAreArray(Logged(SetupNotices(installFolder))));

    ExpectCompanionsSetUp();
}

// On a machine the product never saw, setup writes both DataDir values and lays out both data
// folders (the machine's with the SSL service's folder below what StubRegisterSSL appends), so
// nothing is reported missing; the uninstall's choice removes both folders, and it leaves no
// value, key or Win.ini section behind. The data folders are the prefix's own, as a user's are.
TEST_F(NsisInstaller, FirstInstallLaysOutBothDataFoldersAndTheUninstallTakesThemAway)
{
    ClearBothHives();
    const std::string user = ShellFolder(CSIDL_APPDATA) + "\\Kestrane\\Lumaro";
    const std::string machine = ShellFolder(CSIDL_COMMON_APPDATA) + "\\Kestrane\\Lumaro";

    InstallerRun run = Install();

    ASSERT_TRUE(run.finished) << "the installer did not end in time";
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_THAT(run.NoticeTexts(), ::testing::IsEmpty());  // mode 2: no failure, nothing shown
    EXPECT_EQ(ReadDataDir(HKEY_CURRENT_USER), user);
    EXPECT_EQ(ReadDataDir(HKEY_LOCAL_MACHINE), machine);
    for (const std::string& folder : {user, machine})
        for (const char* entry : {"\\Lumaro.ini", "\\Sites", "\\GateScripts"})
            EXPECT_NE(GetFileAttributesA((folder + entry).c_str()), INVALID_FILE_ATTRIBUTES) << folder << entry;
    const std::string ssl = machine + "\\Kestrane\\Lumaro\\SSL";
    EXPECT_NE(GetFileAttributesA(ssl.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(CallLog("secagent.dll"), "DLLRegisterSSL(" + ssl + "\\lumarossl.ini, " + installFolder + ", 0)\n");

    run = RunInstaller(UninstallLine("/S /REMOVEDATA=1"));

    ASSERT_TRUE(run.finished) << "the uninstaller did not end in time";
    EXPECT_EQ(Result("Uninstall", "UninstRemoveData"), "0");
    // No notice added; the removal's own lines say what went from each folder.
    std::vector<LoggedNotice> logged = ReadNoticeLogA(noticeLog);
    EXPECT_THAT(NoticesOnly(logged), ElementsAreArray(Logged(SetupNotices(installFolder))));
    EXPECT_THAT(StepLines(logged), ::testing::ElementsAre(::testing::StartsWith("Whole data folder: removed "),
                                               ::testing::StartsWith("Whole data folder: removed ")));
    for (const std::string& folder : {user, machine})
        EXPECT_THAT(StepLines(logged), ::testing::Contains(::testing::EndsWith(" from " + folder))) << folder;
    for (const std::string& maker : {ShellFolder(CSIDL_APPDATA), ShellFolder(CSIDL_COMMON_APPDATA)})
        EXPECT_EQ(GetFileAttributesA((maker + "\\Kestrane").c_str()), INVALID_FILE_ATTRIBUTES) << maker;
    EXPECT_FALSE(MakerKeyExists(HKEY_CURRENT_USER));
    EXPECT_FALSE(MakerKeyExists(HKEY_LOCAL_MACHINE));
    EXPECT_FALSE(WinIniHasLumaroSection());
}

TEST_F(NsisInstaller, SilentInstallShowsNothingAndLogsEveryNotice)
{
    InstallerRun run = RunInstaller(InstallLine("/S"));

    ASSERT_TRUE(run.started);
    ASSERT_TRUE(run.finished) << "the silent installer did not end within 60 s: a window is waiting for nobody";
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_EQ(Result("Install", "SetNoticeModeW"), "1");
    EXPECT_EQ(Result("Install", "GetCurrentUserNameW"), "1");
    EXPECT_EQ(Result("Install", "RegisterAllW"), "0");
    EXPECT_EQ(Result("Install", "StubRegisterSSL"), "0");
    EXPECT_EQ(Result("Install", "InstallBrowserIntegrationW"), "1");
    EXPECT_EQ(Result("Install", "UpdateShell"), "");

    // What would have been a message box each, in order; line breaks logged as blanks.
    EXPECT_THAT(ReadNoticeLogA(noticeLog), ElementsAreArray(Logged(SetupNotices(installFolder))));

    ExpectCompanionsSetUp();
}

struct UninstallCase {
    const char* name;
    bool machineDataDir;           // DataDir present in the machine hive
    bool removeWholeFolder;        // check the whole-folder box and press OK, else Cancel
    const char* initializeResult;  // what UninstInitialize returned
    bool userDataRemoved;
    bool machineDataRemoved;
    std::vector<int> messages;  // string-table notices shown, in order
};

class NsisUninstaller : public NsisInstaller, public ::testing::WithParamInterface<UninstallCase> {};

TEST_P(NsisUninstaller, RunsTheOptionsDialogAndRemovesWhatWasChosen)
{
    const UninstallCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(InstallSilently());
    scratch.Make(DataTreesOfBothHives());
    if (!c.machineDataDir)
        RemoveDataDirValue(HKEY_LOCAL_MACHINE);

    bool coupled = false;
    InstallerRun run = Uninstall([&](HWND dialog) {
        if (c.removeWholeFolder) {
            ClickBox(dialog, IDC_REMOVE_ALL);
            coupled = IsBoxChecked(dialog, IDC_REMOVE_INI) && IsBoxChecked(dialog, IDC_REMOVE_SCRIPTS);
            PressButton(dialog, IDOK);
        } else {
            PressButton(dialog, IDCANCEL);
        }
    });

    ASSERT_TRUE(run.finished) << "the uninstaller did not end in time";
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_EQ(run.dialogsShown, 1);
    EXPECT_EQ(coupled, c.removeWholeFolder);
    EXPECT_EQ(Result("Uninstall", "SetNoticeModeW"), "1");  // mode 2: the failures are shown
    EXPECT_EQ(Result("Uninstall", "UnRegisterAll"), "0");
    EXPECT_EQ(Result("Uninstall", "UninstInitialize"), c.initializeResult);
    EXPECT_EQ(Result("Uninstall", "UninstUnInitialize"), "0");

    ExpectMessages(run.notices, c.messages);

    // The whole folder goes with its emptied parent "Kestrane".
    EXPECT_EQ(scratch.Exists("user\\Kestrane"), !c.userDataRemoved);
    EXPECT_EQ(scratch.Exists("machine\\Kestrane"), !c.machineDataRemoved);
    if (!c.userDataRemoved)
        EXPECT_TRUE(scratch.Exists("user\\" + kDataTree[1]));
    if (!c.machineDataRemoved)
        EXPECT_TRUE(scratch.Exists("machine\\" + kDataTree[1]));

    // The uninstaller's own part: its files and the Win.ini entry are gone, the companions'
    // record (not installed by it) stays.
    EXPECT_FALSE(scratch.Exists("Lumaro Pro\\secagent.dll"));
    EXPECT_FALSE(scratch.Exists("Lumaro Pro\\Register.ini"));
    EXPECT_TRUE(scratch.Exists("Lumaro Pro\\calls.txt"));
    EXPECT_EQ(CallLog("LumaroViewer.dll"), "DllRegisterServer\nDllUnregisterServer\n");
    ExpectNothingOfTheProductLeft();
}

INSTANTIATE_TEST_SUITE_P(
    Choices, NsisUninstaller,
    ::testing::Values(UninstallCase{"WholeFolderFromBothHives", true, true, "0", true, true, {}},
                      UninstallCase{"MachineHiveWithoutDataDir", false, true, "0", true, false,
                                    {IDS_DATA_FOLDER_NOT_FOUND}},
                      UninstallCase{"Cancelled", true, false, "-1", false, false, {}}),
    [](const ::testing::TestParamInfo<UninstallCase>& info) { return std::string(info.param.name); });

class NsisSilentUninstall : public NsisInstaller, public ::testing::WithParamInterface<SilentUninstallCase> {};

TEST_P(NsisSilentUninstall, ShowsNothingAndRemovesOnlyTheDataAskedFor)
{
    const SilentUninstallCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(InstallSilently());
    size_t installNotices = ReadNoticeLogA(noticeLog).size();
    scratch.Make(DataTreesOfBothHives());
    if (!c.machineDataDir)
        RemoveDataDirValue(HKEY_LOCAL_MACHINE);

    InstallerRun run = RunInstaller(UninstallLine(std::string("/S ") + c.options));

    ASSERT_NO_FATAL_FAILURE(ExpectSilentUninstall(run, c, results, noticeLog, installNotices));

    EXPECT_EQ(CallLog("LumaroViewer.dll"), "DllRegisterServer\nDllUnregisterServer\n");
    EXPECT_EQ(CallLog("LumaroFilter.dll"), "DllRegisterServer\nDllUnregisterServer\n");
    std::vector<std::string> entries = scratch.List();
    EXPECT_EQ(DataLeft(entries, "user"), c.userDataLeft);
    EXPECT_EQ(DataLeft(entries, "machine"), c.machineDataLeft);
    EXPECT_FALSE(scratch.Exists("Lumaro Pro\\secagent.dll"));
    EXPECT_FALSE(scratch.Exists("Lumaro Pro\\Register.ini"));
    ExpectNothingOfTheProductLeft();
}

INSTANTIATE_TEST_SUITE_P(Choices, NsisSilentUninstall, ::testing::ValuesIn(kSilentUninstallCases),
                         [](const ::testing::TestParamInfo<SilentUninstallCase>& info) {
                             return std::string(info.param.name);
                         });
