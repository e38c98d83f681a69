// The entry points called directly, as the installer's custom-action server calls them, with
// a session of the example package: what CustomActionData they refuse (and that a refusal
// changes nothing), where their notices go while they run, and that the DLL shows its own
// windows again once an action has returned.
#include <windows.h>

#include <msi.h>
#include <msiquery.h>

#include <string.h>

#include <atomic>
#include <mutex>
#include <thread>

#include <gmock/gmock.h>

#include "files.h"
#include "import_patch.h"
#include "installer_run.h"
#include "lumaro_dll.h"
#include "msi_run.h"
#include "notice_log.h"
#include "notices.h"
#include "registry_fixture.h"
#include "resources/resource.h"
#include "text_forms.h"
#include "ui_driver.h"

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::Field;
using ::testing::IsEmpty;
using ::testing::StartsWith;
using ::testing::StrEq;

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

// The log line after a list walk in which a library failed; it ends with the first one's status.
::testing::Matcher<InstallerMessage> WalkFailure(const std::wstring& action, const std::wstring& outcome)
{
    return AllOf(Field(&InstallerMessage::kind, StrEq("info")),
                 Field(&InstallerMessage::text, StartsWith(action + L": not every library of the list " + outcome)));
}

InstallerMessage Info(const std::wstring& text)
{
    return {"info", text};
}

InstallerMessage Warning(const std::wstring& text)
{
    return {"warning", text};
}

// The lines of RegisterAllAction after a library failed: one for each library registered before
// it and unregistered again, then the closing line, with the failed one's status and key.
std::vector<InstallerMessage> Undone(const std::vector<std::wstring>& unregistered, const wchar_t* status, int key)
{
    std::vector<InstallerMessage> lines;
    for (const std::wstring& path : unregistered)
        lines.push_back(Info(L"RegisterAllAction: unregistered again: " + path));
    std::wstring count = std::to_wstring(unregistered.size());
    lines.push_back(Info(std::wstring(L"RegisterAllAction: not every library of the list registered; the install fails "
                                      L"(HRESULT ") +
                         status + L" from FILE" + std::to_wstring(key) + L"). Unregistered again: " + count +
                         L" of the " + count + L" registered before it."));
    return lines;
}

// `messages` then `more`.
std::vector<InstallerMessage> Then(std::vector<InstallerMessage> messages, const std::vector<InstallerMessage>& more)
{
    messages.insert(messages.end(), more.begin(), more.end());
    return messages;
}
const std::wstring kNoStepFailed = L"RemoveDataAction: 0 of the chosen steps failed or were refused; the uninstall goes on.";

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
        return MakeListOf(folder, {viewer, missing});
    }

    // A registration list in `folder` with `entries` as written, FILE0 onwards.
    std::string MakeListOf(const std::string& folder, const std::vector<std::string>& entries)
    {
        scratch.MakeFolder(folder);
        std::string list = scratch / (folder + "\\Register.ini");
        for (size_t n = 0; n < entries.size(); ++n)
            WritePrivateProfileStringA("REGISTERED", ("FILE" + std::to_string(n)).c_str(), entries[n].c_str(),
                                       list.c_str());
        return list;
    }

    // A copy of the fake self-registering companion at `relative` in the scratch folder.
    void MakeCompanion(const std::string& relative)
    {
        EXPECT_TRUE(CopyFileA((TestProgramFolder() + "fakes\\fake_self_registering.dll").c_str(),
                              (scratch / relative).c_str(), FALSE))
            << relative;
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

    EXPECT_THAT(messages, ElementsAre(InstallerMessage{"warning", StringTableMessage(IDS_DATA_FOLDER_NOT_FOUND).text},
                                      InstallerMessage{"info", kNoStepFailed}));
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
    EXPECT_THAT(NoticesOnly(ReadNoticeLogA(noticeLog)), ElementsAre(logged, logged));
    LumaroFunction<NoticeModeExport>("SetNoticeModeW")(0, NULL);
}

// Data left behind must not fail an uninstall: the action succeeds and the installer's log
// counts the steps that failed.
TEST_F(CustomAction, RemovalSucceedsPastAFailedStepAndLogsTheCount)
{
    SetDataDirA(HKEY_CURRENT_USER, userData);
    MakeDataTrees();
    RemoveDataDirValue(HKEY_LOCAL_MACHINE);
    scratch.MakeFile("user\\Kestrane\\Lumaro\\held.txt");
    HANDLE held = CreateFileA((userData + "\\held.txt").c_str(), GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    UiDriver ui;

    EXPECT_EQ(Run("RemoveDataAction", L"1"), static_cast<UINT>(ERROR_SUCCESS));
    CloseHandle(held);
    EXPECT_THAT(messages, ElementsAre(InstallerMessage{"warning", StringTableMessage(IDS_DATA_FOLDER_NOT_DELETED).text},
                                      InstallerMessage{"warning", StringTableMessage(IDS_DATA_FOLDER_NOT_FOUND).text},
                                      InstallerMessage{"info", L"RemoveDataAction: 1 of the chosen steps failed or were "
                                                               L"refused; the uninstall goes on."}));
    EXPECT_THAT(ui.notices, IsEmpty());
    ExpectSentinelsKept();
}

// Registration successes arrive as information and failures as warnings, each path as it
// is written: square brackets and braces would otherwise be formatted away by the installer.
// A library that did not register fails the install, and what was registered before it is
// unregistered again, whatever rollback the package has; a rollback that then unregisters the
// list finds it so, and succeeds.
TEST_F(CustomAction, AFailedInstallUnregistersWhatItRegisteredAndKeepsPathsWhole)
{
    std::string missing = scratch / "odd [name] {x}\\gone.dll";
    std::string list = MakeList("odd [name] {x}", missing);
    std::wstring viewer = Wide(scratch / "odd [name] {x}\\LumaroViewer.dll");
    UiDriver ui;

    EXPECT_EQ(Run("RegisterAllAction", Wide(list)), static_cast<UINT>(ERROR_INSTALL_FAILURE));
    EXPECT_THAT(messages, ElementsAreArray(Then({Info(Registered(viewer).text), Warning(RegistrationFailed(Wide(missing)).text)},
                                                Undone({viewer}, L"0x80070002", 1))));
    EXPECT_EQ(CallLog("LumaroViewer.dll"), "DllRegisterServer\nDllUnregisterServer\n");

    EXPECT_EQ(Run("UnRegisterAllAction", Wide(list)), static_cast<UINT>(ERROR_SUCCESS));
    EXPECT_THAT(messages, ElementsAre(Warning(RegistrationFailed(Wide(missing)).text),
                                      WalkFailure(L"UnRegisterAllAction", L"unregistered; the uninstall goes on")));

    EXPECT_EQ(CallLog("LumaroViewer.dll"), "DllRegisterServer\nDllUnregisterServer\nDllUnregisterServer\n");
    EXPECT_THAT(ui.notices, IsEmpty());
}

// A library's own failing HRESULT reaches the installer's log as the entry returned it, one
// without the Win32 facility too, in the install's line and in the uninstall's.
TEST_F(CustomAction, AnEntrysOwnFailureIsNamedWithItsHresult)
{
    std::string list = MakeListOf("pkg", {scratch / "pkg\\Viewer.dll", scratch / "pkg\\Failing.dll"});
    MakeCompanion("pkg\\Viewer.dll");
    MakeCompanion("pkg\\Failing.dll");
    scratch.MakeFile("pkg\\Failing.result", "0x8000FFFF");  // E_UNEXPECTED from both its entries
    const std::wstring viewer = Wide(scratch / "pkg\\Viewer.dll");
    const std::wstring failing = Wide(scratch / "pkg\\Failing.dll");

    EXPECT_EQ(Run("RegisterAllAction", Wide(list)), static_cast<UINT>(ERROR_INSTALL_FAILURE));
    EXPECT_THAT(messages, ElementsAreArray(Then({Info(Registered(viewer).text), Warning(RegistrationFailed(failing).text)},
                                                Undone({viewer}, L"0x8000FFFF", 1))));

    EXPECT_EQ(Run("UnRegisterAllAction", Wide(list)), static_cast<UINT>(ERROR_SUCCESS));
    EXPECT_THAT(messages, ElementsAre(Warning(RegistrationFailed(failing).text),
                                      Info(L"UnRegisterAllAction: not every library of the list unregistered; the "
                                           L"uninstall goes on (HRESULT 0x8000FFFF from FILE1; 1 of 2 unregistered).")));
}

// A relative entry names a file in the list's own folder, whatever folder the server runs in:
// a package lists the libraries it installed beside the list, wherever it was installed.
TEST_F(CustomAction, RelativeEntriesAreTakenFromTheListsFolder)
{
    for (const char* companion : {"pkg\\Near.dll", "pkg\\bin\\Deep.dll", "pkg\\Back.dll", "cwd\\Near.dll"}) {
        scratch.MakeFolder(std::string(companion).substr(0, std::string(companion).find_last_of('\\')));
        MakeCompanion(companion);
    }
    scratch.MakeFolder("pkg\\sub");
    std::string list = MakeListOf("pkg", {"Near.dll", "bin\\Deep.dll", "sub\\..\\Back.dll"});
    char current[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, current);
    SetCurrentDirectoryA((scratch / "cwd").c_str());  // holds a Near.dll of its own
    UiDriver ui;

    UINT registered = Run("RegisterAllAction", Wide(list));
    std::vector<InstallerMessage> registeredMessages = messages;
    UINT unregistered = Run("UnRegisterAllAction", Wide(list));

    SetCurrentDirectoryA(current);
    EXPECT_EQ(registered, static_cast<UINT>(ERROR_SUCCESS));
    const std::wstring folder = Wide(scratch / "pkg\\");
    EXPECT_THAT(registeredMessages,
                ElementsAre(Info(Registered(folder + L"Near.dll").text), Info(Registered(folder + L"bin\\Deep.dll").text),
                            Info(Registered(folder + L"sub\\..\\Back.dll").text),
                            Info(L"RegisterAllAction: every library of the list registered: 3 of 3.")));
    EXPECT_EQ(unregistered, static_cast<UINT>(ERROR_SUCCESS));
    EXPECT_THAT(messages, ElementsAre(Info(L"UnRegisterAllAction: every library of the list unregistered: 3 of 3.")));
    for (const char* name : {"Deep.dll", "Back.dll"})
        EXPECT_EQ(CallLog(name), "DllRegisterServer\nDllUnregisterServer\n") << name;
    EXPECT_EQ(CallLog("Near.dll"), "DllRegisterServer\nDllUnregisterServer\n") << "once: the list's, not the current folder's";
    EXPECT_THAT(ui.notices, IsEmpty());
}

// An entry that leaves the list's folder (a root, a drive's current folder, a ".." step above
// the folder) is refused with its notice and never loaded, although a library is there; the
// install fails there, naming the refusal's status: a bad path name (161), not a name too long.
TEST_F(CustomAction, EntriesThatLeaveTheListsFolderAreRefused)
{
    MakeCompanion("Outside.dll");
    scratch.MakeFolder("pkg\\sub");
    MakeCompanion("pkg\\Near.dll");
    const std::string drive = scratch.Path().substr(0, 2);
    const std::vector<std::string> leaving = {"..\\Outside.dll", "sub\\..\\..\\Outside.dll", "sub/../../Outside.dll",
                                              scratch.Path().substr(2) + "\\Outside.dll", drive + "Outside.dll"};
    char current[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, current);
    SetCurrentDirectoryA(scratch.Path().c_str());  // where each of them would find Outside.dll
    UiDriver ui;
    const std::wstring nearby = Wide(scratch / "pkg\\Near.dll");
    std::string nearCalls;
    for (const std::string& entry : leaving) {
        SCOPED_TRACE(entry);
        std::string list = MakeListOf("pkg", {"Near.dll", entry});

        EXPECT_EQ(Run("RegisterAllAction", Wide(list)), static_cast<UINT>(ERROR_INSTALL_FAILURE));

        EXPECT_THAT(messages, ElementsAreArray(Then({Info(Registered(nearby).text), Warning(RegistrationFailed(Wide(entry)).text)},
                                                    Undone({nearby}, L"0x800700A1", 1))));
        nearCalls += "DllRegisterServer\nDllUnregisterServer\n";
        EXPECT_EQ(CallLog("Near.dll"), nearCalls);
    }
    SetCurrentDirectoryA(current);
    EXPECT_EQ(CallLog("Outside.dll"), "");
    EXPECT_THAT(ui.notices, IsEmpty());
}

// What becomes of a list that cannot be walked, or names no library: one line says so. An
// install fails for a list that is missing (an INSTALLDIR gone wrong), that is no list, or whose
// path the profile functions cannot take; one that names no library registers nothing and
// succeeds. An uninstall succeeds in every case.
TEST_F(CustomAction, AListThatCannotBeWalkedSaysWhy)
{
    struct Case {
        const char* name;
        std::string list;
        const char* content;  // nullptr: no such file
        bool installFails;
        std::wstring line;  // "{list}" for the list's path, "{done}" for "registered" or "unregistered"
    };
    const std::string longFolder = "lists\\" + std::string(260 - (scratch / "lists\\").size() - 13, 'l');
    const std::wstring notRead = L": the registration list \"{list}\" was not read: ";
    const Case cases[] = {
        {"no such file", scratch / "lists\\none.ini", nullptr, true, notRead + L"it was not found (error 2)."},
        {"no such folder", scratch / "gone\\Register.ini", nullptr, true, notRead + L"it was not found (error 3)."},
        {"no section REGISTERED", scratch / "lists\\other.ini", "[OTHER]\r\nFILE0=a.dll\r\n", true,
         L": \"{list}\" is not a registration list: it has no section [REGISTERED]."},
        {"a path of 260 characters", scratch / (longFolder + "\\Register.ini"), "[REGISTERED]\r\nFILE0=a.dll\r\n", true,
         notRead + L"its path is too long for the profile functions, which take 259 characters (error 206)."},
        {"an empty section", scratch / "lists\\empty.ini", "[REGISTERED]\r\n", false,
         L": the registration list \"{list}\" names no library (no FILE0 in [REGISTERED]): there was nothing to {done}."},
        {"no FILE0", scratch / "lists\\gap.ini", "[registered]\r\nFILE1=a.dll\r\n", false,
         L": the registration list \"{list}\" names no library (no FILE0 in [REGISTERED]): there was nothing to {done}."},
    };
    ASSERT_EQ((scratch / (longFolder + "\\Register.ini")).size(), 260u);
    scratch.MakeFolder("lists");
    UiDriver ui;
    for (const Case& c : cases) {
        if (c.content == nullptr)
            continue;
        std::string folder = c.list.substr(scratch.Path().size() + 1, c.list.rfind('\\') - scratch.Path().size() - 1);
        scratch.MakeFolder(folder);
        scratch.MakeFile(c.list.substr(scratch.Path().size() + 1), c.content);
    }
    for (const Case& c : cases) {
        for (const char* entry : {"RegisterAllAction", "UnRegisterAllAction"}) {
            SCOPED_TRACE(std::string(c.name) + ", " + entry);
            const bool registering = std::string(entry) == "RegisterAllAction";
            std::wstring line = Wide(entry) + c.line;
            line.replace(line.find(L"{list}"), 6, Wide(c.list));
            if (line.find(L"{done}") != std::wstring::npos)
                line.replace(line.find(L"{done}"), 6, registering ? L"register" : L"unregister");
            else
                line += registering ? L" Nothing was registered; the install fails."
                                    : L" Nothing was unregistered; the uninstall goes on.";

            UINT result = Run(entry, Wide(c.list));

            EXPECT_EQ(result, static_cast<UINT>(registering && c.installFails ? ERROR_INSTALL_FAILURE : ERROR_SUCCESS));
            EXPECT_THAT(messages, ElementsAre(Info(line)));
        }
    }
    EXPECT_EQ(ReadFileTextA(calls), "<missing>");
    EXPECT_THAT(ui.notices, IsEmpty());
}

namespace {

// msi.dll's functions as four installer sessions at once would answer them, found by the
// DLL through its GetProcAddress import: each session's CustomActionData and the messages it
// received, kept apart by handle.
const MSIHANDLE kFirstSession = 0x4000;
const int kSessions = 4;
std::mutex sessionsLock;
std::wstring sessionData[kSessions];
std::vector<InstallerMessage> sessionMessages[kSessions];
int strayMessages;                   // for a handle that is no session's
thread_local std::wstring recordText;  // a record lives on the thread that made it
std::atomic<int> boxesShown;

int SessionIndex(MSIHANDLE handle)
{
    return handle >= kFirstSession && handle < kFirstSession + kSessions ? static_cast<int>(handle - kFirstSession) : -1;
}

UINT WINAPI FakeGetProperty(MSIHANDLE handle, LPCWSTR name, LPWSTR area, LPDWORD chars)
{
    int session = SessionIndex(handle);
    if (session < 0 || wcscmp(name, L"CustomActionData") != 0)
        return ERROR_INVALID_HANDLE;
    const std::wstring& value = sessionData[session];
    if (value.size() >= *chars) {
        *chars = static_cast<DWORD>(value.size());
        return ERROR_MORE_DATA;
    }
    wcscpy(area, value.c_str());
    *chars = static_cast<DWORD>(value.size());
    return ERROR_SUCCESS;
}

MSIHANDLE WINAPI FakeCreateRecord(UINT)
{
    recordText.clear();
    return 1;
}

UINT WINAPI FakeSetString(MSIHANDLE, UINT, LPCWSTR text)
{
    recordText = text;
    return ERROR_SUCCESS;
}

int WINAPI FakeProcessMessage(MSIHANDLE handle, INSTALLMESSAGE kind, MSIHANDLE)
{
    std::lock_guard<std::mutex> turn(sessionsLock);
    int session = SessionIndex(handle);
    if (session < 0)
        ++strayMessages;
    else
        sessionMessages[session].push_back(
            {(kind & 0xFF000000) == INSTALLMESSAGE_INFO ? "info" : "warning", recordText});
    return IDOK;
}

UINT WINAPI FakeCloseHandle(MSIHANDLE)
{
    return ERROR_SUCCESS;
}

FARPROC WINAPI LookUpFakeMsi(HMODULE module, LPCSTR name)
{
    FARPROC found = GetProcAddress(module, name);
    if (module != GetModuleHandleA("msi.dll") || HIWORD(reinterpret_cast<ULONG_PTR>(name)) == 0)
        return found;
    const struct {
        const char* name;
        void* fake;
    } fakes[] = {
        {"MsiGetPropertyW", reinterpret_cast<void*>(FakeGetProperty)},
        {"MsiCreateRecord", reinterpret_cast<void*>(FakeCreateRecord)},
        {"MsiRecordSetStringW", reinterpret_cast<void*>(FakeSetString)},
        {"MsiProcessMessage", reinterpret_cast<void*>(FakeProcessMessage)},
        {"MsiCloseHandle", reinterpret_cast<void*>(FakeCloseHandle)},
    };
    for (const auto& fake : fakes)
        if (strcmp(name, fake.name) == 0)
            return reinterpret_cast<FARPROC>(fake.fake);
    return found;
}

// Counts and closes every window that activates on the thread: a notice shown as a box.
LRESULT CALLBACK CloseBoxes(int code, WPARAM window, LPARAM detail)
{
    if (code == HCBT_ACTIVATE) {
        ++boxesShown;
        PostMessageW(reinterpret_cast<HWND>(window), WM_COMMAND, IDOK, 0);
    }
    return CallNextHookEx(NULL, code, window, detail);
}

}  // namespace

// Four actions at once, each on its own thread with its own session: every notice reaches the
// session of the thread that raised it, none is lost or goes to another, and no box appears,
// however the actions' starts and ends interleave.
TEST_F(CustomAction, ConcurrentActionsKeepTheirNoticesToTheirOwnSessions)
{
    ImportPatch seam(LumaroModule(), "kernel32.dll", "GetProcAddress", reinterpret_cast<void*>(LookUpFakeMsi));
    ASSERT_TRUE(seam.Applied());
    const int kRounds = 15;
    std::wstring folders[kSessions];
    for (int i = 0; i < kSessions; ++i) {
        std::string folder = "thread" + std::to_string(i);
        scratch.MakeFolder(folder);
        MakeCompanion(folder + "\\Viewer" + std::to_string(i) + ".dll");
        std::string list = MakeListOf(folder, {"Viewer" + std::to_string(i) + ".dll", "gone.dll"});
        sessionData[i] = Wide(list);
        sessionMessages[i].clear();
        folders[i] = Wide(scratch / folder + "\\");
    }
    strayMessages = 0;
    boxesShown = 0;
    UINT results[kSessions][kRounds] = {};
    CustomActionEntry registerAll = LumaroFunction<CustomActionEntry>("RegisterAllAction");
    std::vector<std::thread> threads;
    for (int i = 0; i < kSessions; ++i)
        threads.emplace_back([&, i] {
            HHOOK hook = SetWindowsHookExW(WH_CBT, CloseBoxes, NULL, GetCurrentThreadId());
            for (int round = 0; round < kRounds; ++round)
                results[i][round] = registerAll(kFirstSession + i);
            UnhookWindowsHookEx(hook);
        });
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_EQ(boxesShown.load(), 0);
    EXPECT_EQ(strayMessages, 0);
    for (int i = 0; i < kSessions; ++i) {
        SCOPED_TRACE("session " + std::to_string(i));
        for (int round = 0; round < kRounds; ++round)
            EXPECT_EQ(results[i][round], static_cast<UINT>(ERROR_INSTALL_FAILURE)) << "round " << round;
        const std::wstring viewer = folders[i] + L"Viewer" + std::to_wstring(i) + L".dll";
        const std::vector<InstallerMessage> round =
            Then({Info(Registered(viewer).text), Warning(RegistrationFailed(folders[i] + L"gone.dll").text)},
                 Undone({viewer}, L"0x80070002", 1));
        ASSERT_EQ(sessionMessages[i].size(), round.size() * kRounds);
        for (int n = 0; n < kRounds; ++n) {
            std::vector<InstallerMessage> one(sessionMessages[i].begin() + round.size() * n,
                                              sessionMessages[i].begin() + round.size() * (n + 1));
            EXPECT_EQ(one, round) << "round " << n;
        }
    }
}

// A library that the action registers runs an installer action of its own on the same thread
// (another session): when that inner action ends, the outer one's route and session are back,
// so none of its later notices becomes a box and none of its lines goes astray.
TEST_F(CustomAction, AnActionRunInsideAnotherGivesTheOuterOneItsSessionBack)
{
    ImportPatch seam(LumaroModule(), "kernel32.dll", "GetProcAddress", reinterpret_cast<void*>(LookUpFakeMsi));
    ASSERT_TRUE(seam.Applied());
    scratch.MakeFolder("outer");
    scratch.MakeFolder("inner");
    ASSERT_TRUE(CopyFileA((TestProgramFolder() + "fakes\\fake_nesting.dll").c_str(), (scratch / "outer\\Nesting.dll").c_str(),
                          FALSE));
    MakeCompanion("outer\\Viewer.dll");
    MakeCompanion("inner\\Inner.dll");
    sessionData[0] = Wide(MakeListOf("outer", {"Nesting.dll", "Viewer.dll", "gone.dll"}));
    sessionData[1] = Wide(MakeListOf("inner", {"Inner.dll"}));
    for (std::vector<InstallerMessage>& received : sessionMessages)
        received.clear();
    strayMessages = 0;
    boxesShown = 0;
    SetEnvironmentVariableA("LUMARO_FAKE_NESTED_SESSION", std::to_string(kFirstSession + 1).c_str());
    HHOOK hook = SetWindowsHookExW(WH_CBT, CloseBoxes, NULL, GetCurrentThreadId());

    UINT result = LumaroFunction<CustomActionEntry>("RegisterAllAction")(kFirstSession);

    UnhookWindowsHookEx(hook);
    SetEnvironmentVariableA("LUMARO_FAKE_NESTED_SESSION", NULL);
    EXPECT_EQ(result, static_cast<UINT>(ERROR_INSTALL_FAILURE));
    EXPECT_EQ(boxesShown.load(), 0);
    EXPECT_EQ(strayMessages, 0);
    const std::wstring outer = Wide(scratch / "outer\\");
    EXPECT_THAT(sessionMessages[0],
                ElementsAreArray(Then({Info(Registered(outer + L"Nesting.dll").text), Info(Registered(outer + L"Viewer.dll").text),
                                       Warning(RegistrationFailed(outer + L"gone.dll").text)},
                                      Undone({outer + L"Viewer.dll", outer + L"Nesting.dll"}, L"0x80070002", 2))));
    EXPECT_THAT(sessionMessages[1],
                ElementsAre(Info(Registered(Wide(scratch / "inner\\Inner.dll")).text),
                            Info(L"RegisterAllAction: every library of the list registered: 1 of 1.")));
    EXPECT_EQ(CallLog("Nesting.dll"), "DllRegisterServer\nDllUnregisterServer\n");
    EXPECT_EQ(CallLog("Inner.dll"), "DllRegisterServer\n");
}
