// The entry points called directly, as the installer's custom-action server calls them, with
// a session of the example package: what CustomActionData they refuse (and that a refusal
// changes nothing), where their notices go while they run, and that the DLL shows its own
// windows again once an action has returned.
#include <windows.h>

#include <msi.h>
#include <msiquery.h>

#include <gmock/gmock.h>

#include "files.h"
#include "installer_run.h"
#include "lumaro_dll.h"
#include "msi_run.h"
#include "notice_log.h"
#include "notices.h"
#include "registry_fixture.h"
#include "resources/resource.h"
#include "text_forms.h"
#include "ui_driver.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

typedef UINT(WINAPI* CustomActionEntry)(MSIHANDLE);

// One message the installer received from the action, as its user interface gets it.
struct InstallerMessage {
    const char* kind;  // "info" or "warning"
    std::wstring text;
    bool operator==(const InstallerMessage& other) const
    {
        return std::string(kind) == other.kind && text == other.text;
    }
};

void PrintTo(const InstallerMessage& message, std::ostream* out)
{
    *out << message.kind << ": " << ::testing::PrintToString(message.text);
}

class CustomAction : public MsiFixture {
protected:
    MSIHANDLE session = 0;
    std::vector<InstallerMessage> messages;
    const std::string lists = scratch / "lists";

    // The installer hands every information and warning message here instead of showing it.
    static INT CALLBACK Receive(LPVOID context, UINT type, LPCWSTR text)
    {
        UINT kind = type & 0xFF000000;
        if (kind == INSTALLMESSAGE_INFO || kind == INSTALLMESSAGE_WARNING)
            static_cast<CustomAction*>(context)->messages.push_back(
                {kind == INSTALLMESSAGE_INFO ? "info" : "warning", text != nullptr ? text : L""});
        return IDOK;
    }

    void SetUp() override
    {
        MsiFixture::SetUp();
        MsiSetInternalUI(INSTALLUILEVEL_NONE, NULL);
        MsiSetExternalUIW(Receive, INSTALLLOGMODE_INFO | INSTALLLOGMODE_WARNING, this);
        ASSERT_EQ(MsiOpenPackageW(Wide(PackagePath()).c_str(), &session), 0u);
    }

    void TearDown() override
    {
        MsiCloseHandle(session);
        MsiSetExternalUIW(NULL, 0, NULL);
        MsiFixture::TearDown();
    }

    // Runs `entry` with `data` as its CustomActionData, as a deferred action sees it.
    UINT Run(const char* entry, const std::wstring& data)
    {
        EXPECT_EQ(MsiSetPropertyW(session, L"CustomActionData", data.c_str()), 0u);
        messages.clear();
        return LumaroFunction<CustomActionEntry>(entry)(session);
    }

    // A registration list in `folder` naming a fake companion there and `missing`, which is not.
    std::string MakeList(const std::string& folder, const std::string& missing)
    {
        scratch.MakeFolder(folder);
        std::string viewer = scratch / (folder + "\\LumaroViewer.dll");
        EXPECT_TRUE(CopyFileA((TestProgramFolder() + "fakes\\fake_self_registering.dll").c_str(), viewer.c_str(), FALSE));
        std::string list = scratch / (folder + "\\Register.ini");
        WritePrivateProfileStringA("REGISTERED", "FILE0", viewer.c_str(), list.c_str());
        WritePrivateProfileStringA("REGISTERED", "FILE1", missing.c_str(), list.c_str());
        return list;
    }
};

struct RefusedCase {
    const char* name;
    const char* entry;
    std::wstring data;  // "{scratch}" stands for the scratch folder's path without its drive
    const wchar_t* why;  // what the log line says of the data
};

void PrintTo(const RefusedCase& c, std::ostream* out)
{
    *out << c.name;
}

class RefusedData : public CustomAction, public ::testing::WithParamInterface<RefusedCase> {};

// Each refusal fails the action with one line in the log and nothing read, run or removed,
// although a data folder, a list and its companion are there to be acted on: the current
// folder is the scratch folder, where every relative list path would find one.
TEST_P(RefusedData, FailsTheActionAndChangesNothing)
{
    const RefusedCase& c = GetParam();
    SetDataDirA(HKEY_CURRENT_USER, userData);
    MakeDataTrees();
    MakeList("lists", scratch / "lists\\gone.dll");
    std::wstring data = c.data;
    size_t at = data.find(L"{scratch}");
    if (at != std::wstring::npos)
        data.replace(at, 9, Wide(scratch.Path().substr(2)));
    std::vector<std::string> before = scratch.List();
    char current[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, current);
    SetCurrentDirectoryA(scratch.Path().c_str());
    UiDriver ui;

    UINT result = Run(c.entry, data);

    SetCurrentDirectoryA(current);
    EXPECT_EQ(result, static_cast<UINT>(ERROR_INSTALL_FAILURE));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_STREQ(messages[0].kind, "info");
    EXPECT_EQ(messages[0].text.rfind(Wide(c.entry) + L": CustomActionData " + c.why, 0), 0u) << messages[0].text;
    EXPECT_NE(messages[0].text.find(L". Nothing was done."), std::wstring::npos) << messages[0].text;
    EXPECT_EQ(scratch.List(), before);
    EXPECT_EQ(ReadFileTextA(calls), "<missing>");
    EXPECT_THAT(ui.notices, IsEmpty());
}

static const std::wstring kTooLong = L"C:\\" + std::wstring(1100, L'a');

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedData,
    ::testing::Values(
        RefusedCase{"ChoicesMissing", "RemoveDataAction", L"", L"is missing"},
        RefusedCase{"ChoicesNotANumber", "RemoveDataAction", L"all", L"\"all\" is refused"},
        RefusedCase{"ChoicesAboveSeven", "RemoveDataAction", L"8", L"\"8\" is refused"},
        RefusedCase{"ChoicesNegative", "RemoveDataAction", L"-1", L"\"-1\" is refused"},
        RefusedCase{"ChoicesWithBlank", "RemoveDataAction", L" 7", L"\" 7\" is refused"},
        RefusedCase{"ChoicesWithTrailingBlank", "RemoveDataAction", L"7 ", L"\"7 \" is refused"},
        RefusedCase{"ChoicesHexadecimal", "RemoveDataAction", L"0x7", L"\"0x7\" is refused"},
        RefusedCase{"ChoicesWrappingTo7", "RemoveDataAction", L"4294967303", L"\"4294967303\" is refused"},
        RefusedCase{"ListMissing", "RegisterAllAction", L"", L"is missing"},
        RefusedCase{"ListName", "RegisterAllAction", L"Register.ini", L"\"Register.ini\" is refused"},
        RefusedCase{"ListRelative", "RegisterAllAction", L"lists\\Register.ini", L"\"lists\\Register.ini\" is refused"},
        RefusedCase{"ListDotRelative", "RegisterAllAction", L".\\lists\\Register.ini", L"\".\\lists"},
        RefusedCase{"ListOnTheCurrentDrive", "RegisterAllAction", L"{scratch}\\lists\\Register.ini", L"\"\\"},
        RefusedCase{"ListDriveRelative", "RegisterAllAction", L"W:lists\\Register.ini", L"\"W:lists"},
        RefusedCase{"ListTooLong", "RegisterAllAction", kTooLong, L"is too long"},
        RefusedCase{"UnregisterListMissing", "UnRegisterAllAction", L"", L"is missing"},
        RefusedCase{"UnregisterListRelative", "UnRegisterAllAction", L"lists\\Register.ini", L"\"lists"},
        RefusedCase{"UnregisterListOnTheCurrentDrive", "UnRegisterAllAction", L"{scratch}\\lists\\Register.ini",
                    L"\"\\"}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

// The notices go to the installer, as warnings; the notice log still gets them; nothing is
// shown. After the action the export shows its message box again and tells the installer nothing.
TEST_F(CustomAction, RemovalNoticesGoToTheInstallerOnlyWhileTheActionRuns)
{
    SetDataDirA(HKEY_CURRENT_USER, userData);
    MakeDataTrees();
    RemoveDataDirValue(HKEY_LOCAL_MACHINE);
    std::string noticeLog = scratch / "notices.log";
    ASSERT_EQ(LumaroFunction<NoticeModeExport>("SetNoticeModeW")(0, Wide(noticeLog).c_str()), 1);
    UiDriver ui;

    EXPECT_EQ(Run("RemoveDataAction", L"1"), static_cast<UINT>(ERROR_SUCCESS));

    EXPECT_THAT(messages, ElementsAre(InstallerMessage{"warning", StringTableMessage(IDS_DATA_FOLDER_NOT_FOUND).text}));
    EXPECT_THAT(ui.notices, IsEmpty());
    std::vector<std::string> entries = scratch.List();
    EXPECT_THAT(DataLeft(entries, "user"), IsEmpty());
    EXPECT_EQ(DataLeft(entries, "machine").size(), 5u);  // the whole tree, no DataDir names it
    ExpectSentinelsKept();

    messages.clear();
    RemoveDataDirValue(HKEY_CURRENT_USER);  // its folder is gone: only the machine hive's notice again
    EXPECT_EQ(LumaroFunction<ChoicesExport>("UninstRemoveData")(1), 0);
    EXPECT_THAT(messages, IsEmpty());
    EXPECT_THAT(ui.NoticeTexts(), ElementsAre(ShownTextA(StringTableMessage(IDS_DATA_FOLDER_NOT_FOUND))));
    const LoggedNotice logged = LoggedFailure(StringTableMessage(IDS_DATA_FOLDER_NOT_FOUND), ERROR_FILE_NOT_FOUND);
    EXPECT_THAT(ReadNoticeLogA(noticeLog), ElementsAre(logged, logged));
    LumaroFunction<NoticeModeExport>("SetNoticeModeW")(0, NULL);
}

// Registration successes arrive as information and failures as warnings, each path as it
// is written: square brackets and braces would otherwise be formatted away by the installer.
TEST_F(CustomAction, RegistrationNoticesKeepTheirPathsWhole)
{
    std::string missing = scratch / "odd [name] {x}\\gone.dll";
    std::string list = MakeList("odd [name] {x}", missing);
    std::wstring viewer = Wide(scratch / "odd [name] {x}\\LumaroViewer.dll");
    UiDriver ui;

    EXPECT_EQ(Run("RegisterAllAction", Wide(list)), static_cast<UINT>(ERROR_SUCCESS));
    EXPECT_THAT(messages, ElementsAre(InstallerMessage{"info", Registered(viewer).text},
                                      InstallerMessage{"warning", RegistrationFailed(Wide(missing)).text}));

    EXPECT_EQ(Run("UnRegisterAllAction", Wide(list)), static_cast<UINT>(ERROR_SUCCESS));
    EXPECT_THAT(messages, ElementsAre(InstallerMessage{"warning", RegistrationFailed(Wide(missing)).text}));

    EXPECT_EQ(CallLog("LumaroViewer.dll"), "DllRegisterServer\nDllUnregisterServer\n");
    EXPECT_THAT(ui.notices, IsEmpty());
}
