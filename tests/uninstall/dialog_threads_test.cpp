// Two options dialogs on two threads at once: each keeps its own state. One's Cancel is not
// the other's, and one's failure to show shows no notice in the other.
#include <algorithm>

#include "uninstall_fixture.h"

namespace {

// What a thread's windows did: its options dialog, and the texts of its message boxes, each
// answered with OK. One per thread, found by the thread's own hook.
struct ThreadWindows {
    HANDLE dialogShown = CreateEventA(NULL, TRUE, FALSE, NULL);
    HWND dialog = NULL;
    std::vector<HWND> seen;
    std::vector<std::string> notices;
    ~ThreadWindows() { CloseHandle(dialogShown); }
};

thread_local ThreadWindows* threadWindows;

LRESULT CALLBACK WatchThread(int code, WPARAM wParam, LPARAM lParam)
{
    HWND window = reinterpret_cast<HWND>(wParam);
    ThreadWindows* own = threadWindows;
    if (code == HCBT_ACTIVATE && own != nullptr &&
        std::find(own->seen.begin(), own->seen.end(), window) == own->seen.end()) {
        own->seen.push_back(window);  // activation can repeat: act once per window
        if (GetDlgItem(window, IDC_REMOVE_ALL) != NULL) {
            own->dialog = window;
            SetEvent(own->dialogShown);
        } else if (GetDlgItem(window, kMessageBoxTextId) != NULL) {  // a message box, no other window
            char text[512] = "";
            GetDlgItemTextA(window, kMessageBoxTextId, text, sizeof text);
            own->notices.push_back(text);
            PostMessageA(window, WM_COMMAND, IDOK, 0);
        }
    }
    return CallNextHookEx(NULL, code, wParam, lParam);
}

// Calls the export `entry` with `parent` on a thread of its own, watched by its own hook.
class DialogThread {
public:
    DialogThread(const char* entry, HWND parent) : entry_(entry), parent_(parent)
    {
        thread_ = CreateThread(NULL, 0, Run, this, 0, NULL);
        EXPECT_NE(thread_, nullptr);
    }
    ~DialogThread() { CloseHandle(thread_); }

    bool WaitForDialog() { return WaitForSingleObject(windows_.dialogShown, 20000) == WAIT_OBJECT_0; }
    void Press(int id) { PostMessageA(windows_.dialog, WM_COMMAND, id, 0); }
    bool WaitForEnd() { return WaitForSingleObject(thread_, 20000) == WAIT_OBJECT_0; }
    int result() const { return result_; }
    const std::vector<std::string>& notices() const { return windows_.notices; }

private:
    static DWORD WINAPI Run(void* self)
    {
        DialogThread* call = static_cast<DialogThread*>(self);
        threadWindows = &call->windows_;
        HHOOK hook = SetWindowsHookExA(WH_CBT, WatchThread, NULL, GetCurrentThreadId());
        call->result_ = LumaroFunction<WindowExport>(call->entry_)(call->parent_);
        UnhookWindowsHookEx(hook);
        threadWindows = nullptr;
        return 0;
    }

    const char* entry_;
    HWND parent_;
    ThreadWindows windows_;
    int result_ = 99;
    HANDLE thread_;
};

const HWND kNotAWindow = reinterpret_cast<HWND>(static_cast<INT_PTR>(0x7FFF0));

}  // namespace

class DialogThreads : public UninstallTest {};

// B's dialog cannot be shown while A's is: only B says so.
TEST_F(DialogThreads, OneDialogsFailureShowsNoNoticeInTheOther)
{
    DialogThread a("TestDialog", NULL);
    ASSERT_TRUE(a.WaitForDialog());
    DialogThread b("TestDialog", kNotAWindow);
    ASSERT_TRUE(b.WaitForEnd());
    EXPECT_EQ(b.notices(), std::vector<std::string>{"Couldn't Load Dialog."});

    a.Press(IDCANCEL);
    ASSERT_TRUE(a.WaitForEnd());
    EXPECT_EQ(a.result(), 0);
    EXPECT_TRUE(a.notices().empty());
}

// B is cancelled while A is open; A's OK then still does its work: it reads the hives, which
// here name no data folder, and says so as a dialog's OK alone does (not nothing, as if the
// other dialog's Cancel had been its own).
TEST_F(DialogThreads, OneDialogsCancelIsNotTheOthers)
{
    DialogThread a("UninstInitialize", NULL);
    ASSERT_TRUE(a.WaitForDialog());
    DialogThread b("UninstInitialize", NULL);
    ASSERT_TRUE(b.WaitForDialog());
    b.Press(IDCANCEL);
    ASSERT_TRUE(b.WaitForEnd());
    EXPECT_EQ(b.result(), -1);

    a.Press(IDOK);
    ASSERT_TRUE(a.WaitForEnd());
    EXPECT_EQ(a.result(), 0);
    const std::string notFound = ShownTextA(StringTableMessage(IDS_DATA_FOLDER_NOT_FOUND));
    EXPECT_EQ(a.notices(), std::vector<std::string>{notFound});
    EXPECT_TRUE(b.notices().empty());
}
