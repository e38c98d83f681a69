// What a removal tells its caller: UninstRemoveData's result counts the steps that failed or
// were refused, and each step leaves one line in the notice log with its folder and numbers, or
// what stayed (how many, the first one's full path and status), or why it was refused. The
// preview takes the same road, removes nothing, shows nothing, and counts the same.
#include <gmock/gmock.h>

#include "uninstall_fixture.h"

using ::testing::AllOf;
using ::testing::ElementsAreArray;
using ::testing::EndsWith;
using ::testing::Eq;
using ::testing::Matcher;
using ::testing::StartsWith;

namespace {

const char kNoMachineValue[] = "Nothing to do: no HKEY_LOCAL_MACHINE\\Software\\Kestrane\\Lumaro\\DataDir value";

std::string WindowsFolder()
{
    char folder[MAX_PATH];
    UINT length = GetWindowsDirectoryA(folder, MAX_PATH);
    return std::string(folder, length);
}

// Each removal's and preview's lines are read from a log of their own, in unattended mode: no
// notice waits for an answer.
class RemovalReport : public UninstallTest {
protected:
    void SetUp() override
    {
        UninstallTest::SetUp();
        log_ = logFolder_ / "notices.log";
    }
    void TearDown() override
    {
        LumaroFunction<NoticeModeExportA>("SetNoticeMode")(0, NULL);
        UninstallTest::TearDown();
    }

    // Calls `entry` ("UninstRemoveData" or "UninstPreviewData") with `choices` in `mode`, the
    // log started anew; returns its result.
    int Call(const char* entry, int choices, int mode = 1)
    {
        DeleteFileA(log_.c_str());
        EXPECT_EQ(LumaroFunction<NoticeModeExportA>("SetNoticeMode")(mode, log_.c_str()), 1);
        return LumaroFunction<ChoicesExport>(entry)(choices);
    }
    std::vector<LoggedNotice> Logged() const { return ReadNoticeLogA(log_); }

    ScratchFolder logFolder_{"report-log"};
    std::string log_;
};

}  // namespace

TEST_F(RemovalReport, TheResultCountsWhatFailedAndEachStepSaysWhatWentOrStayed)
{
    struct Case {
        const char* name;
        int choices;
        const char* held;  // opened without sharing during the removal; "" for none
        const char* value;  // DataDir: "data" the product tree's folder, "missing", "link" one behind an
                            // untrusted link, "windows" one inside the Windows folder
        int result;
        std::vector<Matcher<std::string>> lines;  // "{D}" is the folder DataDir names
    };
    const Case cases[] = {
        {"every step done", 1, "", "data", 0,
         {Eq("Whole data folder: removed 7 files and 5 folders (7 bytes) from {D}"), Eq(kNoMachineValue)}},
        {"a file held open without sharing", 1, "Kestrane\\Lumaro\\keep.txt", "data", 1,
         {Eq("Whole data folder: 2 entries left in {D}, the first {D}\\keep.txt (error 32); removed 6 files and 4 "
             "folders (6 bytes)"),
          Eq(kNoMachineValue)}},
        {"a file held deep inside Sites", 6, "Kestrane\\Lumaro\\Sites\\sub\\b.txt", "data", 1,
         {Eq("Sites folder: 3 entries left in {D}\\Sites, the first {D}\\Sites\\sub\\b.txt (error 32); removed 1 "
             "file and 0 folders (1 byte)"),
          Eq(".ini files: removed 2 files and 0 folders (2 bytes) from {D}"),
          Eq("GateScripts folder: removed 1 file and 1 folder (1 byte) from {D}\\GateScripts"), Eq(kNoMachineValue)}},
        {"nothing there", 6, "", "missing", 0,
         {Eq("Sites folder: nothing to do, {D} is not there"), Eq(".ini files: nothing to do, {D} is not there"),
          Eq("GateScripts folder: nothing to do, {D} is not there"), Eq(kNoMachineValue)}},
        {"an untrusted link on the way", 4, "", "link", 1,
         {Eq("GateScripts folder: refused {D}: a link on the way to it is not one the caller may follow (error 448)"),
          Eq(kNoMachineValue)}},
        {"inside the Windows folder", 4, "", "windows", 1,
         {AllOf(StartsWith("GateScripts folder: refused {D}: it lies inside "),
                EndsWith(", refused with all it holds (error 5)")),
          Eq(kNoMachineValue)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder data("report");
        data.Make(ProductTree());
        std::string folder = data / "Kestrane\\Lumaro";
        if (std::string(c.value) == "missing")
            folder = data / "Kestrane\\Missing";
        if (std::string(c.value) == "link") {
            ASSERT_TRUE(data.MakeFolderLink("via", data / "Kestrane"));
            folder = data / "via\\Lumaro";
        }
        if (std::string(c.value) == "windows")
            folder = WindowsFolder() + "\\LumaroReportTest";  // not there: judged by its place
        SetDataDirA(HKEY_CURRENT_USER, folder);
        HANDLE held = INVALID_HANDLE_VALUE;
        if (*c.held) {
            held = CreateFileA((data / c.held).c_str(), GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
            ASSERT_NE(held, INVALID_HANDLE_VALUE);
        }

        EXPECT_EQ(Call("UninstRemoveData", c.choices), c.result);
        if (held != INVALID_HANDLE_VALUE)
            CloseHandle(held);
        // The lines are compared with the folder written "{D}", as the rows name it.
        std::vector<std::string> lines = StepLines(Logged());
        for (std::string& line : lines)
            for (size_t at = line.find(folder); at != std::string::npos; at = line.find(folder, at + 3))
                line.replace(at, folder.size(), "{D}");
        EXPECT_THAT(lines, ElementsAreArray(c.lines));
        if (std::string(c.value) == "link")
            data.RemoveLink("via");
    }
}

TEST_F(RemovalReport, APreviewRemovesNothingAndCountsWhatTheRemovalThenRemoves)
{
    for (int choices : {1, 6, 4}) {
        SCOPED_TRACE(choices);
        ScratchFolder user("preview-user");
        ScratchFolder machine("preview-machine");
        user.Make(ProductTree());
        machine.Make(ProductTree());
        user.MakeFile("Kestrane\\Lumaro\\Sites\\big.txt", std::string(70000, 'b'));
        SetDataDirA(HKEY_CURRENT_USER, user / "Kestrane\\Lumaro");
        SetDataDirA(HKEY_LOCAL_MACHINE, machine / "Kestrane\\Lumaro");
        const std::vector<std::string> userTree = user.List(), machineTree = machine.List();

        EXPECT_EQ(Call("UninstPreviewData", choices), 0);
        std::vector<LoggedNotice> preview = Logged();
        EXPECT_EQ(user.List(), userTree);
        EXPECT_EQ(machine.List(), machineTree);
        for (const LoggedNotice& line : preview)
            EXPECT_EQ(line.caption, "Data preview") << line.text;
        if (choices == 1)
            EXPECT_EQ(preview.at(0).text, "Whole data folder: would remove 8 files and 5 folders (70007 bytes) from " +
                                              user / "Kestrane\\Lumaro");

        EXPECT_EQ(Call("UninstRemoveData", choices), 0);
        std::vector<std::string> removed = StepLines(Logged());
        std::vector<std::string> foretold = StepLines(preview);
        for (std::string& line : foretold) {
            size_t at = line.find("would remove");
            if (at != std::string::npos)
                line.replace(at, 12, "removed");
        }
        EXPECT_EQ(removed, foretold);
        EXPECT_EQ(removed.size(), choices == 6 ? 6u : 2u);
    }
}

TEST_F(RemovalReport, APreviewShowsNoNoticeInAnyModeAndCountsTheStepsThatWouldBeRefused)
{
    ScratchFolder data("preview-refused");
    data.Make(ProductTree());
    const std::vector<std::string> tree = data.List();
    ASSERT_TRUE(data.MakeFolderLink("via", data / "Kestrane"));
    const std::string folder = data / "via\\Lumaro";
    SetDataDirA(HKEY_CURRENT_USER, folder);  // the machine hive has none: its notice is not shown either
    const std::string why = ": a link on the way to it is not one the caller may follow (error 448)";
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        ui.notices.clear();
        EXPECT_EQ(Call("UninstPreviewData", 6, mode), 3);
        EXPECT_TRUE(ui.notices.empty()) << testing::PrintToString(ui.NoticeTexts());
        EXPECT_EQ(StepLines(Logged()),
                  (std::vector<std::string>{"Sites folder: would refuse " + folder + why,
                                            ".ini files: would refuse " + folder + why,
                                            "GateScripts folder: would refuse " + folder + why, kNoMachineValue}));
        EXPECT_EQ(NoticesOnly(Logged()), std::vector<LoggedNotice>{});
        for (int outside : {8, -1}) {
            EXPECT_EQ(Call("UninstPreviewData", outside, mode), -1);
            EXPECT_EQ(Logged(), std::vector<LoggedNotice>{}) << outside;
        }
    }
    data.RemoveLink("via");
    EXPECT_EQ(data.List(), tree);
}

TEST_F(RemovalReport, AFolderListedAgainAfterEachSubfolderCountsEveryEntryOnce)
{
    // Forty files and ten folders in one folder, more than one listing batch: the walk lists the
    // folder again each time it comes back from a subfolder, and must neither miss an entry nor
    // count one twice, the entries that stay (three held without sharing) included.
    ScratchFolder data("relisted");
    std::vector<std::string> tree;
    char name[64];
    for (int i = 0; i < 40; ++i) {
        wsprintfA(name, "Kestrane\\Lumaro\\a-file-with-a-longer-name-%02d.txt", i);
        tree.push_back(name);
        if (i % 4 == 1) {
            wsprintfA(name, "Kestrane\\Lumaro\\a-file-with-a-longer-name-%02d.dir\\inner.txt", i);
            tree.push_back(name);
        }
    }
    data.Make(tree);
    const std::string folder = data / "Kestrane\\Lumaro";
    SetDataDirA(HKEY_CURRENT_USER, folder);
    const char* heldNames[] = {"a-file-with-a-longer-name-02.txt", "a-file-with-a-longer-name-21.txt",
                               "a-file-with-a-longer-name-38.txt"};

    EXPECT_EQ(Call("UninstPreviewData", 1), 0);
    EXPECT_EQ(StepLines(Logged()).at(0),
              "Whole data folder: would remove 50 files and 11 folders (50 bytes) from " + folder);

    std::vector<HANDLE> held;
    for (const char* heldName : heldNames) {
        held.push_back(
            CreateFileA((data / "Kestrane\\Lumaro\\" + heldName).c_str(), GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL));
        ASSERT_NE(held.back(), INVALID_HANDLE_VALUE);
    }
    EXPECT_EQ(Call("UninstRemoveData", 1), 1);
    for (HANDLE handle : held)
        CloseHandle(handle);
    EXPECT_THAT(StepLines(Logged()).at(0),
                AllOf(StartsWith("Whole data folder: 4 entries left in " + folder + ", the first " + folder + "\\"),
                      EndsWith(" (error 32); removed 47 files and 10 folders (47 bytes)")));
    std::vector<std::string> left = {"Kestrane\\", "Kestrane\\Lumaro\\"};
    for (const char* heldName : heldNames)
        left.push_back(std::string("Kestrane\\Lumaro\\") + heldName);
    EXPECT_EQ(data.List(), left);
}
