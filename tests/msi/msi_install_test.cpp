// The example MSI package (examples/msi/lumaro-setup.wxs) installed and uninstalled by Wine's
// msiexec with nobody at the screen (/qn, no window watcher: a window would hang the run until
// it is ended). The companions are the tests' fakes, which record their calls; the installer's
// verbose log must hold every notice.
#include <windows.h>
#include <msi.h>
#include <msidefs.h>
#include <msiquery.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "files.h"
#include "installer_run.h"
#include "msi_run.h"
#include "notices.h"
#include "platform.h"
#include "registry_fixture.h"
#include "text_forms.h"

// Windows Installer's result for a failed install or uninstall.
const DWORD kInstallFailure = 1603;

class MsiPackage : public MsiFixture {
protected:
    const std::string installLog = scratch / "install.log";
    const std::string uninstallLog = scratch / "uninstall.log";

    // A product left installed by a failing test would turn the next install into a repair.
    void TearDown() override
    {
        RunInstaller(Msiexec("/x", scratch / "cleanup.log", ""));
        MsiFixture::TearDown();
    }

    static std::string Msiexec(const char* mode, const std::string& log, const std::string& properties)
    {
        return "msiexec " + std::string(mode) + " \"" + PackagePath() + "\" /qn /l*v \"" + log + "\" " + properties;
    }

    InstallerRun Install()
    {
        return RunInstaller(Msiexec("/i", installLog, "INSTALLDIR=\"" + installFolder + "\" DATADIR=\"" + userData + "\""));
    }
};

TEST_F(MsiPackage, InstallRegistersTheCompanionsAndLogsEveryNotice)
{
    InstallerRun run = Install();

    ASSERT_TRUE(run.finished) << "msiexec /qn did not end within 60 s: a window is waiting for nobody";
    EXPECT_EQ(run.exitCode, 0u) << ReadFileTextA(installLog);
    EXPECT_EQ(CallLog("LumaroViewer.dll"), "DllRegisterServer\n");
    EXPECT_EQ(CallLog("LumaroFilter.dll"), "DllRegisterServer\n");
    // Deferred actions are logged twice, scheduled and run (Wine); the notices only once, when run.
    std::string log = ReadFileTextA(installLog);
    EXPECT_EQ(Occurrences(log, ShownTextA(Registered(Wide(installFolder + "\\LumaroViewer.dll")))), 1) << log;
    EXPECT_EQ(Occurrences(log, ShownTextA(Registered(Wide(installFolder + "\\LumaroFilter.dll")))), 1) << log;
    // The package wrote the user's DataDir, which the removal reads back on uninstall.
    char dataDir[MAX_PATH] = "";
    DWORD size = sizeof dataDir;
    EXPECT_EQ(RegGetValueA(HKEY_CURRENT_USER, kProductKeyPath, "DataDir", RRF_RT_REG_SZ, NULL, dataDir, &size), 0);
    EXPECT_EQ(std::string(dataDir), userData);
}

TEST_F(MsiPackage, ACompanionThatFailsFailsTheInstall)
{
    scratch.MakeFile("Lumaro Pro\\LumaroFilter.result", "0x80004005");  // E_FAIL from its entries

    InstallerRun run = Install();

    ASSERT_TRUE(run.finished) << "msiexec /qn did not end within 60 s: a window is waiting for nobody";
    EXPECT_EQ(run.exitCode, static_cast<DWORD>(ERROR_INSTALL_FAILURE)) << "a broken install must not report success";
    EXPECT_EQ(CallLog("LumaroFilter.dll").rfind("DllRegisterServer\n", 0), 0u);
    // The one registered before it is unregistered again by the action itself.
    EXPECT_EQ(CallLog("LumaroViewer.dll").rfind("DllRegisterServer\nDllUnregisterServer\n", 0), 0u);
    std::string log = ReadFileTextA(installLog);
    EXPECT_EQ(Occurrences(log, ShownTextA(Registered(Wide(installFolder + "\\LumaroViewer.dll")))), 1) << log;
    EXPECT_EQ(Occurrences(log, ShownTextA(RegistrationFailed(Wide(installFolder + "\\LumaroFilter.dll")))), 1) << log;
    EXPECT_EQ(Occurrences(log, "RegisterAllAction: unregistered again: " + installFolder + "\\LumaroViewer.dll"), 1) << log;
}

class MsiUninstall : public MsiPackage, public ::testing::WithParamInterface<SilentUninstallCase> {};

// The choices the other installers' silent uninstalls are run with, as REMOVEDATA=N.
TEST_P(MsiUninstall, RemovesOnlyTheDataAskedForAndUnregisters)
{
    const SilentUninstallCase& c = GetParam();
    InstallerRun install = Install();
    ASSERT_TRUE(install.finished && install.exitCode == 0) << ReadFileTextA(installLog);
    MakeDataTrees();
    if (!c.machineDataDir)
        RemoveDataDirValue(HKEY_LOCAL_MACHINE);
    std::string options = c.options[0] == '/' ? c.options + 1 : c.options;  // "/REMOVEDATA=1" there

    InstallerRun run = RunInstaller(Msiexec("/x", uninstallLog, options));

    ASSERT_TRUE(run.finished) << "msiexec /x /qn did not end within 60 s: a window is waiting for nobody";
    std::string log = ReadFileTextA(uninstallLog);
    std::vector<std::string> entries = scratch.List();
    EXPECT_EQ(DataLeft(entries, "user"), c.userDataLeft);
    EXPECT_EQ(DataLeft(entries, "machine"), c.machineDataLeft);
    ExpectSentinelsKept();
    for (int id : c.messages)
        EXPECT_EQ(Occurrences(log, ShownTextA(StringTableMessage(id))), 1) << log;
    if (std::string(c.removeDataResult) == "-1") {
        // Refused before anything was done: the uninstall fails and the product stays.
        // The whole result; a Unix shell sees only its low byte (67) as msiexec's exit status.
        EXPECT_EQ(run.exitCode, kInstallFailure);
        EXPECT_EQ(Occurrences(log, "RemoveDataAction: CustomActionData \"8\" is refused"), 1) << log;
        EXPECT_EQ(CallLog("LumaroViewer.dll"), "DllRegisterServer\n");
        EXPECT_TRUE(scratch.Exists("Lumaro Pro\\Register.ini"));
        return;
    }
    EXPECT_EQ(run.exitCode, 0u) << log;
    EXPECT_EQ(CallLog("LumaroViewer.dll"), "DllRegisterServer\nDllUnregisterServer\n");
    EXPECT_EQ(CallLog("LumaroFilter.dll"), "DllRegisterServer\nDllUnregisterServer\n");
    EXPECT_FALSE(scratch.Exists("Lumaro Pro"));
    // The data folders the package laid out where DataDir did not point hold nothing: they go,
    // their parents too.
    for (int folder : {CSIDL_APPDATA, CSIDL_COMMON_APPDATA})
        EXPECT_EQ(GetFileAttributesA((ShellFolder(folder) + "\\Kestrane").c_str()), INVALID_FILE_ATTRIBUTES)
            << ShellFolder(folder) << "\\Kestrane is left";
}

INSTANTIATE_TEST_SUITE_P(Choices, MsiUninstall, ::testing::ValuesIn(kSilentUninstallCases),
                         [](const ::testing::TestParamInfo<SilentUninstallCase>& info) {
                             return std::string(info.param.name);
                         });

// Wine's msiexec runs the sequence of a package that is not installed (Windows refuses with
// 1605): nothing of it may act, however the command line asks.
TEST_F(MsiPackage, UninstallOfAPackageNotInstalledTouchesNothing)
{
    SetDataDirA(HKEY_CURRENT_USER, userData);
    MakeDataTrees();
    std::vector<std::string> before = scratch.List();

    InstallerRun run = RunInstaller(Msiexec("/x", uninstallLog, "REMOVEDATA=1"));

    ASSERT_TRUE(run.finished) << "msiexec /x /qn did not end within 60 s: a window is waiting for nobody";
    std::vector<std::string> after = scratch.List();
    EXPECT_EQ(DataLeft(after, "user"), DataLeft(before, "user")) << ReadFileTextA(uninstallLog);
    EXPECT_EQ(DataLeft(after, "machine"), DataLeft(before, "machine"));
    ExpectSentinelsKept();
    EXPECT_EQ(ReadFileTextA(calls), "<missing>");
}

// Whether the package's action `action` is a rollback action (in the script, run only when the
// install fails). wixl 0.101 knows no Execute="rollback" and writes such an action as an
// immediate one, which runs in the sequence, finds no CustomActionData and does nothing; WiX
// writes it as the installer means it.
static bool IsRollbackAction(const std::string& package, const char* action)
{
    MSIHANDLE database = 0;
    if (MsiOpenDatabaseA(package.c_str(), MSIDBOPEN_READONLY, &database) != ERROR_SUCCESS)
        return false;
    int type = 0;
    MSIHANDLE view = 0;
    std::string query = std::string("SELECT `Type` FROM `CustomAction` WHERE `Action`='") + action + "'";
    if (MsiDatabaseOpenViewA(database, query.c_str(), &view) == ERROR_SUCCESS) {
        MSIHANDLE record = 0;
        if (MsiViewExecute(view, 0) == ERROR_SUCCESS && MsiViewFetch(view, &record) == ERROR_SUCCESS) {
            type = MsiRecordGetInteger(record, 1);
            MsiCloseHandle(record);
        }
        MsiCloseHandle(view);
    }
    MsiCloseHandle(database);
    return (type & msidbCustomActionTypeInScript) && (type & msidbCustomActionTypeRollback);
}

// The package with the registration list the kit ships, whose entries lie beside the list: it
// registers the companions it installed wherever it installed them, and a companion that does
// not register fails the install, which rolls back and leaves nothing registered.
class ShippedPackage : public MsiFixture {
protected:
    const std::string installLog = scratch / "install.log";

    // Whatever a test installed goes again, wherever it went.
    void TearDown() override
    {
        RunInstaller("msiexec /x \"" + ShippedPackagePath() + "\" /qn /l*v \"" + (scratch / "cleanup.log") + "\"");
        MsiFixture::TearDown();
    }

    InstallerRun Install(const std::string& properties)
    {
        return RunInstaller("msiexec /i \"" + ShippedPackagePath() + "\" /qn /l*v \"" + installLog + "\" " +
                             properties + " DATADIR=\"" + userData + "\"");
    }
};

TEST_F(ShippedPackage, RegistersTheCompanionsWhereverItInstalledThem)
{
    struct Case {
        const char* name;
        std::string properties;
        std::string folder;  // where the package puts the companions
    };
    std::vector<Case> cases = {{"a custom INSTALLDIR", "INSTALLDIR=\"" + (scratch / "custom place") + "\"",
                                scratch / "custom place"}};
    // The x86 package on a 64-bit Windows installs into Program Files (x86), which a list of
    // full paths written for C:\Program Files would miss.
    char programFiles[MAX_PATH] = "";
    if (RunsUnderWow64() && GetEnvironmentVariableA("ProgramFiles", programFiles, sizeof programFiles) > 0)
        cases.push_back({"the default folder under WoW64", "", std::string(programFiles) + "\\Kestrane\\Lumaro Pro"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteFileA(calls.c_str());

        InstallerRun run = Install(c.properties);

        ASSERT_TRUE(run.finished) << "msiexec /qn did not end within 60 s: a window is waiting for nobody";
        EXPECT_EQ(run.exitCode, 0u) << ReadFileTextA(installLog);
        EXPECT_EQ(GetFileAttributesA((c.folder + "\\Register.ini").c_str()) != INVALID_FILE_ATTRIBUTES, true) << c.folder;
        EXPECT_EQ(CallLog("LumaroViewer.dll"), "DllRegisterServer\n");
        EXPECT_EQ(CallLog("LumaroFilter.dll"), "DllRegisterServer\n");
        InstallerRun removal = RunInstaller("msiexec /x \"" + ShippedPackagePath() + "\" /qn /l*v \"" +
                                              (scratch / "uninstall.log") + "\"");
        EXPECT_TRUE(removal.finished && removal.exitCode == 0) << ReadFileTextA(scratch / "uninstall.log");
        EXPECT_EQ(CallLog("LumaroViewer.dll"), "DllRegisterServer\nDllUnregisterServer\n");
        EXPECT_EQ(GetFileAttributesA(c.folder.c_str()), INVALID_FILE_ATTRIBUTES) << c.folder << " is left";
        // In the default folder, the maker's folder goes with it, left empty.
        const std::string maker = c.folder.substr(0, c.folder.rfind('\\'));
        if (maker.size() >= 9 && maker.compare(maker.size() - 9, 9, "\\Kestrane") == 0)
            EXPECT_EQ(GetFileAttributesA(maker.c_str()), INVALID_FILE_ATTRIBUTES) << maker << " is left";
    }
}

TEST_F(ShippedPackage, AFailedRegistrationFailsTheInstallAndLeavesNothingRegistered)
{
    scratch.MakeFile("custom place\\LumaroFilter.result", "0x80004005");  // E_FAIL from its entries

    InstallerRun run = Install("INSTALLDIR=\"" + (scratch / "custom place") + "\"");

    ASSERT_TRUE(run.finished) << "msiexec /qn did not end within 60 s: a window is waiting for nobody";
    // The whole result; a Unix shell sees only its low byte (67) as msiexec's exit status.
    EXPECT_EQ(run.exitCode, kInstallFailure) << ReadFileTextA(installLog);
    EXPECT_FALSE(scratch.Exists("custom place\\LumaroViewer.dll")) << "the rollback left the installed files";
    std::string log = ReadFileTextA(installLog);
    EXPECT_EQ(Occurrences(log, ShownTextA(RegistrationFailed(Wide(scratch / "custom place\\LumaroFilter.dll")))), 1)
        << log;
    // The action itself unregisters what it registered before the failed one, whatever
    // rollback the package has (one built by wixl, or without Rollback=yes, has none).
    const std::string undone = "RegisterAllAction: unregistered again: " + (scratch / "custom place\\LumaroViewer.dll");
    EXPECT_EQ(Occurrences(log, undone), 1) << log;
    if (!IsRollbackAction(ShippedPackagePath(), "UndoRegisterAllAction")) {
        EXPECT_EQ(CallLog("LumaroViewer.dll"), "DllRegisterServer\nDllUnregisterServer\n") << log;
        EXPECT_EQ(CallLog("LumaroFilter.dll"), "DllRegisterServer\n");
        return;
    }
    // A package whose rollback unregisters the list as well (built by WiX) finds the first one
    // unregistered already, and goes on: each registration was undone, the failed one's included.
    EXPECT_EQ(CallLog("LumaroViewer.dll"), "DllRegisterServer\nDllUnregisterServer\nDllUnregisterServer\n") << log;
    EXPECT_EQ(CallLog("LumaroFilter.dll"), "DllRegisterServer\nDllUnregisterServer\n");
}
