// What OK removes from the data folders named in both hives, and the notices of failed steps.
#include <algorithm>
#include <climits>
#include <functional>

#include "uninstall_fixture.h"

namespace {

// The product tree less every entry that starts with one of `gone`.
std::vector<std::string> TreeWithout(const std::vector<std::string>& tree, const std::vector<std::string>& gone)
{
    // The entries keep their order, so the result can be compared directly with a later List() of
    // the same tree. With an empty `gone` the tree comes back whole.
    std::vector<std::string> left;
    for (const std::string& entry : tree) {
        // compare() looks at no more than g.size() characters, and an entry shorter than g is
        // simply unequal. A prefix that ends in a backslash takes the folder's own entry and
        // everything below it, but not a file whose name merely starts alike. Upper and lower case
        // count as different.
        bool removed = std::any_of(gone.begin(), gone.end(),
                                   [&](const std::string& g) { return entry.compare(0, g.size(), g) == 0; });
        if (!removed)
            left.push_back(entry);
    }
    return left;
}

}  // namespace

// Two separate folders show that each hive's folder is worked on: a removal that stopped after the
// user's would leave the machine's list whole. `remove` is passed in so that the dialog and the
// export go through the same checks.
class DataFolderCleanup : public UninstallTest {
protected:
    // Makes the product tree in a user and a machine data folder, named `dataDir` in both hives,
    // runs `remove` and checks that it returned 0, showed no notice and took exactly `gone` from
    // each.
    void ExpectBothFoldersLose(const std::vector<std::string>& gone, const std::function<int()>& remove,
                               const char* dataDir = "Kestrane\\Lumaro")
    {
        ScratchFolder user("user");
        ScratchFolder machine("machine");
        user.Make(ProductTree());
        machine.Make(ProductTree());
        // One list serves both folders, as both were filled from the same ProductTree(). It has to
        // be taken before remove() runs.
        const std::vector<std::string> tree = user.List();
        SetDataDirA(HKEY_CURRENT_USER, user / dataDir);
        SetDataDirA(HKEY_LOCAL_MACHINE, machine / dataDir);
        // Tests call this in a loop while `ui` lives on, so a notice left from an earlier case
        // would fail the check below.
        ui.notices.clear();

        EXPECT_EQ(remove(), 0);
        EXPECT_TRUE(ui.notices.empty()) << testing::PrintToString(ui.NoticeTexts());
        // Whole lists are compared, so an entry taken by mistake fails the test just as one left
        // behind does.
        EXPECT_EQ(user.List(), TreeWithout(tree, gone));
        EXPECT_EQ(machine.List(), TreeWithout(tree, gone));
    }
};

TEST_F(DataFolderCleanup, EachChoiceRemovesItsPartsFromBothFolders)
{
    // The last two rows rely on IDC_REMOVE_ALL ticking the single boxes too. A click on
    // IDC_REMOVE_INI after it unticks that box and gives up the whole folder, so only the parts
    // still ticked go: GateScripts in the first of these rows, nothing in the second.
    struct Case {
        const char* name;
        std::vector<int> clicks;
        std::vector<std::string> gone;  // relative to the scratch folder, prefixes
    } const cases[] = {
        {"nothing", {}, {}},
        {"whole folder and its empty parent", {IDC_REMOVE_ALL}, {"Kestrane\\"}},
        {"ini", {IDC_REMOVE_INI}, {"Kestrane\\Lumaro\\Sites\\", "Kestrane\\Lumaro\\settings.ini", "Kestrane\\Lumaro\\OTHER.INI"}},
        {"scripts", {IDC_REMOVE_SCRIPTS}, {"Kestrane\\Lumaro\\GateScripts\\"}},
        {"all single boxes by hand", {IDC_REMOVE_INI, IDC_REMOVE_SCRIPTS, IDC_REMOVE_FAVORITES},
         {"Kestrane\\Lumaro\\Sites\\", "Kestrane\\Lumaro\\settings.ini", "Kestrane\\Lumaro\\OTHER.INI",
          "Kestrane\\Lumaro\\GateScripts\\"}},
        {"whole folder, then ini unchecked", {IDC_REMOVE_ALL, IDC_REMOVE_INI}, {"Kestrane\\Lumaro\\GateScripts\\"}},
        {"favorites only", {IDC_REMOVE_ALL, IDC_REMOVE_INI, IDC_REMOVE_SCRIPTS}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectBothFoldersLose(c.gone, [&] { return RunDialog(ui, ClickThen(c.clicks, IDOK)); });
    }
    SCOPED_TRACE("whole folder named with a slash below the root, and its empty parent");
    // Only the text in the registry differs here; the tree on disk is the same, so the same
    // entries must go.
    ExpectBothFoldersLose({"Kestrane\\"}, [&] { return RunDialog(ui, ClickThen({IDC_REMOVE_ALL}, IDOK)); },
                          "Kestrane/Lumaro");
}

TEST_F(DataFolderCleanup, FailedStepsShowTheirMessagesAndTheNextStepStillRuns)
{
    ScratchFolder user("user");
    user.Make({"Kestrane\\Lumaro\\settings.ini", "Kestrane\\Lumaro\\keep.txt"});  // no Sites, no GateScripts
    SetDataDirA(HKEY_CURRENT_USER, user / "Kestrane\\Lumaro");
    SetDataDirA(HKEY_LOCAL_MACHINE, user / "Kestrane\\Missing");

    // The result is 0 although steps fail: the notices alone tell of it. The first two messages
    // belong to the user's folder, the last three to the machine's.
    EXPECT_EQ(RunDialog(ui, ClickThen({IDC_REMOVE_INI, IDC_REMOVE_SCRIPTS}, IDOK)), 0);
    // Sites and GateScripts fail in both folders; the *.ini step between them still runs. It
    // matches nothing in the existing folder, which is no failure; in the missing one it fails.
    ExpectMessages(ui, {IDS_SITES_NOT_DELETED, IDS_GATESCRIPTS_NOT_DELETED, IDS_SITES_NOT_DELETED,
                        IDS_INI_FILES_NOT_DELETED, IDS_GATESCRIPTS_NOT_DELETED});
    EXPECT_EQ(user.List(), (std::vector<std::string>{"Kestrane\\", "Kestrane\\Lumaro\\", "Kestrane\\Lumaro\\keep.txt"}));
}

// The user's pass does the removing and the machine's pass finds the parts already gone, so each
// row's single message comes from the second pass.
TEST_F(DataFolderCleanup, BothHivesNamingOneFolderWorkOnWhatTheFirstPassLeft)
{
    struct Case {
        std::vector<int> clicks;
        std::vector<int> messages;
    } const cases[] = {
        {{IDC_REMOVE_ALL}, {IDS_DATA_FOLDER_NOT_DELETED}},
        {{IDC_REMOVE_INI}, {IDS_SITES_NOT_DELETED}},  // "*.ini" matching nothing is no failure
    };
    for (const Case& c : cases) {
        // Each case needs a full tree of its own, as the one before it removed parts of its tree.
        ScratchFolder data("same");
        data.Make(ProductTree());
        SetDataDirA(HKEY_CURRENT_USER, data / "Kestrane\\Lumaro");
        SetDataDirA(HKEY_LOCAL_MACHINE, data / "Kestrane\\Lumaro");
        ui.notices.clear();
        EXPECT_EQ(RunDialog(ui, ClickThen(c.clicks, IDOK)), 0);
        ExpectMessages(ui, c.messages);
        // The != works as an exclusive or: keep.txt must be gone after IDC_REMOVE_ALL (false !=
        // true) and still there after IDC_REMOVE_INI (true != false).
        EXPECT_TRUE(data.Exists("Kestrane\\Lumaro\\keep.txt") != (c.clicks[0] == IDC_REMOVE_ALL));
    }
}

TEST_F(DataFolderCleanup, AParentWithOtherContentStays)
{
    ScratchFolder data("parent");
    data.Make(ProductTree());
    // The second Make adds to the tree, so Kestrane is not empty once Lumaro has gone and must be
    // kept.
    data.Make({"Kestrane\\Other\\x.txt"});
    SetDataDirA(HKEY_CURRENT_USER, data / "Kestrane\\Lumaro");
    SetDataDirA(HKEY_LOCAL_MACHINE, data / "Kestrane\\Lumaro");  // the second delete fails: message 7 once

    EXPECT_EQ(RunDialog(ui, ClickThen({IDC_REMOVE_ALL}, IDOK)), 0);
    ExpectMessages(ui, {IDS_DATA_FOLDER_NOT_DELETED});
    EXPECT_EQ(data.List(), (std::vector<std::string>{"Kestrane\\", "Kestrane\\Other\\", "Kestrane\\Other\\x.txt"}));
}

TEST_F(DataFolderCleanup, AMissingKeyOrValueIsSilentForTheUserAndOneNoticeForTheMachine)
{
    // A value can exist only in a key, so a row without a key has its value flag false as well.
    // The last row expects one notice, not two, because the user's side stays silent.
    struct Case {
        const char* name;
        bool userKey, userValue, machineKey, machineValue;
        bool userCleaned, machineCleaned;
        std::vector<int> messages;
    } const cases[] = {
        {"both present", true, true, true, true, true, true, {}},
        {"user key missing", false, false, true, true, false, true, {}},
        {"user value missing", true, false, true, true, false, true, {}},
        {"machine key missing", true, true, false, false, true, false, {IDS_DATA_FOLDER_NOT_FOUND}},
        {"machine value missing", true, true, true, false, true, false, {IDS_DATA_FOLDER_NOT_FOUND}},
        {"nothing anywhere", false, false, false, false, false, false, {IDS_DATA_FOLDER_NOT_FOUND}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Values set for the case before would otherwise still be found by a row that wants them
        // missing.
        ClearBothHives();
        ScratchFolder user("user");
        ScratchFolder machine("machine");
        user.Make({"Kestrane\\Lumaro\\GateScripts\\s.gs"});
        machine.Make({"Kestrane\\Lumaro\\GateScripts\\s.gs"});
        if (c.userKey)
            SetDataDirA(HKEY_CURRENT_USER, user / "Kestrane\\Lumaro");
        // SetDataDirA has just written the value, so taking it away again leaves a key without
        // one, which is a different state from no key at all.
        if (c.userKey && !c.userValue)
            RemoveDataDirValue(HKEY_CURRENT_USER);
        if (c.machineKey)
            SetDataDirA(HKEY_LOCAL_MACHINE, machine / "Kestrane\\Lumaro");
        if (c.machineKey && !c.machineValue)
            RemoveDataDirValue(HKEY_LOCAL_MACHINE);
        ui.notices.clear();

        EXPECT_EQ(RunDialog(ui, ClickThen({IDC_REMOVE_SCRIPTS}, IDOK)), 0);
        ExpectMessages(ui, c.messages);
        // The GateScripts folder itself is checked, not just the script in it.
        EXPECT_EQ(user.Exists("Kestrane\\Lumaro\\GateScripts"), !c.userCleaned);
        EXPECT_EQ(machine.Exists("Kestrane\\Lumaro\\GateScripts"), !c.machineCleaned);
    }
}

TEST_F(DataFolderCleanup, UninstRemoveDataRemovesWhatTheMatchingBoxesRemove)
{
    const std::vector<std::string> ini = {"Kestrane\\Lumaro\\Sites\\", "Kestrane\\Lumaro\\settings.ini",
                                          "Kestrane\\Lumaro\\OTHER.INI"};
    const std::vector<std::string> scripts = {"Kestrane\\Lumaro\\GateScripts\\"};
    std::vector<std::string> iniAndScripts = ini;
    iniAndScripts.insert(iniAndScripts.end(), scripts.begin(), scripts.end());
    // The choices add up as bits: 1 is the whole folder, 2 the ini part, 4 the scripts. So 6 is 2
    // + 4 and loses both lists, while 3, 5 and 7 contain 1 and lose everything. 0 is valid too: it
    // removes nothing and still returns 0.
    struct Case {
        int choices;
        std::vector<std::string> gone;
    } const cases[] = {
        {0, {}}, {1, {"Kestrane\\"}}, {2, ini}, {4, scripts}, {6, iniAndScripts},
        {3, {"Kestrane\\"}}, {5, {"Kestrane\\"}}, {7, {"Kestrane\\"}},  // the whole folder supersedes
    };
    ChoicesExport removeData = LumaroFunction<ChoicesExport>("UninstRemoveData");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choices);
        ExpectBothFoldersLose(c.gone, [&] { return removeData(c.choices); });
    }
}

TEST_F(DataFolderCleanup, UninstRemoveDataRefusesUnknownChoicesAndReportsAMissingDataDirAsOkDoes)
{
    ChoicesExport removeData = LumaroFunction<ChoicesExport>("UninstRemoveData");
    ScratchFolder data("data");
    data.Make(ProductTree());
    const std::vector<std::string> tree = data.List();
    // 9, 15 and 0x10001 also carry valid bits, so a check that merely masked the known ones would
    // let them through and delete the folder.
    for (int choices : {-1, 8, 9, 15, 0x10001, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(choices);
        // Each value is tried twice: with empty hives, where reading them would bring a notice,
        // and then with both naming a real folder, where acting would change the tree. Clearing
        // undoes what the previous round set.
        ClearBothHives();
        EXPECT_EQ(removeData(choices), -1);  // read nothing: no "folder not found" either
        ExpectMessages(ui, {});
        SetDataDirA(HKEY_CURRENT_USER, data / "Kestrane\\Lumaro");
        SetDataDirA(HKEY_LOCAL_MACHINE, data / "Kestrane\\Lumaro");
        EXPECT_EQ(removeData(choices), -1);
        ExpectMessages(ui, {});
        EXPECT_EQ(data.List(), tree);
    }

    // 7 is a valid choice, so now the hives are read. The missing folder brings the machine's
    // notice, yet the result is 0 and not the -1 of a refusal.
    ClearBothHives();
    EXPECT_EQ(removeData(7), 0);
    ExpectMessages(ui, {IDS_DATA_FOLDER_NOT_FOUND});
    EXPECT_EQ(data.List(), tree);
}
