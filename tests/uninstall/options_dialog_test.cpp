// The uninstall-options dialog through real windows: the coupled boxes, how it ends, and what
// each way of ending it reads and removes.
#include "uninstall_fixture.h"

namespace {

struct Boxes {
    bool all, ini, scripts, favorites;
    bool operator==(const Boxes& o) const
    {
        return all == o.all && ini == o.ini && scripts == o.scripts && favorites == o.favorites;
    }
};

// Google Test finds this operator through the namespace of Boxes and prints the four flags when a
// comparison fails.
std::ostream& operator<<(std::ostream& out, const Boxes& b)
{
    return out << "all=" << b.all << " ini=" << b.ini << " scripts=" << b.scripts << " favorites=" << b.favorites;
}

// The boxes are read from the live window, so call this inside the dialog callback, before the
// button that ends the dialog.
Boxes ReadBoxes(HWND dialog)
{
    return {IsBoxChecked(dialog, IDC_REMOVE_ALL), IsBoxChecked(dialog, IDC_REMOVE_INI),
            IsBoxChecked(dialog, IDC_REMOVE_SCRIPTS), IsBoxChecked(dialog, IDC_REMOVE_FAVORITES)};
}

}  // namespace

class OptionsDialog : public UninstallTest {};

TEST_F(OptionsDialog, WholeFolderBoxDrivesTheOthersAndAnyUncheckClearsIt)
{
    // Each row starts from a freshly opened dialog and its clicks run in order. For the
    // whole-folder box and then the ini box, the first click checks all four, the second clears
    // ini, and that in turn clears the whole-folder box, leaving false, false, true, true.
    struct Case {
        std::vector<int> clicks;
        Boxes after;
    } const cases[] = {
        {{}, {false, false, false, false}},
        {{IDC_REMOVE_ALL}, {true, true, true, true}},  // the hidden favorites box follows too
        {{IDC_REMOVE_ALL, IDC_REMOVE_ALL}, {false, false, false, false}},
        {{IDC_REMOVE_ALL, IDC_REMOVE_INI}, {false, false, true, true}},
        {{IDC_REMOVE_ALL, IDC_REMOVE_SCRIPTS}, {false, true, false, true}},
        {{IDC_REMOVE_ALL, IDC_REMOVE_FAVORITES}, {false, true, true, false}},
        {{IDC_REMOVE_INI, IDC_REMOVE_SCRIPTS, IDC_REMOVE_FAVORITES}, {false, true, true, true}},  // never checks 1002
        {{IDC_REMOVE_INI}, {false, true, false, false}},
        {{IDC_REMOVE_INI, IDC_REMOVE_INI}, {false, false, false, false}},
    };
    for (const Case& c : cases) {
        Boxes seen{};
        int result = RunDialog(ui, [&](HWND dialog) {
            for (int id : c.clicks)
                ClickBox(dialog, id);
            seen = ReadBoxes(dialog);
            // Cancel ends each run, so the checked boxes remove nothing and the result is -1
            // whatever was clicked.
            PressButton(dialog, IDCANCEL);
        });
        EXPECT_EQ(result, -1);
        EXPECT_EQ(seen, c.after) << "after clicks " << testing::PrintToString(c.clicks);
    }
}

TEST_F(OptionsDialog, StartsUncheckedWithFocusOnOkAndTheFavoritesBoxHidden)
{
    for (int run = 0; run < 2; ++run) {  // the second start follows a run that checked everything
        // This starts as the opposite of what is expected, so a callback that did not run cannot
        // pass for a correct start.
        Boxes seen{true, true, true, true};
        HWND focus = NULL, ok = NULL;
        bool favoritesVisible = true, okIsDefault = false;
        RunDialog(ui, [&](HWND dialog) {
            seen = ReadBoxes(dialog);
            // GetFocus answers only for the calling thread's windows, so it has to be asked here,
            // on the dialog's own thread and while the dialog is open.
            focus = GetFocus();
            ok = GetDlgItem(dialog, IDOK);
            favoritesVisible = IsWindowVisible(GetDlgItem(dialog, IDC_REMOVE_FAVORITES));
            // DM_GETDEFID answers with the button's id in the low word and a flag in the high one,
            // so the id is cut out before comparing.
            okIsDefault = LOWORD(SendMessageA(dialog, DM_GETDEFID, 0, 0)) == IDOK;
            // Leaves the boxes checked when run 0 ends, so that any state kept between dialogs
            // would show in run 1.
            ClickBox(dialog, IDC_REMOVE_ALL);
            PressButton(dialog, IDCANCEL);
        });
        EXPECT_EQ(seen, (Boxes{false, false, false, false})) << "run " << run;
        EXPECT_EQ(focus, ok);
        EXPECT_TRUE(okIsDefault);
        EXPECT_FALSE(favoritesVisible);
    }
}

TEST_F(OptionsDialog, CancelEscapeAndCloseEndWithMinusOneAndTouchNothing)
{
    ScratchFolder data("cancel");
    data.Make(ProductTree());
    const std::vector<std::string> before = data.List();
    SetDataDirA(HKEY_CURRENT_USER, data / "Kestrane\\Lumaro");
    // The machine hive has no DataDir: reading it would show a notice.
    const std::vector<std::function<void(HWND)>> endings = {
        [](HWND dialog) { PressButton(dialog, IDCANCEL); },
        [](HWND dialog) { PressEscape(dialog); },
        [](HWND dialog) { PressCloseButton(dialog); },
    };
    for (size_t i = 0; i < endings.size(); ++i) {
        int result = RunDialog(ui, [&](HWND dialog) {
            // With the whole-folder box checked, an ending mistaken for OK would delete the tree,
            // and the comparison at the end would show it.
            ClickBox(dialog, IDC_REMOVE_ALL);
            endings[i](dialog);
        });
        EXPECT_EQ(result, -1) << "ending " << i;
    }
    EXPECT_EQ(ui.dialogsShown, 3);
    EXPECT_TRUE(ui.notices.empty());
    EXPECT_EQ(data.List(), before) << "the tree is untouched";
}

TEST_F(OptionsDialog, OkWithNothingCheckedReadsBothHivesAndRemovesNothing)
{
    ScratchFolder data("nothing");
    data.Make(ProductTree());
    const std::vector<std::string> before = data.List();
    SetDataDirA(HKEY_CURRENT_USER, data / "Kestrane\\Lumaro");
    // Only the machine hive's read shows that it happened: its key is missing.
    EXPECT_EQ(RunDialog(ui, ClickThen({}, IDOK)), 0);
    // The current user's DataDir is set and its folder exists, so this single notice comes from
    // the machine hive.
    ExpectMessages(ui, {IDS_DATA_FOLDER_NOT_FOUND});
    EXPECT_EQ(data.List(), before);
}

TEST_F(OptionsDialog, TestDialogRunsTheSameDialogAndReturnsZero)
{
    ScratchFolder data("test-dialog");
    data.Make(ProductTree());
    SetDataDirA(HKEY_CURRENT_USER, data / "Kestrane\\Lumaro");
    // Both hives name the same folder, so the second pass looks for what the first has already
    // removed.
    SetDataDirA(HKEY_LOCAL_MACHINE, data / "Kestrane\\Lumaro");

    // Cancel gives 0 here, where UninstInitialize gives -1, so the tree has to show that nothing
    // was removed. GateScripts must also survive this run for the next one to take it.
    EXPECT_EQ(RunDialog(ui, ClickThen({IDC_REMOVE_ALL}, IDCANCEL), "TestDialog"), 0);
    EXPECT_TRUE(data.Exists("Kestrane\\Lumaro\\GateScripts"));
    EXPECT_EQ(RunDialog(ui, ClickThen({IDC_REMOVE_SCRIPTS}, IDOK), "TestDialog"), 0);
    EXPECT_FALSE(data.Exists("Kestrane\\Lumaro\\GateScripts"));
    EXPECT_TRUE(data.Exists("Kestrane\\Lumaro\\Sites"));
    // The machine pass found GateScripts gone already.
    ExpectMessages(ui, {IDS_GATESCRIPTS_NOT_DELETED});
    EXPECT_EQ(ui.dialogsShown, 2);
}

TEST_F(OptionsDialog, ADialogThatCannotBeShownIsReportedOnlyByTestDialog)
{
    ScratchFolder data("no-dialog");
    data.Make(ProductTree());
    const std::vector<std::string> before = data.List();
    SetDataDirA(HKEY_CURRENT_USER, data / "Kestrane\\Lumaro");
    // A dialog cannot be created with an owner that is no window, and this number merely has to be
    // one that no window has.
    HWND notAWindow = reinterpret_cast<HWND>(static_cast<INT_PTR>(0x7FFF0));

    // An OK that went through gives 0 too, so the empty notice list and the dialog count at the
    // end tell the two apart.
    EXPECT_EQ(LumaroFunction<WindowExport>("UninstInitialize")(notAWindow), 0) << "the platform's failure value";
    EXPECT_TRUE(ui.notices.empty());

    EXPECT_EQ(LumaroFunction<WindowExport>("TestDialog")(notAWindow), 0);
    ASSERT_EQ(ui.notices.size(), 1u);
    EXPECT_EQ(ui.notices[0].text, "Couldn't Load Dialog.");
    EXPECT_EQ(ui.notices[0].caption, "Error");
    EXPECT_FALSE(ui.notices[0].hasIcon);
    EXPECT_EQ(ui.notices[0].buttons, std::vector<int>{IDOK});

    EXPECT_EQ(ui.dialogsShown, 0);
    EXPECT_EQ(data.List(), before);
}

TEST_F(OptionsDialog, OwnerIsTheCallersWindow)
{
    HWND owner = CreateWindowExA(0, "STATIC", "uninstaller", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
    ASSERT_NE(owner, nullptr);
    HWND seenOwner = NULL;
    // The callback is set by hand because the export is called directly below, with a window of
    // this test as the owner.
    ui.onDialog = [&](HWND dialog) {
        seenOwner = GetWindow(dialog, GW_OWNER);
        PressButton(dialog, IDCANCEL);
    };
    EXPECT_EQ(LumaroFunction<WindowExport>("UninstInitialize")(owner), -1);
    EXPECT_EQ(seenOwner, owner);
    DestroyWindow(owner);
}

TEST(ClosingCall, UninstUnInitializeDoesNothingAndReturnsZero)
{
    // Catches any dialog or notice the call might show. The call is made twice because a repeated
    // closing call must give the same answer.
    UiDriver ui;
    EXPECT_EQ(LumaroFunction<NoArgumentExport>("UninstUnInitialize")(), 0);
    EXPECT_EQ(LumaroFunction<NoArgumentExport>("UninstUnInitialize")(), 0);
    EXPECT_EQ(ui.dialogsShown, 0);
    EXPECT_TRUE(ui.notices.empty());
}

static DWORD WINAPI DoNothing(LPVOID)
{
    return 0;
}

// The dialog template and the string table lie only in the DLL, so the dialog and its notices
// show only when the DLL loads them through its own module instance, never the host's; threads
// starting and ending, each passing through the entry routine, leave it so.
TEST_F(OptionsDialog, TemplateAndStringsLoadFromTheDllItselfAsThreadsComeAndGo)
{
    ASSERT_EQ(FindResourceA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(IDD_UNINSTALLOPTIONS), (LPCSTR)RT_DIALOG),
              nullptr)
        << "the test program must not hold the dialog itself";
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "before threads came and went" : "after threads came and went");
        ui.notices.clear();
        ui.dialogsShown = 0;
        EXPECT_EQ(RunDialog(ui, ClickThen({}, IDOK)), 0);
        EXPECT_EQ(ui.dialogsShown, 1) << "the template loads";
        ExpectMessages(ui, {IDS_DATA_FOLDER_NOT_FOUND});  // and so does the string table
        for (int i = 0; i < 3; ++i) {
            HANDLE thread = CreateThread(NULL, 0, DoNothing, NULL, 0, NULL);
            ASSERT_NE(thread, nullptr);
            WaitForSingleObject(thread, INFINITE);
            CloseHandle(thread);
        }
    }
}
