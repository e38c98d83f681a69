// Shared by the uninstall tests: a product data tree, DataDir fixtures in both hives, the
// options dialog run by a script; the string-table notices it shows are checked with
// ExpectMessages (tests/support/notices.h).
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lumaro_dll.h"
#include "notices.h"
#include "registry_fixture.h"
#include "resources/resource.h"
#include "scratch_folder.h"
#include "ui_driver.h"

// A data folder "Kestrane\Lumaro" with every kind of item the dialog can remove, and more.
inline const std::vector<std::string>& ProductTree()
{
    static const std::vector<std::string> tree = {
        "Kestrane\\Lumaro\\Sites\\a.txt",     "Kestrane\\Lumaro\\Sites\\sub\\b.txt",
        "Kestrane\\Lumaro\\settings.ini",     "Kestrane\\Lumaro\\OTHER.INI",
        "Kestrane\\Lumaro\\keep.txt",         "Kestrane\\Lumaro\\GateScripts\\s.gs",
        "Kestrane\\Lumaro\\Favorites\\f.url",
    };
    return tree;
}

// Clicks `boxes` in order, then presses `finish` (IDOK or IDCANCEL).
inline std::function<void(HWND)> ClickThen(std::vector<int> boxes, int finish)
{
    return [boxes, finish](HWND dialog) {
        for (int id : boxes)
            ClickBox(dialog, id);
        PressButton(dialog, finish);
    };
}

// Runs the export `entry` ("UninstInitialize" or "TestDialog") with no owner.
inline int RunDialog(UiDriver& ui, std::function<void(HWND)> script, const char* entry = "UninstInitialize")
{
    ui.onDialog = script;
    return LumaroFunction<WindowExport>(entry)(NULL);
}

// Starts every test with neither hive naming a data folder, and leaves it so.
class UninstallTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RequireSandbox();
        ClearBothHives();
    }
    void TearDown() override { ClearBothHives(); }

    // With a refused DataDir in both hives: every step, of the whole folder and of the single
    // boxes, shows its message once per hive, and the dialog still returns 0.
    void ExpectEveryStepRefused()
    {
        ui.notices.clear();
        EXPECT_EQ(RunDialog(ui, ClickThen({IDC_REMOVE_ALL}, IDOK)), 0);
        ExpectMessages(ui, {IDS_DATA_FOLDER_NOT_DELETED, IDS_DATA_FOLDER_NOT_DELETED});
        ui.notices.clear();
        EXPECT_EQ(RunDialog(ui, ClickThen({IDC_REMOVE_INI, IDC_REMOVE_SCRIPTS}, IDOK)), 0);
        ExpectMessages(ui, {IDS_SITES_NOT_DELETED, IDS_INI_FILES_NOT_DELETED, IDS_GATESCRIPTS_NOT_DELETED,
                            IDS_SITES_NOT_DELETED, IDS_INI_FILES_NOT_DELETED, IDS_GATESCRIPTS_NOT_DELETED});
    }

    UiDriver ui;
};
