// Runs an installer as its own process in the test's Wine prefix, as nobody at the screen
// would, or with a watcher that plays its user (window_watcher.h). A program that shows a
// window nobody answers waits for ever, so every run is bounded; one that does not end in
// time is ended, with every process it started (through a job object, never by name), and the
// test fails. Also what the installers' tests share of what such a run leaves: the
// companions' calls, INI values, the data folders.
#pragma once
#include <windows.h>

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "scratch_folder.h"
#include "ui_driver.h"  // Notice

struct InstallerRun {
    bool started = false;
    bool finished = false;  // ended by itself within the time allowed
    DWORD exitCode = 0;
    // With a watcher: the message boxes it recorded and answered, the options dialogs it met.
    std::vector<Notice> notices;
    int dialogsShown = 0;

    std::vector<std::string> NoticeTexts() const;
};

// The user a watcher plays: every message box is recorded and answered with OK; each options
// dialog is handed to `onDialog`, or cancelled without one.
struct Watcher {
    std::function<void(HWND dialog)> onDialog;
};

// Runs `commandLine` until it ends, or ends it after `timeoutMilliseconds`; with `watcher`,
// acting as the user meanwhile, else with nobody at the screen.
InstallerRun RunInstaller(const std::string& commandLine, const Watcher* watcher = nullptr,
                          DWORD timeoutMilliseconds = 60000);

// Runs the setup `commandLine` unattended and checks that it went through, for the tests that
// start from an installed product: it ended in time with 0, and the script's RegisterAllW
// result in the INI file `results` is 0.
void InstallUnattended(const std::string& commandLine, const std::string& results);

// The entry calls the fake companion `library` recorded in the fakes' call file `calls`, one a
// line, without its loads and unloads.
std::string CompanionCallLog(const std::string& calls, const std::string& library);

// A value of an INI file (the installers' /RESULTS=, Win.ini), or "<missing>".
std::string ReadIni(const std::string& file, const char* section, const char* key);

// Removes the product's section from Win.ini, where both installers record the program folder.
void RemoveLumaroFromWinIni();

// True when Win.ini still has a [Lumaro] section, even an empty one.
bool WinIniHasLumaroSection();

// DataDir under Software\Kestrane\Lumaro in `hive` (this program's registry view), or "<missing>".
std::string ReadDataDir(HKEY hive);

// True when Software\Kestrane (the maker's key) is in `hive`, in this program's view.
bool MakerKeyExists(HKEY hive);

// A shell folder (CSIDL_APPDATA, CSIDL_COMMON_APPDATA) of this prefix, without a trailing "\".
std::string ShellFolder(int csidl);

// One silent uninstall: what its command line asks for and what must be left afterwards.
struct SilentUninstallCase {
    const char* name;
    const char* options;           // on the uninstaller's command line
    bool machineDataDir;           // DataDir present in the machine hive
    const char* removeDataResult;  // what UninstRemoveData returned, "<missing>" when not called
    std::vector<std::string> userDataLeft, machineDataLeft;  // as DataLeft gives them
    std::vector<int> messages;     // string-table notices logged, in order
};

void PrintTo(const SilentUninstallCase& c, std::ostream* out);  // its name, for a failure

// The cases the installers' tests run, over a data folder made of kDataTree in each hive.
extern const std::vector<SilentUninstallCase> kSilentUninstallCases;
extern const std::vector<std::string> kDataTree;

// What both installers' silent uninstalls of case `c` must give: the run ended in time with 0;
// the script's results in the INI file `results` say notices were silenced, UnRegisterAll
// gave 0, UninstRemoveData what the case says, the options dialog was not run for nobody and
// UninstUnInitialize gave 0; and the uninstall added to the notice log, after the
// `linesBefore` lines that setup left, only the case's messages.
void ExpectSilentUninstall(const InstallerRun& run, const SilentUninstallCase& c, const std::string& results,
                           const std::string& noticeLog, size_t linesBefore);

// What is left below the scratch folder's entry `hive` ("user" or "machine"), from a
// ScratchFolder::List(): relative to it, folders ending in a backslash.
std::vector<std::string> DataLeft(const std::vector<std::string>& scratchList, const std::string& hive);

// kDataTree below "user\" and below "machine\", for ScratchFolder::Make.
std::vector<std::string> DataTreesOfBothHives();

// Polls until `path` is gone, for at most `timeoutMilliseconds`; true when it is gone.
bool WaitUntilGone(const std::string& path, DWORD timeoutMilliseconds);

// What the NSIS and Inno Setup tests start from: a scratch folder "run" with the install folder
// "Lumaro Pro", the scripts' /RESULTS= file, a temporary folder of their own that holds the
// notice log, DataDir in both hives naming data folders below the scratch folder, no product
// entry in Win.ini, and the companions' record at `callsRelative`. The installer and uninstaller,
// started by the test program, inherit TEMP, TMP, LUMARO_FAKE_RECORD and LUMARO_SAMPLE_LOG.
class InstallerTest : public ::testing::Test {
protected:
    explicit InstallerTest(const std::string& callsRelative) : calls(scratch / callsRelative) {}

    ScratchFolder scratch{"run"};
    const std::string installFolder = scratch / "Lumaro Pro";  // a blank inside, as usual
    const std::string results = scratch / "results.ini";
    const std::string userData = scratch / "user\\Kestrane\\Lumaro";
    const std::string machineData = scratch / "machine\\Kestrane\\Lumaro";
    const std::string temp = scratch / "temp";
    const std::string noticeLog = temp + "\\LumaroInstUtils.log";
    const std::string calls;

    void SetUp() override;
    void TearDown() override;

    std::string Result(const char* section, const char* key) const { return ReadIni(results, section, key); }

    // The entry calls the fake companion `library` recorded, one a line, without its loads.
    std::string CallLog(const std::string& library) const { return CompanionCallLog(calls, library); }
};
