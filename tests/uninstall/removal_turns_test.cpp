// Two removals at once, from two threads: the walk's areas and the notice log are the
// library's own, so each removal must run whole before the other starts.
#include <gmock/gmock.h>

#include "uninstall_fixture.h"

using ::testing::UnorderedElementsAre;

namespace {

BOOL CALLBACK CloseUnansweredNotice(HWND box, LPARAM)
{
    ADD_FAILURE() << "the other thread showed a notice: " << ReadNotice(box).text;
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    return TRUE;
}

// A thread that calls UninstRemoveData(choices) once `go` is set.
struct Remover {
    HANDLE go;
    int choices;
    int result = -2;
    HANDLE thread = NULL;

    static DWORD WINAPI Run(void* self)
    {
        Remover* remover = static_cast<Remover*>(self);
        WaitForSingleObject(remover->go, INFINITE);
        remover->result = LumaroFunction<ChoicesExport>("UninstRemoveData")(remover->choices);
        return 0;
    }
    void Start() { thread = CreateThread(NULL, 0, Run, this, 0, NULL); }

    // Waits for the thread; a notice it shows meanwhile (nobody answers its boxes) is closed
    // and counted as a failure.
    void Finish()
    {
        DWORD id = GetThreadId(thread);
        while (WaitForSingleObject(thread, 100) == WAIT_TIMEOUT)
            EnumThreadWindows(id, CloseUnansweredNotice, 0);
        CloseHandle(thread);
    }
};

// Five folders of ten files and a Sites, GateScripts and two .ini files, in root\Kestrane\Lumaro.
std::vector<std::string> BusyTree()
{
    std::vector<std::string> tree = ProductTree();
    for (int folder = 0; folder < 5; ++folder)
        for (int file = 0; file < 10; ++file)
            tree.push_back("Kestrane\\Lumaro\\f" + std::to_string(folder) + "\\" + std::to_string(file) + ".dat");
    return tree;
}

}  // namespace

class RemovalTurns : public UninstallTest {};

TEST_F(RemovalTurns, TwoThreadsInUninstRemoveDataTakeTurns)
{
    ScratchFolder scratch("threads");
    std::string log = scratch / "notices.log";
    ASSERT_EQ(LumaroFunction<NoticeModeExportA>("SetNoticeMode")(1, log.c_str()), 1);
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        ScratchFolder data("threads-data");
        data.Make(BusyTree());
        SetDataDirA(HKEY_CURRENT_USER, data / "Kestrane\\Lumaro");
        DeleteFileA(log.c_str());

        HANDLE go = CreateEventA(NULL, TRUE, FALSE, NULL);
        Remover first{go, 1}, second{go, 1};
        first.Start();
        second.Start();
        SetEvent(go);
        first.Finish();
        second.Finish();
        CloseHandle(go);

        EXPECT_EQ(first.result, 0);
        EXPECT_EQ(second.result, 0);
        EXPECT_EQ(data.List(), std::vector<std::string>{});
        // One removed the folder and its parent; the other came after and found none.
        const LoggedNotice notFound = LoggedFailure(StringTableMessage(IDS_DATA_FOLDER_NOT_FOUND), ERROR_FILE_NOT_FOUND);
        EXPECT_THAT(NoticesOnly(ReadNoticeLogA(log)),
                    UnorderedElementsAre(LoggedFailure(StringTableMessage(IDS_DATA_FOLDER_NOT_DELETED), ERROR_FILE_NOT_FOUND),
                                         notFound, notFound));
    }
    LumaroFunction<NoticeModeExportA>("SetNoticeMode")(0, NULL);
}

TEST_F(RemovalTurns, TheDialogsOkAndUninstRemoveDataTakeTurns)
{
    // The dialog's OK takes Sites and the .ini files, the other thread GateScripts, from both
    // folders at once: neither depends on the other, so in turns no step fails.
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        ScratchFolder user("turns-user"), machine("turns-machine");
        user.Make(BusyTree());
        machine.Make(BusyTree());
        SetDataDirA(HKEY_CURRENT_USER, user / "Kestrane\\Lumaro");
        SetDataDirA(HKEY_LOCAL_MACHINE, machine / "Kestrane\\Lumaro");
        HANDLE go = CreateEventA(NULL, TRUE, FALSE, NULL);
        Remover scripts{go, 4};
        scripts.Start();
        ui.notices.clear();

        EXPECT_EQ(RunDialog(ui,
                            [&](HWND dialog) {
                                ClickBox(dialog, IDC_REMOVE_INI);
                                SetEvent(go);
                                PressButton(dialog, IDOK);
                            }),
                  0);
        scripts.Finish();
        CloseHandle(go);

        EXPECT_EQ(scripts.result, 0);
        ExpectMessages(ui, {});
        for (const ScratchFolder* folder : {&user, &machine}) {
            std::vector<std::string> left = folder->List();
            for (const std::string& entry : left)
                EXPECT_TRUE(entry.find("Sites") == std::string::npos && entry.find("GateScripts") == std::string::npos &&
                            entry.find(".ini") == std::string::npos && entry.find(".INI") == std::string::npos)
                    << entry;
            EXPECT_EQ(left.size(), 5u + 5 * 11) << "Kestrane, Lumaro, keep.txt, Favorites, f.url; five folders of ten";
        }
    }
}
