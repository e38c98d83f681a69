// The example NSIS installer (examples/nsis/lumaro-setup.nsi) run for real: installed and
// uninstalled silently under Wine while the watcher plays the user, pressing every notice
// and driving the options dialog. The installer logs each export's result to a file; the
// fake companion libraries log the calls they received.
#include <windows.h>

#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "lumaro_dll.h"
#include "registry_fixture.h"
#include "resources/resource.h"
#include "scratch_folder.h"
#include "window_watcher.h"

using ::testing::ElementsAre;

static const std::vector<std::string> kDataTree = {
    "Kestrane\\Lumaro\\settings.ini",
    "Kestrane\\Lumaro\\GateScripts\\s.gs",
};

static void RemoveLumaroFromWinIni()
{
    WritePrivateProfileStringA("Lumaro", NULL, NULL, "win.ini");
}

static std::string ReadIni(const std::string& file, const char* section, const char* key)
{
    char value[1024];
    DWORD length = GetPrivateProfileStringA(section, key, "<missing>", value, sizeof value, file.c_str());
    return std::string(value, length);
}

static std::string ReadFileText(const std::string& path)
{
    std::string text;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return "<missing>";
    char chunk[4096];
    DWORD got;
    while (ReadFile(file, chunk, sizeof chunk, &got, NULL) && got > 0)
        text.append(chunk, got);
    CloseHandle(file);
    return text;
}

// A notice with no caption (the platform shows "Error"), no icon and only OK.
static void ExpectPlainNotice(const Notice& notice)
{
    EXPECT_EQ(notice.caption, "Error") << notice.text;
    EXPECT_FALSE(notice.hasIcon) << notice.text;
    EXPECT_THAT(notice.buttons, ElementsAre(IDOK)) << notice.text;
}

class NsisInstaller : public ::testing::Test {
protected:
    ScratchFolder scratch{"run"};
    const std::string installFolder = scratch / "Lumaro Pro";  // a blank inside, as usual
    const std::string results = scratch / "results.ini";
    const std::string userData = scratch / "user\\Kestrane\\Lumaro";
    const std::string machineData = scratch / "machine\\Kestrane\\Lumaro";
    const std::string calls = installFolder + "\\calls.txt";  // not installed by the installer

    void SetUp() override
    {
        // The fakes record every call here; the installer, started by this program, inherits it.
        SetEnvironmentVariableA("LUMARO_FAKE_RECORD", calls.c_str());
        ClearBothHives();
        RemoveLumaroFromWinIni();
        SetDataDir(HKEY_CURRENT_USER, userData);
        SetDataDir(HKEY_LOCAL_MACHINE, machineData);
    }

    void TearDown() override
    {
        SetEnvironmentVariableA("LUMARO_FAKE_RECORD", NULL);
        ClearBothHives();
        RemoveLumaroFromWinIni();
    }

    WatchedRun Install()
    {
        // /D= must come last and takes the rest of the line, blanks included.
        std::string line = "\"" + TestProgramFolder() + "lumaro-setup.exe\" /S /RESULTS=" + results +
                           " /D=" + installFolder;
        return RunWatched(line, nullptr);
    }

    // _?= keeps the uninstaller in place: without it, it copies itself to a temporary folder,
    // starts the copy and ends at once.
    WatchedRun Uninstall(const std::function<void(HWND)>& onDialog)
    {
        std::string line = "\"" + installFolder + "\\uninstall.exe\" /S /RESULTS=" + results + " _?=" + installFolder;
        return RunWatched(line, onDialog);
    }

    std::string Result(const char* section, const char* key) const { return ReadIni(results, section, key); }

    // The entry calls the fake companion `library` recorded, one a line, without its loads.
    std::string CallLog(const std::string& library) const
    {
        std::string log;
        std::istringstream record(ReadFileText(calls));
        const std::string prefix = library + " ";
        for (std::string line; std::getline(record, line);)
            if (line.compare(0, prefix.size(), prefix) == 0 && line != prefix + "load" && line != prefix + "unload")
                log += line.substr(prefix.size()) + "\n";
        return log;
    }

    // Installs and checks that it went through, for the uninstall tests.
    void InstallQuietly()
    {
        WatchedRun run = Install();
        ASSERT_TRUE(run.finished) << "the installer did not end in time";
        ASSERT_EQ(run.exitCode, 0u);
    }
};

TEST_F(NsisInstaller, InstallCallsEveryExportAndRegistersTheCompanions)
{
    WatchedRun run = Install();

    ASSERT_TRUE(run.started);
    ASSERT_TRUE(run.finished) << "the installer did not end in time";
    EXPECT_EQ(run.exitCode, 0u);

    char user[260];
    DWORD size = sizeof user;
    ASSERT_TRUE(GetUserNameA(user, &size));
    EXPECT_EQ(Result("Install", "GetCurrentUserName"), "1");
    EXPECT_EQ(Result("Install", "UserName"), user);
    EXPECT_EQ(Result("Install", "RegisterAll"), "0");
    EXPECT_EQ(Result("Install", "StubRegisterSSL"), "0");
    EXPECT_EQ(Result("Install", "InstallBrowserIntegration"), "1");
    EXPECT_EQ(Result("Install", "UpdateShell"), "");  // no result; "error" when not called

    // One success notice per listed library, in list order; the SSL service registers
    // without a word; the browser integration leaves its trace of four notices.
    EXPECT_THAT(run.NoticeTexts(), ElementsAre(installFolder + "\\LumaroViewer.dll Successfully Registered!\n",
                                               installFolder + "\\LumaroFilter.dll Successfully Registered!\n",
                                               "Found", "before getproc", "before call proc", "before free lib"));
    for (size_t i = 2; i < run.notices.size(); ++i)
        ExpectPlainNotice(run.notices[i]);
    EXPECT_EQ(run.dialogsShown, 0);

    EXPECT_EQ(CallLog("LumaroViewer.dll"), "DllRegisterServer\n");
    EXPECT_EQ(CallLog("LumaroFilter.dll"), "DllRegisterServer\n");
    EXPECT_EQ(CallLog("secagent.dll"),
              "DLLRegisterSSL(" + machineData + "\\Kestrane\\Lumaro\\SSL\\lumarossl.ini, " + installFolder + ", 0)\n");
    EXPECT_EQ(CallLog("LumaroBrowser.dll"), "INSTALLBROWSERINTEGRATION\n");
    EXPECT_EQ(ReadIni("win.ini", "Lumaro", "Dir"), installFolder);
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

static std::string Message(int id)
{
    char text[1024];
    int length = LoadStringA(LumaroModule(), id, text, sizeof text);
    return std::string(text, length);
}

TEST_P(NsisUninstaller, RunsTheOptionsDialogAndRemovesWhatWasChosen)
{
    const UninstallCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(InstallQuietly());
    scratch.Make({"user\\" + kDataTree[0], "user\\" + kDataTree[1], "machine\\" + kDataTree[0],
                  "machine\\" + kDataTree[1]});
    if (!c.machineDataDir)
        RemoveDataDirValue(HKEY_LOCAL_MACHINE);

    bool coupled = false;
    WatchedRun run = Uninstall([&](HWND dialog) {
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
    EXPECT_EQ(Result("Uninstall", "UninstInitialize"), c.initializeResult);
    EXPECT_EQ(Result("Uninstall", "UninstUnInitialize"), "0");

    std::vector<std::string> expected;
    for (int id : c.messages)
        expected.push_back(Message(id));
    EXPECT_EQ(run.NoticeTexts(), expected);
    for (const Notice& notice : run.notices)
        ExpectPlainNotice(notice);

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
    EXPECT_EQ(ReadIni("win.ini", "Lumaro", "Dir"), "<missing>");
}

INSTANTIATE_TEST_SUITE_P(
    Choices, NsisUninstaller,
    ::testing::Values(UninstallCase{"WholeFolderFromBothHives", true, true, "0", true, true, {}},
                      UninstallCase{"MachineHiveWithoutDataDir", false, true, "0", true, false,
                                    {IDS_DATA_FOLDER_NOT_FOUND}},
                      UninstallCase{"Cancelled", true, false, "-1", false, false, {}}),
    [](const ::testing::TestParamInfo<UninstallCase>& info) { return std::string(info.param.name); });
