// The example Inno Setup installer (examples/inno/lumaro-setup.iss) run for real under Wine:
// setup and uninstaller with /VERYSILENT /SUPPRESSMSGBOXES and nobody at the screen. Both
// must end on their own; the library logs its notices instead of showing them, the script
// logs each export's result and the fake companion libraries record the calls they received.
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "files.h"
#include "installer_run.h"
#include "lumaro_dll.h"
#include "notice_log.h"
#include "notices.h"
#include "registry_fixture.h"
#include "scratch_folder.h"
#include "text_forms.h"

using ::testing::ElementsAreArray;

static const char kUninstallKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Lumaro Pro_is1";

class InnoSetup : public InstallerTest {
protected:
    InnoSetup() : InstallerTest("record.txt") {}

    void SetUp() override
    {
        InstallerTest::SetUp();
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, kUninstallKey);
    }

    void TearDown() override
    {
        InstallerTest::TearDown();
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, kUninstallKey);
    }

    std::string InstallLine() const
    {
        return "\"" + TestProgramFolder() + "lumaro-inno-setup.exe\" /VERYSILENT /SUPPRESSMSGBOXES \"/DIR=" +
               installFolder + "\" \"/RESULTS=" + results + "\"";
    }

    InstallerRun Uninstall(const std::string& options)
    {
        return RunInstaller("\"" + installFolder + "\\unins000.exe\" /VERYSILENT /SUPPRESSMSGBOXES \"/RESULTS=" +
                             results + "\" " + options);
    }

    // What an uninstall leaves of the product: no Win.ini section, no DataDir, no key.
    static void ExpectNothingOfTheProductLeft()
    {
        EXPECT_FALSE(WinIniHasLumaroSection());
        EXPECT_FALSE(MakerKeyExists(HKEY_CURRENT_USER));
        EXPECT_FALSE(MakerKeyExists(HKEY_LOCAL_MACHINE));
    }

    // Installs and checks that it went through, for the uninstall tests.
    void InstallQuietly() { InstallUnattended(InstallLine(), results); }
};

TEST_F(InnoSetup, SilentSetupCallsEveryExportAndLogsEveryNotice)
{
    InstallerRun run = RunInstaller(InstallLine());

    ASSERT_TRUE(run.started);
    ASSERT_TRUE(run.finished) << "setup did not end within 60 s: a window is waiting for nobody";
    EXPECT_EQ(run.exitCode, 0u);

    wchar_t user[260];
    DWORD size = 260;
    ASSERT_TRUE(GetUserNameW(user, &size));
    EXPECT_EQ(Result("Install", "SetNoticeModeW"), "1");
    EXPECT_EQ(Result("Install", "GetCurrentUserNameW"), "1");
    EXPECT_EQ(Result("Install", "UserName"), Ansi(user));
    EXPECT_EQ(Result("Install", "RegisterAllW"), "0");
    EXPECT_EQ(Result("Install", "StubRegisterSSL"), "0");
    EXPECT_EQ(Result("Install", "InstallBrowserIntegrationW"), "1");
    EXPECT_EQ(Result("Install", "UpdateShell"), "called");

    // What would have been a message box each, in order; line breaks logged as blanks.
    EXPECT_THAT(ReadNoticeLogA(noticeLog), ElementsAreArray(Logged(SetupNotices(installFolder))));

    const std::string ssl = machineData + "\\Kestrane\\Lumaro\\SSL\\lumarossl.ini";
    EXPECT_EQ(ReadFileTextA(calls),
              "LumaroViewer.dll load\nLumaroViewer.dll DllRegisterServer\nLumaroViewer.dll unload\n"
              "LumaroFilter.dll load\nLumaroFilter.dll DllRegisterServer\nLumaroFilter.dll unload\n"
              "secagent.dll load\nsecagent.dll DLLRegisterSSL(" + ssl + ", " + installFolder + ", 0)\n"
              "secagent.dll unload\n"
              "LumaroBrowser.dll load\nLumaroBrowser.dll INSTALLBROWSERINTEGRATION\nLumaroBrowser.dll unload\n");
    EXPECT_EQ(ReadIni("win.ini", "Lumaro", "Dir"), installFolder);
    EXPECT_TRUE(scratch.Exists("Lumaro Pro\\LumaroInstUtils.dll"));
    EXPECT_TRUE(scratch.Exists("Lumaro Pro\\unins000.exe"));
}

class InnoUninstall : public InnoSetup, public ::testing::WithParamInterface<SilentUninstallCase> {};

TEST_P(InnoUninstall, RemovesTheProgramAndOnlyTheDataAskedFor)
{
    const SilentUninstallCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(InstallQuietly());
    size_t setupNotices = ReadNoticeLogA(noticeLog).size();
    DeleteFileA(calls.c_str());
    scratch.Make(DataTreesOfBothHives());
    if (!c.machineDataDir)
        RemoveDataDirValue(HKEY_LOCAL_MACHINE);

    InstallerRun run = Uninstall(c.options);

    ASSERT_NO_FATAL_FAILURE(ExpectSilentUninstall(run, c, results, noticeLog, setupNotices));

    EXPECT_EQ(ReadFileTextA(calls),
              "LumaroViewer.dll load\nLumaroViewer.dll DllUnregisterServer\nLumaroViewer.dll unload\n"
              "LumaroFilter.dll load\nLumaroFilter.dll DllUnregisterServer\nLumaroFilter.dll unload\n");
    std::vector<std::string> entries = scratch.List();
    EXPECT_EQ(DataLeft(entries, "user"), c.userDataLeft);
    EXPECT_EQ(DataLeft(entries, "machine"), c.machineDataLeft);

    // The uninstaller released the library (UnloadDLL), so nothing of the program is left:
    // a second process removes unins000.exe and the folder a moment after the run ends.
    EXPECT_TRUE(WaitUntilGone(installFolder, 30000))
        << "left behind: " << ::testing::PrintToString(DataLeft(scratch.List(), "Lumaro Pro"));
    ExpectNothingOfTheProductLeft();
}

INSTANTIATE_TEST_SUITE_P(Choices, InnoUninstall, ::testing::ValuesIn(kSilentUninstallCases),
                         [](const ::testing::TestParamInfo<SilentUninstallCase>& info) {
                             return std::string(info.param.name);
                         });

// Without "delayload" the uninstaller would load the library as it starts and, with the file
// gone, could not start at all: the product could never be removed.
TEST_F(InnoSetup, UninstallWithoutItsLibraryStillRemovesTheProgram)
{
    ASSERT_NO_FATAL_FAILURE(InstallQuietly());
    ASSERT_TRUE(DeleteFileA((installFolder + "\\LumaroInstUtils.dll").c_str()));

    InstallerRun run = Uninstall("/REMOVEDATA=1");

    ASSERT_TRUE(run.finished) << "the uninstaller did not end within 60 s";
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_EQ(Result("Uninstall", "Library"), "missing");
    EXPECT_EQ(Result("Uninstall", "UnRegisterAll"), "<missing>");
    EXPECT_TRUE(WaitUntilGone(installFolder, 30000))
        << "left behind: " << ::testing::PrintToString(DataLeft(scratch.List(), "Lumaro Pro"));
    ExpectNothingOfTheProductLeft();
}
