// UpdateShell seen the way the shell's own views see it: a hidden window of this process
// registered for change notifications on the desktop and on My Computer.
#include <windows.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lumaro_dll.h"

namespace {

// A hidden window registers with the shell for changes to two folders, and the test checks which
// notifications UpdateShell causes and in what order. The shell posts or sends a message to the
// window, its procedure finds the watcher through the window's user data, and the watcher unpacks
// the change into a list that the test compares at the end. The watcher must be ready before the
// export is called, and the thread must pump messages afterwards, or notifications still queued
// would not be seen.
typedef void(__cdecl* UpdateShellExport)();

const UINT kShellChangeMessage = WM_APP + 1;
const char kWatcherClass[] = "LumaroShellWatcher";

// A notification as it arrived: which folder it named and its event.
struct Seen {
    // Holds "desktop", "My Computer", "other" or "none", with a suffix when the change names a
    // second item, so an unexpected shape fails the comparison.
    std::string folder;
    LONG event;
    bool operator==(const Seen& other) const { return folder == other.folder && event == other.event; }
};

std::ostream& operator<<(std::ostream& out, const Seen& seen)
{
    // Restores decimal output, since std::hex would otherwise stay in force on the caller's
    // stream.
    return out << seen.folder << " 0x" << std::hex << seen.event << std::dec;
}

class ShellWatcher {
public:
    ShellWatcher()
    {
        // The shell allocates both lists and the watcher owns them until its destructor. A failed
        // lookup is caught by Ready.
        SHGetSpecialFolderLocation(NULL, CSIDL_DESKTOP, &desktop_);
        SHGetSpecialFolderLocation(NULL, CSIDL_DRIVES, &drives_);

        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = WindowProc;
        windowClass.hInstance = GetModuleHandleA(NULL);
        windowClass.lpszClassName = kWatcherClass;
        RegisterClassA(&windowClass);
        window_ = CreateWindowExA(0, kWatcherClass, "", WS_POPUP, 0, 0, 0, 0, NULL, NULL, windowClass.hInstance, NULL);
        // Set before registering, so that the first notification already finds its watcher.
        // Messages sent during window creation find zero here and get default handling.
        SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));

        // Each folder itself, not what lies below it: one registration, one message a change.
        SHChangeNotifyEntry entries[2] = {{desktop_, FALSE}, {drives_, FALSE}};
        // New delivery passes a handle and a process id in the message instead of bare pointers,
        // which is why Record has to lock the change before reading it.
        registration_ = SHChangeNotifyRegister(window_, SHCNRF_ShellLevel | SHCNRF_InterruptLevel | SHCNRF_NewDelivery,
                                               SHCNE_ALLEVENTS, kShellChangeMessage, 2, entries);
    }

    ~ShellWatcher()
    {
        // Deregistering comes first, while the window still exists, and the window goes before its
        // class, because a class with a live window cannot be unregistered.
        if (registration_)
            SHChangeNotifyDeregister(registration_);
        DestroyWindow(window_);
        UnregisterClassA(kWatcherClass, GetModuleHandleA(NULL));
        CoTaskMemFree(desktop_);
        CoTaskMemFree(drives_);
    }

    bool Ready() const { return desktop_ && drives_ && window_ && registration_; }

    // Handles what is queued, waiting at most `patience` for `count` notifications in all.
    // Wine delivers during SHChangeNotify itself; Windows may deliver through the queue.
    void WaitFor(size_t count, DWORD patience)
    {
        // Unsigned subtraction keeps the elapsed time right when the tick count wraps: from
        // 0xFFFFFFF0 to 0x10 is 32 milliseconds. The queue is drained at least once, even with no
        // patience.
        DWORD start = GetTickCount();
        do {
            MSG message;
            while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE))
                DispatchMessageA(&message);
            // Counts everything seen since construction, not just what arrived during this wait.
            if (seen.size() >= count)
                return;
            Sleep(10);
        } while (GetTickCount() - start < patience);
    }

    std::vector<Seen> seen;

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        ShellWatcher* watcher = reinterpret_cast<ShellWatcher*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        if (message == kShellChangeMessage && watcher) {
            watcher->Record(reinterpret_cast<HANDLE>(wParam), static_cast<DWORD>(lParam));
            return 0;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }

    void Record(HANDLE change, DWORD process)
    {
        PIDLIST_ABSOLUTE* lists = nullptr;
        LONG event = 0;
        HANDLE lock = SHChangeNotification_Lock(change, process, &lists, &event);
        if (!lock)
            return;
        // The null check must precede the comparisons, and all of them must precede the unlock,
        // after which the lists are no longer valid.
        std::string folder = !lists[0]                     ? "none"
                             : ILIsEqual(lists[0], desktop_) ? "desktop"
                             : ILIsEqual(lists[0], drives_)  ? "My Computer"
                                                             : "other";
        if (lists[1])
            folder += " and a second item";
        seen.push_back({folder, event & SHCNE_ALLEVENTS});  // without the interrupt bit
        SHChangeNotification_Unlock(lock);
    }

    LPITEMIDLIST desktop_ = nullptr;
    LPITEMIDLIST drives_ = nullptr;
    HWND window_ = nullptr;
    ULONG registration_ = 0;
};

}  // namespace

TEST(UpdateShellObserved, TellsTheDesktopAndMyComputerInOrderOnEveryCall)
{
    UpdateShellExport updateShell = LumaroFunction<UpdateShellExport>("UpdateShell");
    ASSERT_NE(updateShell, nullptr);
    ShellWatcher watcher;
    ASSERT_TRUE(watcher.Ready());

    updateShell();
    updateShell();
    // Two calls at three notifications each. If fewer arrive within two seconds, the comparison
    // below fails and prints those that did.
    watcher.WaitFor(6, 2000);

    const LONG imageAndContents = SHCNE_UPDATEIMAGE | SHCNE_UPDATEDIR;
    // The desktop comes twice in each call: first with image and contents, then after My Computer
    // with contents alone. Comparing whole vectors also catches extra or reordered notifications.
    const std::vector<Seen> oneCall = {
        {"desktop", imageAndContents}, {"My Computer", imageAndContents}, {"desktop", SHCNE_UPDATEDIR}};
    std::vector<Seen> twoCalls = oneCall;
    twoCalls.insert(twoCalls.end(), oneCall.begin(), oneCall.end());
    EXPECT_EQ(watcher.seen, twoCalls);
}
