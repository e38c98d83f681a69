// What the delete walk does on its way through a tree: attributes that block a delete, an
// entry it cannot remove, a chain of folders far deeper than MAX_PATH.
#include "folder_chain.h"
#include "platform.h"
#include "uninstall_fixture.h"

class DeleteWalk : public UninstallTest {};

TEST_F(DeleteWalk, ReadOnlyHiddenAndSystemEntriesAreRemoved)
{
    // A read-only entry cannot be deleted through its handle (Wine: 0xC0000121, as on Windows):
    // the walk clears the attribute first.
    struct Case {
        const char* entry;  // below the data folder; a trailing backslash makes a folder
        DWORD attributes;
        std::vector<int> boxes;
    } const cases[] = {
        {"r.txt", FILE_ATTRIBUTE_READONLY, {IDC_REMOVE_ALL}},
        {"h.txt", FILE_ATTRIBUTE_HIDDEN, {IDC_REMOVE_ALL}},
        {"s.txt", FILE_ATTRIBUTE_SYSTEM, {IDC_REMOVE_ALL}},
        {"all.txt", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM, {IDC_REMOVE_ALL}},
        {"Sub\\", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN, {IDC_REMOVE_ALL}},
        {"Sites\\r.txt", FILE_ATTRIBUTE_READONLY, {IDC_REMOVE_INI}},
        {"Sites\\", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM, {IDC_REMOVE_INI}},
        {"r.ini", FILE_ATTRIBUTE_READONLY, {IDC_REMOVE_INI}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        ScratchFolder scratch("attributes");
        scratch.Make({"Kestrane\\Lumaro\\Sites\\a.txt", "Kestrane\\Lumaro\\Sub\\b.txt",
                      std::string("Kestrane\\Lumaro\\") + c.entry});
        std::string entry = scratch / (std::string("Kestrane\\Lumaro\\") + c.entry);
        if (entry.back() == '\\')
            entry.pop_back();
        ASSERT_TRUE(SetFileAttributesA(entry.c_str(), c.attributes));
        SetDataDirA(HKEY_CURRENT_USER, scratch / "Kestrane\\Lumaro");
        ui.notices.clear();

        EXPECT_EQ(RunDialog(ui, ClickThen(c.boxes, IDOK)), 0);
        ExpectMessages(ui, {IDS_DATA_FOLDER_NOT_FOUND});
        EXPECT_EQ(GetFileAttributesA(entry.c_str()), INVALID_FILE_ATTRIBUTES);
    }
}

TEST_F(DeleteWalk, AnEntryInUseStaysAndEverythingElseGoes)
{
    ScratchFolder scratch("in-use");
    scratch.Make({"Kestrane\\Lumaro\\a\\held.txt", "Kestrane\\Lumaro\\a\\b.txt", "Kestrane\\Lumaro\\a\\c\\d.txt",
                  "Kestrane\\Lumaro\\e.txt", "Kestrane\\Lumaro\\z\\y.txt"});
    // Opened without FILE_SHARE_DELETE: the walk cannot open it for its delete. The folders
    // above it then cannot go either (Wine: 0xC0000101, folder not empty).
    HANDLE held = CreateFileA((scratch / "Kestrane\\Lumaro\\a\\held.txt").c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    SetDataDirA(HKEY_CURRENT_USER, scratch / "Kestrane\\Lumaro");

    EXPECT_EQ(RunDialog(ui, ClickThen({IDC_REMOVE_ALL}, IDOK)), 0);
    CloseHandle(held);
    ExpectMessages(ui, {IDS_DATA_FOLDER_NOT_DELETED, IDS_DATA_FOLDER_NOT_FOUND});
    EXPECT_EQ(scratch.List(), (std::vector<std::string>{"Kestrane\\", "Kestrane\\Lumaro\\", "Kestrane\\Lumaro\\a\\",
                                                        "Kestrane\\Lumaro\\a\\held.txt"}));
}

TEST_F(DeleteWalk, AChainOfAThousandFoldersGoesWhole)
{
    // 1,000 levels below the data folder, some 2,000 characters deep: each entry is opened
    // relative to its folder, so neither MAX_PATH nor the depth's length is in the way.
    ScratchFolder scratch("chain");
    scratch.MakeFolder("Kestrane\\Lumaro");
    ASSERT_TRUE(MakeFolderChain(scratch / "Kestrane\\Lumaro", 1000));
    SetDataDirA(HKEY_CURRENT_USER, scratch / "Kestrane\\Lumaro");

    EXPECT_EQ(LumaroFunction<int(__cdecl*)(int)>("UninstRemoveData")(1), 0);
    ExpectMessages(ui, {IDS_DATA_FOLDER_NOT_FOUND});
    EXPECT_EQ(scratch.List(), std::vector<std::string>{});
}

TEST_F(DeleteWalk, AFileLinkIsNeverFollowed)
{
    // Under Wine a host link to a file is listed as a plain file, with its target's file id,
    // and opened as its target; only the name its handle is known by (the target's) tells.
    // Wine cannot remove it as a link, so there it stays and the step fails; Windows shows
    // it as a reparse point and removes the link itself.
    struct Case {
        const char* link;  // below the data folder
        int box;
        int messageOnWine;
    } const cases[] = {
        {"link.txt", IDC_REMOVE_ALL, IDS_DATA_FOLDER_NOT_DELETED},
        {"sub\\link.txt", IDC_REMOVE_ALL, IDS_DATA_FOLDER_NOT_DELETED},
        {"Sites\\link.txt", IDC_REMOVE_INI, IDS_SITES_NOT_DELETED},
        {"link.ini", IDC_REMOVE_INI, IDS_INI_FILES_NOT_DELETED},
        {"GateScripts\\link.gs", IDC_REMOVE_SCRIPTS, IDS_GATESCRIPTS_NOT_DELETED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        ScratchFolder scratch("file-links");
        scratch.Make({"outside\\target.txt", "Kestrane\\Lumaro\\Sites\\a.txt", "Kestrane\\Lumaro\\GateScripts\\g.gs",
                      "Kestrane\\Lumaro\\sub\\b.txt", "Kestrane\\Lumaro\\x.ini"});
        ASSERT_TRUE(scratch.MakeFileLink(std::string("Kestrane\\Lumaro\\") + c.link, scratch / "outside\\target.txt"));
        SetDataDirA(HKEY_CURRENT_USER, scratch / "Kestrane\\Lumaro");
        std::vector<int> expected = DIFFERS_ON_WINE(std::vector<int>{}, std::vector<int>{c.messageOnWine});
        expected.push_back(IDS_DATA_FOLDER_NOT_FOUND);
        ui.notices.clear();

        EXPECT_EQ(RunDialog(ui, ClickThen({c.box}, IDOK)), 0);
        ExpectMessages(ui, expected);
        EXPECT_TRUE(scratch.Exists("outside\\target.txt"));
        EXPECT_EQ(scratch.Exists(std::string("Kestrane\\Lumaro\\") + c.link), DIFFERS_ON_WINE(false, true))
            << "the link itself";
        if (RunsUnderWine())
            scratch.RemoveLink(std::string("Kestrane\\Lumaro\\") + c.link);
    }
}
