// Unattended mode and the notice log: which notices reach the screen, what the log holds,
// and which settings are refused without changing anything.
#include <windows.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "files.h"
#include "installer_run.h"
#include "lumaro_dll.h"
#include "notice_log.h"
#include "notices.h"
#include "registry_fixture.h"
#include "resources/resource.h"
#include "scratch_folder.h"
#include "text_forms.h"
#include "ui_driver.h"

namespace {

// A failed registration's line names the stage and status after the notice's text: here the open's.
const std::string kFileNotFound = " (not found: error 2)";

int SetNoticeMode(int mode, const char* logPath)
{
    return LumaroFunction<NoticeModeExportA>("SetNoticeMode")(mode, logPath);
}

int SetNoticeModeW(int mode, const wchar_t* logPath)
{
    return LumaroFunction<NoticeModeExport>("SetNoticeModeW")(mode, logPath);
}

int Register(const std::string& path)
{
    return LumaroFunction<PathExportA>("Register")(path.c_str());
}

// The lines of a log that must be there and hold only well-formed lines: any other line, or
// no log at all, fails the test and is left out.
std::vector<LoggedNotice> WellFormed(const std::vector<LoggedNotice>& notices)
{
    std::vector<LoggedNotice> lines;
    for (const LoggedNotice& notice : notices) {
        if (notice.caption == kMalformedLine || notice.caption == kMissingLog)
            ADD_FAILURE() << notice.caption << " " << notice.text;
        else
            lines.push_back(notice);
    }
    return lines;
}

std::vector<LoggedNotice> ParseLog(const std::string& content)
{
    return WellFormed(ParseNoticeLog(content));
}

std::vector<LoggedNotice> ReadLog(const std::wstring& path)
{
    return WellFormed(ReadNoticeLog(path));
}

std::vector<std::string> Texts(const std::vector<LoggedNotice>& lines)
{
    std::vector<std::string> texts;
    for (const LoggedNotice& line : lines)
        texts.push_back(line.text);
    return texts;
}

std::string LocalTimeNow()
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    char text[32];
    wsprintfA(text, "%04u-%02u-%02u %02u:%02u:%02u", now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute,
              now.wSecond);
    return text;
}

// A drive letter this prefix does not have.
std::string MissingDrive()
{
    DWORD drives = GetLogicalDrives();
    for (char letter = 'M'; letter <= 'Y'; ++letter)
        if (!(drives & (1u << (letter - 'A'))))
            return std::string(1, letter) + ":";
    return "";
}

std::string FakeSelfRegistering()
{
    return TestProgramFolder() + "fakes\\fake_self_registering.dll";
}

// The process's current folder, put back afterwards.
class CurrentDirectory {
public:
    explicit CurrentDirectory(const std::string& path)
    {
        char previous[MAX_PATH];
        GetCurrentDirectoryA(MAX_PATH, previous);
        previous_ = previous;
        SetCurrentDirectoryA(path.c_str());
    }
    ~CurrentDirectory() { SetCurrentDirectoryA(previous_.c_str()); }

private:
    std::string previous_;
};

// Every test leaves the library as it is at load: notices shown, no log.
class NoticeModeTest : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(SetNoticeMode(0, NULL), 1); }
    ScratchFolder scratch{::testing::UnitTest::GetInstance()->current_test_info()->name()};
    UiDriver ui;
};

}  // namespace

TEST_F(NoticeModeTest, SilentModeShowsNothingAndLogsEveryNoticeInOrder)
{
    std::wstring log = Wide(scratch / "notices.log");
    ASSERT_EQ(SetNoticeModeW(1, log.c_str()), 1);
    std::string before = LocalTimeNow();

    // A failed registration (caption, a text ending in a line break), then the browser hook,
    // whose traces have no caption, and the two dialogs, which are not shown at all.
    std::string missing = scratch / "missing.dll";
    EXPECT_EQ(Register(missing), 0);
    EXPECT_EQ(LumaroFunction<PathExportA>("InstallBrowserIntegration")(""), 0);
    EXPECT_EQ(LumaroFunction<WindowExport>("TestDialog")(NULL), 0);
    EXPECT_EQ(LumaroFunction<WindowExport>("UninstInitialize")(NULL), -1);
    std::string after = LocalTimeNow();

    EXPECT_TRUE(ui.notices.empty());
    EXPECT_EQ(ui.dialogsShown, 0);
    std::vector<LoggedNotice> lines = ReadLog(log);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].caption, "Error!");
    EXPECT_EQ(lines[0].text, missing + " Did Not Successfully Register " + kFileNotFound);
    EXPECT_EQ(lines[1].caption, "Error");  // no caption: the platform's default, as shown
    EXPECT_EQ(lines[1].text, "Found");
    EXPECT_EQ(lines[2].caption, "WARNING");
    EXPECT_EQ(lines[3].caption, "Deinstallationsoptionen");
    EXPECT_NE(lines[3].text.find("unattended mode"), std::string::npos) << lines[3].text;
    EXPECT_NE(lines[3].text.find("TestDialog"), std::string::npos) << lines[3].text;
    EXPECT_NE(lines[4].text.find("UninstInitialize returns -1"), std::string::npos) << lines[4].text;
    for (const LoggedNotice& line : lines) {
        EXPECT_GE(line.time, before);
        EXPECT_LE(line.time, after);
    }
}

// Each mode, set through either export: mode 0 shows every notice, mode 1 none, mode 2 those
// that tell of a failure; each mode logs every notice, shown or not. Mode 2 without a log shows
// the same and logs nothing.
TEST_F(NoticeModeTest, EachModeShowsItsNoticesAndLogsEveryOne)
{
    struct Told {
        ExpectedNotice notice;
        bool failure;
    };
    struct Row {
        const char* what;
        std::function<void()> run;
        std::vector<Told> notices;  // in order
    };
    const std::string registering = FakeSelfRegistering();
    const std::string browser = TestProgramFolder() + "fakes\\fake_browser_integration.dll";
    const std::string missing = scratch / "missing.dll";
    ClearBothHives();
    RemoveLumaroFromWinIni();
    const std::vector<Row> rows = {
        {"a library registered", [&] { Register(registering); }, {{Registered(Wide(registering)), false}}},
        {"a library that did not register", [&] { Register(missing); }, {{RegistrationFailed(Wide(missing)), true}}},
        {"a library that did not unregister",
         [&] { LumaroFunction<PathExportA>("UnRegister")(missing.c_str()); },
         {{RegistrationFailed(Wide(missing)), true}}},
        {"the browser integration installed",
         [&] { LumaroFunction<PathExportA>("InstallBrowserIntegration")(browser.c_str()); },
         {{Trace(L"Found"), false},
          {Trace(L"before getproc"), false},
          {Trace(L"before call proc"), false},
          {Trace(L"before free lib"), false}}},
        {"the browser integration not installed",
         [&] { LumaroFunction<PathExportA>("InstallBrowserIntegration")(missing.c_str()); },
         {{Trace(L"Found"), false}, {BrowserNotInstalled(), true}}},
        {"the SSL service not found", [&] { LumaroFunction<NoArgumentExport>("StubRegisterSSL")(); },
         {{SslNotFound(L"Error!\\secagent.dll"), true}}},
        {"a removal step that failed", [&] { LumaroFunction<ChoicesExport>("UninstRemoveData")(1); },
         {{StringTableMessage(IDS_DATA_FOLDER_NOT_FOUND), true}}},
    };
    const std::wstring log = Wide(scratch / "notices.log");
    const std::string ansiLog = Ansi(log);
    struct Setting {
        bool wide;  // SetNoticeModeW, else SetNoticeMode
        int mode;
        bool logged;
    } const settings[] = {{false, 0, true}, {false, 1, true}, {false, 2, true}, {true, 0, true},
                          {true, 1, true},  {true, 2, true},  {true, 2, false}};
    for (const Setting& setting : settings) {
        const std::string name = std::string(setting.wide ? "SetNoticeModeW(" : "SetNoticeMode(") +
                                 std::to_string(setting.mode) + (setting.logged ? ", log)" : ", NULL)");
        if (setting.wide)
            ASSERT_EQ(SetNoticeModeW(setting.mode, setting.logged ? log.c_str() : NULL), 1) << name;
        else
            ASSERT_EQ(SetNoticeMode(setting.mode, setting.logged ? ansiLog.c_str() : NULL), 1) << name;
        for (const Row& row : rows) {
            SCOPED_TRACE(name + ": " + row.what);
            DeleteFileW(log.c_str());
            ui.notices.clear();
            row.run();
            std::vector<std::string> shown, expectedShown;
            for (const Notice& notice : ui.notices)
                shown.push_back(Describe(notice));
            for (const Told& told : row.notices)
                if (setting.mode == 0 || (setting.mode == 2 && told.failure))
                    expectedShown.push_back(ShownA(told.notice));
            EXPECT_EQ(shown, expectedShown);
            if (!setting.logged) {
                EXPECT_EQ(ReadFileText(log), "<missing>");
                continue;
            }
            // Each notice has its line, in order (a failure's names its status after the text);
            // lines of what the library did besides may stand between them.
            std::vector<LoggedNotice> lines = ReadLog(log);
            size_t at = 0;
            for (const Told& told : row.notices) {
                const LoggedNotice expected = Logged(told.notice);
                while (at < lines.size() && !(lines[at].caption == expected.caption &&
                                              lines[at].text.compare(0, expected.text.size(), expected.text) == 0))
                    ++at;
                EXPECT_LT(at, lines.size()) << "not logged: " << expected.caption << " | " << expected.text;
                ++at;
            }
        }
    }

    // The options dialog is shown in modes 0 and 2 (and cancelled by the UI driver), not in 1.
    for (int mode : {0, 1, 2}) {
        ASSERT_EQ(SetNoticeModeW(mode, NULL), 1);
        int before = ui.dialogsShown;
        EXPECT_EQ(LumaroFunction<WindowExport>("UninstInitialize")(NULL), -1) << mode;
        EXPECT_EQ(ui.dialogsShown - before, mode == 1 ? 0 : 1) << mode;
    }
}

TEST_F(NoticeModeTest, SilentUninstallReadsAndRemovesNothing)
{
    scratch.Make({"Kestrane\\Lumaro\\settings.ini", "Kestrane\\Lumaro\\GateScripts\\s.gs"});
    SetDataDirA(HKEY_CURRENT_USER, scratch.Path());
    SetDataDirA(HKEY_LOCAL_MACHINE, scratch.Path());
    ASSERT_EQ(SetNoticeMode(1, NULL), 1);  // silent without a log

    EXPECT_EQ(LumaroFunction<WindowExport>("UninstInitialize")(NULL), -1);
    ClearBothHives();
    EXPECT_EQ(ui.dialogsShown, 0);
    EXPECT_TRUE(ui.notices.empty());
    EXPECT_EQ(scratch.List(), (std::vector<std::string>{"Kestrane\\", "Kestrane\\Lumaro\\",
                                                        "Kestrane\\Lumaro\\GateScripts\\",
                                                        "Kestrane\\Lumaro\\GateScripts\\s.gs",
                                                        "Kestrane\\Lumaro\\settings.ini"}));
}

TEST_F(NoticeModeTest, ShownNoticesAreLoggedTooAndTheLogIsAppendedToNeverTruncated)
{
    std::string log = scratch / "notices.log";
    scratch.MakeFile("notices.log", "kept\r\n");
    ASSERT_EQ(SetNoticeMode(0, log.c_str()), 1);
    std::string missing = scratch / "missing.dll";
    EXPECT_EQ(Register(missing), 0);
    ASSERT_EQ(ui.notices.size(), 1u);  // still on screen
    EXPECT_EQ(ui.notices[0].caption, "Error!");

    // Named again: appended to, from another export and another setting.
    ASSERT_EQ(SetNoticeMode(1, log.c_str()), 1);
    EXPECT_EQ(Register(missing), 0);
    EXPECT_EQ(ui.notices.size(), 1u);

    std::string content = ReadFileText(Wide(log));
    ASSERT_EQ(content.compare(0, 6, "kept\r\n"), 0) << content;
    std::string expectedText = missing + " Did Not Successfully Register " + kFileNotFound;
    EXPECT_EQ(Texts(ParseLog(content.substr(6))), (std::vector<std::string>{expectedText, expectedText}));
}

TEST_F(NoticeModeTest, TextsAndPathsBeyondAsciiAreUtf8InTheLogAndNamesKeptAsGiven)
{
    // An ANSI log name with a code-page-1252 letter, and a wide one the ANSI page cannot hold.
    std::string ansiLog = scratch / "Pr\xFC" "fung.log";
    ASSERT_EQ(SetNoticeMode(1, ansiLog.c_str()), 1);
    std::string missing = scratch / "L\xF6schen.dll";
    EXPECT_EQ(Register(missing), 0);
    std::vector<LoggedNotice> lines = ReadLog(Wide(scratch.Path()) + L"\\Pr\u00FCfung.log");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].text.find("L\xC3\xB6schen.dll Did Not"), std::string::npos) << lines[0].text;

    std::wstring wideLog = Wide(scratch.Path()) + L"\\\u65E5\u672C\u0394.log";
    ASSERT_EQ(SetNoticeModeW(1, wideLog.c_str()), 1);
    EXPECT_EQ(Register(missing), 0);
    EXPECT_EQ(ReadLog(wideLog).size(), 1u);
    EXPECT_EQ(ReadLog(Wide(ansiLog)).size(), 1u);  // the old log is no longer written
    EXPECT_TRUE(DeleteFileW(wideLog.c_str()));      // a name the scratch helpers cannot spell
}

TEST_F(NoticeModeTest, RefusedSettingsChangeNothing)
{
    std::string log = scratch / "notices.log";
    ASSERT_EQ(SetNoticeMode(1, log.c_str()), 1);
    scratch.MakeFolder("folder");
    std::string drive = MissingDrive();
    ASSERT_FALSE(drive.empty());

    struct Case {
        int mode;
        std::string logPath;
    } cases[] = {
        {3, ""},
        {-1, ""},
        {0x10001, ""},
        {0, scratch / "folder"},
        {1, scratch / "folder\\"},
        {1, scratch / "no such folder\\notices.log"},
        {0, drive + "\\notices.log"},
        {1, std::string(1100, 'x') + ".log"},  // longer than any path the platform takes
        {1, scratch / "read-only.log"},  // opens for writing as root under Wine: refused all the same
    };
    scratch.MakeFile("read-only.log", "kept\r\n");
    ASSERT_TRUE(SetFileAttributesA((scratch / "read-only.log").c_str(), FILE_ATTRIBUTE_READONLY));
    for (const Case& c : cases) {
        EXPECT_EQ(SetNoticeMode(c.mode, c.logPath.c_str()), 0) << c.mode << " " << c.logPath;
        EXPECT_EQ(SetNoticeModeW(c.mode, Wide(c.logPath).c_str()), 0) << c.mode << " " << c.logPath;
    }
    EXPECT_FALSE(scratch.Exists("no such folder"));
    EXPECT_EQ(ReadFileText(Wide(scratch / "read-only.log")), "kept\r\n");
    SetFileAttributesA((scratch / "read-only.log").c_str(), FILE_ATTRIBUTE_NORMAL);

    // Still silent, still logging to the first log.
    EXPECT_EQ(Register(scratch / "missing.dll"), 0);
    EXPECT_TRUE(ui.notices.empty());
    EXPECT_EQ(ReadLog(Wide(log)).size(), 1u);
}

TEST_F(NoticeModeTest, ALogThatCannotBeWrittenLaterChangesNoResult)
{
    ScratchFolder logFolder("LogFolderThatGoesAway");
    std::string log = logFolder / "notices.log";
    ASSERT_EQ(SetNoticeMode(1, log.c_str()), 1);
    RemoveTree(logFolder.Path());

    EXPECT_EQ(Register(FakeSelfRegistering()), 1);
    EXPECT_EQ(Register(scratch / "missing.dll"), 0);
    EXPECT_TRUE(ui.notices.empty());
    EXPECT_EQ(GetFileAttributesA(logFolder.Path().c_str()), INVALID_FILE_ATTRIBUTES);  // not made again

    // Without a log, back to showing.
    ASSERT_EQ(SetNoticeMode(0, ""), 1);
    EXPECT_EQ(Register(FakeSelfRegistering()), 1);
    ASSERT_EQ(ui.notices.size(), 1u);
    EXPECT_EQ(ui.notices[0].caption, "Lumaro Pro");
}

// The log must be a file on a disk, named absolutely. A relative name would depend on the
// host's current folder (an Inno String handed to the ANSI export arrives as "C"); a device
// swallows the lines or, for a serial port, blocks the installer. None of them is opened.
TEST_F(NoticeModeTest, TheLogIsADiskFileNamedAbsolutely)
{
    std::string log = scratch / "notices.log";
    ASSERT_EQ(SetNoticeMode(1, log.c_str()), 1);
    CurrentDirectory inScratch(scratch.Path());

    // A named pipe that a UNC path could reach on Windows (Wine has no such path: it fails to
    // open there, which is refused all the same).
    HANDLE pipe = CreateNamedPipeA("\\\\.\\pipe\\lumaro-notice-log", PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE, 1, 4096,
                                   4096, 0, NULL);
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);

    const std::string folder = scratch.Path() + "\\";
    const std::string cases[] = {
        "C",  // the first byte of a UTF-16 "C:\..." read as ANSI
        "notices.log",
        "sub\\notices.log",
        ".\\notices.log",
        "C:notices.log",   // relative to drive C:'s current folder
        "\\notices.log",   // relative to the current drive
        "NUL",
        "nul.log",
        "CON",
        "COM1",
        "com9.txt",
        "LPT1",
        "AUX",
        "PRN",
        folder + "NUL",
        folder + "NUL.log",
        folder + "nul .txt",
        folder + "COM1",
        folder + "Com3.log",
        folder + "lpt2",
        folder + "CONOUT$",
        folder + "con",
        folder + "aux.ini",
        folder + "COM1:",
        "\\\\.\\NUL",
        "\\\\.\\COM1",
        "\\\\.\\pipe\\lumaro-notice-log",
        "\\\\?\\C:\\notices.log",  // no device namespace, whatever it names
        "\\\\localhost\\pipe\\lumaro-notice-log",
        // The same prefixes in every spelling Windows reads as them.
        "\\\\./pipe/lumaro-notice-log",
        "//./pipe/lumaro-notice-log",
        "\\\\./" + folder.substr(0, 2) + "/notices.log",
        "\\\\?/" + folder + "notices.log",
        "//?/" + folder + "notices.log",
        "\\??\\" + folder + "notices.log",
        "/\\.\\NUL",
        // The ports with superscript digits (code page 1252), reserved like COM1.
        folder + "COM\xB9",
        folder + "com\xB2.log",
        folder + "LPT\xB3.txt",
    };
    for (const std::string& path : cases) {
        EXPECT_EQ(SetNoticeMode(1, path.c_str()), 0) << path;
        EXPECT_EQ(SetNoticeModeW(0, Wide(path).c_str()), 0) << path;
    }
    CloseHandle(pipe);
    EXPECT_EQ(scratch.List(), (std::vector<std::string>{"notices.log"}));  // nothing else was made

    // Names that only look like devices are files.
    for (const char* name : {"COM10", "console.log", "nullable.log", "LPT", "my NUL.log"}) {
        std::string path = folder + name;
        EXPECT_EQ(SetNoticeMode(1, path.c_str()), 1) << path;
    }

    // Still silent, still logging, now to the last one set.
    EXPECT_EQ(Register(scratch / "missing.dll"), 0);
    EXPECT_TRUE(ui.notices.empty());
    EXPECT_EQ(ReadLog(Wide(folder + "my NUL.log")).size(), 1u);
    EXPECT_EQ(ReadLog(Wide(log)).size(), 0u);
}

// Several threads at once: every notice is one whole line, written exactly once.
TEST_F(NoticeModeTest, NoticesFromSeveralThreadsAreEachLoggedOnceAndWhole)
{
    std::wstring log = Wide(scratch / "notices.log");
    ASSERT_EQ(SetNoticeModeW(1, log.c_str()), 1);
    static const int kThreads = 8, kCalls = 150;
    struct Worker {
        std::string folder;
        int index;
        static DWORD WINAPI Run(void* self)
        {
            Worker* worker = static_cast<Worker*>(self);
            for (int n = 0; n < kCalls; ++n)
                Register(worker->folder + "\\thread" + std::to_string(worker->index) + "-" + std::to_string(n) + ".dll");
            return 0;
        }
    } workers[kThreads];
    HANDLE threads[kThreads];
    for (int i = 0; i < kThreads; ++i) {
        workers[i] = {scratch.Path(), i};
        threads[i] = CreateThread(NULL, 0, Worker::Run, &workers[i], 0, NULL);
        ASSERT_NE(threads[i], nullptr);
    }
    WaitForMultipleObjects(kThreads, threads, TRUE, INFINITE);
    for (HANDLE thread : threads)
        CloseHandle(thread);

    std::vector<std::string> texts = Texts(ReadLog(log));  // a spliced line fails its shape
    std::sort(texts.begin(), texts.end());
    std::vector<std::string> expected;
    for (int i = 0; i < kThreads; ++i)
        for (int n = 0; n < kCalls; ++n)
            expected.push_back(scratch.Path() + "\\thread" + std::to_string(i) + "-" + std::to_string(n) +
                               ".dll Did Not Successfully Register " + kFileNotFound);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(texts.size(), expected.size());
    EXPECT_TRUE(texts == expected);
}
