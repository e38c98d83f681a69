// What the delete walk does on its way through a tree: attributes that block a delete, an
// entry it cannot remove, a chain of folders far deeper than MAX_PATH.
#include <algorithm>

#include "folder_chain.h"
#include "platform.h"
#include "text_forms.h"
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

namespace {

// Makes a file at `path` as the NT name has it: the long form keeps trailing dots and blanks
// and takes device names as plain names.
bool MakeFileAsSpelled(const std::wstring& path)
{
    HANDLE file = CreateFileW((L"\\\\?\\" + path).c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}

}  // namespace

TEST_F(DeleteWalk, NamesWindowsWouldReadOtherwiseAreRemoved)
{
    // "a." and "b " are other files than "a" and "b" to the NT calls the walk uses; "x.ini." is
    // no .ini file to Windows' own "*.ini"; "CON" is a plain name inside a folder.
    const std::vector<std::wstring> hostile = {L"a.", L"b ", L"x.ini.", L"y.ini ", L"CON", L"nul.ini", L"sub.\\c."};
    struct Case {
        int box;
        std::vector<std::string> left;  // below the data folder ("" for itself)
    } const cases[] = {
        {IDC_REMOVE_ALL, {}},
        {IDC_REMOVE_INI, {"", "CON", "a", "a.", "b ", "keep.txt", "sub.\\", "sub.\\c.", "x.ini.", "y.ini "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        ScratchFolder scratch("hostile");
        scratch.Make({"Kestrane\\Lumaro\\keep.txt", "Kestrane\\Lumaro\\a", "Kestrane\\Lumaro\\x.ini",
                      "Kestrane\\Lumaro\\Sites\\s.txt"});
        std::wstring data = Wide(scratch / "Kestrane\\Lumaro");
        CreateDirectoryW((L"\\\\?\\" + data + L"\\sub.").c_str(), NULL);
        for (const std::wstring& name : hostile)
            ASSERT_TRUE(MakeFileAsSpelled(data + L"\\" + name)) << Ansi(name);
        if (c.box == IDC_REMOVE_ALL)
            MakeFileAsSpelled(data + L"\\keep.txt:alt");  // a second stream, where the file system has them
        SetDataDirA(HKEY_CURRENT_USER, scratch / "Kestrane\\Lumaro");
        ui.notices.clear();

        EXPECT_EQ(RunDialog(ui, ClickThen({c.box}, IDOK)), 0);
        ExpectMessages(ui, {IDS_DATA_FOLDER_NOT_FOUND});
        std::vector<std::string> left;
        for (const std::string& entry : scratch.List())
            if (entry.compare(0, 16, "Kestrane\\Lumaro\\") == 0)
                left.push_back(entry.substr(16));
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, c.left);
    }
}

TEST_F(DeleteWalk, AHardLinkedFileKeepsItsAttributes)
{
    // Read-only and hidden belong to the file, which every name of it shares: the walk clears
    // them to delete its name and puts them back for the name outside.
    const DWORD kept = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN;
    for (int box : {IDC_REMOVE_ALL, IDC_REMOVE_INI}) {
        SCOPED_TRACE(box);
        ScratchFolder scratch("hard-links");
        scratch.Make({"outside\\shared.txt", "Kestrane\\Lumaro\\keep.txt", "Kestrane\\Lumaro\\Sites\\s.txt"});
        std::string outside = scratch / "outside\\shared.txt";
        ASSERT_TRUE(CreateHardLinkA((scratch / "Kestrane\\Lumaro\\linked.ini").c_str(), outside.c_str(), NULL));
        ASSERT_TRUE(SetFileAttributesA(outside.c_str(), kept));
        SetDataDirA(HKEY_CURRENT_USER, scratch / "Kestrane\\Lumaro");
        ui.notices.clear();

        EXPECT_EQ(RunDialog(ui, ClickThen({box}, IDOK)), 0);
        ExpectMessages(ui, {IDS_DATA_FOLDER_NOT_FOUND});
        EXPECT_FALSE(scratch.Exists("Kestrane\\Lumaro\\linked.ini"));
        EXPECT_EQ(GetFileAttributesA(outside.c_str()) & (kept | FILE_ATTRIBUTE_SYSTEM), kept);
    }
}
