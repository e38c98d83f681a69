// DataDir values that must not lead to a removal, or only to the one chosen: lengths at the
// edge of the 260-character areas, data without a terminating zero, and roots, relative paths and
// wildcards on a spare drive full of sentinel files.
#include <algorithm>

#include "uninstall_fixture.h"

namespace {

// A folder below `scratch` whose full path is exactly `length` characters.
std::string FolderOfLength(const ScratchFolder& scratch, size_t length)
{
    std::string path = scratch.Path();
    EXPECT_LT(path.size() + 10, length) << "the scratch folder is too deep for this test";
    while (path.size() < length) {
        size_t room = length - path.size() - 1;  // after the backslash
        path += "\\" + std::string(room > 150 ? 100 : room, 'p');
    }
    scratch.MakeFolder(path.substr(scratch.Path().size() + 1));
    return path;
}

// A data folder of `length` characters holding `items` (a name ending in a backslash is a folder).
struct LongDataFolder {
    LongDataFolder(const ScratchFolder& scratch, size_t length, std::vector<std::string> items)
        : scratch(scratch), path(FolderOfLength(scratch, length)),
          inside(path.substr(scratch.Path().size() + 1) + "\\"), items(items)
    {
        for (const std::string& item : items)
            scratch.Make({inside + item});
    }

    // What is left: "." for the folder itself, then each item still there.
    std::vector<std::string> Left() const
    {
        std::vector<std::string> left;
        if (scratch.Exists(inside))
            left.push_back(".");
        for (const std::string& item : items)
            if (scratch.Exists(inside + item))
                left.push_back(item);
        return left;
    }

    const ScratchFolder& scratch;
    std::string path;
    std::string inside;
    std::vector<std::string> items;
};

const std::vector<std::string> kAllItems = {"Sites\\s.txt", "x.ini", "GateScripts\\g.gs", "keep.txt"};
const std::vector<std::string> kAllLeft = {".", "Sites\\s.txt", "x.ini", "GateScripts\\g.gs", "keep.txt"};

}  // namespace

class BadDataDir : public UninstallTest {};

TEST_F(BadDataDir, EveryLengthThatIsReadIsRemovedEvenBeyondMaxPath)
{
    // The longest DataDir read is 259 characters (260 with its zero); with "\GateScripts" and
    // the names below it every item lies beyond MAX_PATH, where only "\\?\" paths reach.
    const std::vector<std::string> deep = {"Sites\\" + std::string(120, 's') + "\\" + std::string(120, 't') + ".txt",
                                           "x.ini", "GateScripts\\" + std::string(200, 'g') + "\\g.gs", "k"};
    struct Case {
        size_t length;
        std::vector<int> boxes;
        std::vector<std::string> left;
    } const cases[] = {
        {200, {IDC_REMOVE_INI, IDC_REMOVE_SCRIPTS}, {".", "k"}},
        {252, {IDC_REMOVE_INI}, {".", deep[2], "k"}},
        {253, {IDC_REMOVE_INI, IDC_REMOVE_SCRIPTS}, {".", "k"}},
        {258, {IDC_REMOVE_INI, IDC_REMOVE_SCRIPTS}, {".", "k"}},
        {258, {IDC_REMOVE_ALL}, {}},
        {259, {IDC_REMOVE_INI, IDC_REMOVE_SCRIPTS}, {".", "k"}},
        {259, {IDC_REMOVE_ALL}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        ScratchFolder scratch("long");
        LongDataFolder data(scratch, c.length, deep);
        SetDataDirA(HKEY_CURRENT_USER, data.path);
        ui.notices.clear();

        EXPECT_EQ(RunDialog(ui, ClickThen(c.boxes, IDOK)), 0);
        EXPECT_EQ(data.Left(), c.left);
        ExpectMessages(ui, {IDS_DATA_FOLDER_NOT_FOUND});  // the machine hive has no key
    }
}

TEST_F(BadDataDir, AValueTooLongToReadCountsAsMissing)
{
    ScratchFolder scratch("too-long");
    LongDataFolder data(scratch, 260, kAllItems);  // with its zero 261 characters: one more than is read
    SetDataDirA(HKEY_CURRENT_USER, data.path);
    SetDataDirA(HKEY_LOCAL_MACHINE, data.path);

    EXPECT_EQ(RunDialog(ui, ClickThen({IDC_REMOVE_ALL}, IDOK)), 0);
    ExpectMessages(ui, {IDS_DATA_FOLDER_NOT_FOUND});  // silent for the user hive, once for the machine
    EXPECT_EQ(data.Left(), kAllLeft);
}

TEST_F(BadDataDir, AValueWithAZeroInsideRemovesNothing)
{
    // Read as far as its zero, "...\\data", zero, "\\Lumaro" would remove all of "data".
    ScratchFolder scratch("zero-inside");
    scratch.Make({"data\\keep.txt", "data\\x.ini", "data\\Sites\\s.txt", "data\\GateScripts\\g.gs",
                  "data\\Lumaro\\x.ini"});
    std::string value = scratch / "data";
    value += '\0';
    value += "\\Lumaro";
    value += '\0';
    SetDataDirBytes(HKEY_CURRENT_USER, value, REG_SZ);
    SetDataDirBytes(HKEY_LOCAL_MACHINE, value, REG_SZ);
    const std::vector<std::string> all = scratch.List();
    for (std::vector<int> boxes : {std::vector<int>{IDC_REMOVE_ALL}, std::vector<int>{IDC_REMOVE_INI, IDC_REMOVE_SCRIPTS}}) {
        ui.notices.clear();
        EXPECT_EQ(RunDialog(ui, ClickThen(boxes, IDOK)), 0);
        ExpectMessages(ui, {IDS_DATA_FOLDER_NOT_FOUND});  // as a value too long to read
        EXPECT_EQ(scratch.List(), all);
    }
}

TEST_F(BadDataDir, OneRuleForSeparatorsAtTheEndInEveryStep)
{
    struct Case {
        const char* ending;
        bool removed;
    } const cases[] = {{"\\", true}, {"/", true}, {"\\\\", false}, {"/\\", false}, {"\\/", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("DataDir T") + c.ending);
        ScratchFolder scratch("ending");
        scratch.Make({"T\\x.ini", "T\\Sites\\s.txt", "T\\GateScripts\\g.gs", "T\\keep.txt"});
        SetDataDirA(HKEY_CURRENT_USER, scratch / "T" + c.ending);
        SetDataDirA(HKEY_LOCAL_MACHINE, scratch / "T" + c.ending);
        if (c.removed) {
            ui.notices.clear();
            EXPECT_EQ(RunDialog(ui, ClickThen({IDC_REMOVE_INI, IDC_REMOVE_SCRIPTS}, IDOK)), 0);
            ExpectMessages(ui, {IDS_SITES_NOT_DELETED, IDS_GATESCRIPTS_NOT_DELETED});  // the second pass finds them gone
            EXPECT_EQ(scratch.List(), (std::vector<std::string>{"T\\", "T\\keep.txt"}));
        } else {
            ExpectEveryStepRefused();
            EXPECT_EQ(scratch.List().size(), 7u);
        }
    }
}

TEST_F(BadDataDir, DataWithoutAZeroEndsWhereTheRegistrySaysItEnds)
{
    // 259 bytes of REG_BINARY, taken as ANSI text: read whole and removed by the first pass;
    // the second finds nothing left to remove.
    {
        ScratchFolder scratch("binary-259");
        LongDataFolder data(scratch, 259, kAllItems);
        SetDataDirBytes(HKEY_CURRENT_USER, data.path, REG_BINARY);
        SetDataDirBytes(HKEY_LOCAL_MACHINE, data.path, REG_BINARY);
        EXPECT_EQ(RunDialog(ui, ClickThen({IDC_REMOVE_ALL}, IDOK)), 0);
        ExpectMessages(ui, {IDS_DATA_FOLDER_NOT_DELETED});
        EXPECT_EQ(data.Left(), std::vector<std::string>{});
    }
    // A shorter machine value after a longer user value: no byte of the user's path may follow
    // the machine's, or the second pass would clean the user's folder again, not the machine's.
    ui.notices.clear();
    ScratchFolder scratch("binary-short");
    scratch.Make({"data\\GateScripts\\g.gs", "dataXYZ\\GateScripts\\g.gs"});
    SetDataDirA(HKEY_CURRENT_USER, scratch / "dataXYZ");
    SetDataDirBytes(HKEY_LOCAL_MACHINE, scratch / "data", REG_BINARY);
    EXPECT_EQ(RunDialog(ui, ClickThen({IDC_REMOVE_SCRIPTS}, IDOK)), 0);
    ExpectMessages(ui, {});
    EXPECT_FALSE(scratch.Exists("dataXYZ\\GateScripts"));
    EXPECT_FALSE(scratch.Exists("data\\GateScripts"));
}

TEST_F(BadDataDir, RootsRelativePathsAndWildcardsAreNeverDeleted)
{
    // Q: is the prefix's spare drive, mapped to a scratch folder; it is also the current
    // folder, so that a relative value would land on the sentinels too.
    ASSERT_NE(GetFileAttributesA("Q:\\") & FILE_ATTRIBUTE_DIRECTORY, 0u) << "drive Q: is not mapped";
    const std::vector<std::string> sentinels = {"sentinel.txt", "sentinel.ini", "Sites\\s.txt", "GateScripts\\g.gs",
                                                "sub\\x.txt", "Kestrane\\Lumaro\\keep.txt"};
    auto plant = [&] {
        for (const std::string& s : sentinels) {
            std::string path = "Q:\\" + s;
            size_t slash = path.find_last_of('\\');
            if (slash > 2) {
                CreateDirectoryA(path.substr(0, path.find('\\', 3)).c_str(), NULL);
                CreateDirectoryA(path.substr(0, slash).c_str(), NULL);
            }
            HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
            CloseHandle(file);
        }
    };
    char previous[MAX_PATH];
    GetCurrentDirectoryA(sizeof previous, previous);
    ASSERT_TRUE(SetCurrentDirectoryA("Q:\\"));

    const char* const values[] = {
        "", "Q:", "Q:\\", "Q:\\\\", "Q:/", "Q:\\*", "Q:\\*.*", "Q:\\?", "Q:\\.", "Q:\\..", "Q:\\sub\\..",
        "Q:\\sub\\..\\", "Q:\\Kestrane\\Lumaro\\..\\..", "Q:\\ ", "Q:sub", "sub", ".", "..", "\\", "\\sub",
        "\\\\?\\Q:\\", "\\\\.\\Q:\\", "Q:\\Kestrane\\Lumaro\\*",
    };
    for (const char* value : values) {
        SCOPED_TRACE(std::string("DataDir \"") + value + "\"");
        SetDataDirA(HKEY_CURRENT_USER, value);
        SetDataDirA(HKEY_LOCAL_MACHINE, value);
        plant();
        ExpectEveryStepRefused();
        for (const std::string& s : sentinels)
            EXPECT_NE(GetFileAttributesA(("Q:\\" + s).c_str()), INVALID_FILE_ATTRIBUTES) << s << " was deleted";
    }
    SetCurrentDirectoryA(previous);
    for (const std::string& s : sentinels)
        DeleteFileA(("Q:\\" + s).c_str());
    for (const char* folder : {"Q:\\Sites", "Q:\\GateScripts", "Q:\\sub", "Q:\\Kestrane\\Lumaro", "Q:\\Kestrane"})
        RemoveDirectoryA(folder);
}
