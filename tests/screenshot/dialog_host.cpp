// Shows the uninstall-options dialog through TestDialog for `make screenshot`. Once the dialog
// is on screen it prints its rectangle in screen pixels ("x y width height") and flushes, so
// that the script can grab exactly that part of the display; after the hold time it cancels
// the dialog. Usage: dialog-host.exe [HOLD_MILLISECONDS]
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

#include "resources/resource.h"

typedef int(__cdecl* TestDialogEntry)(HWND parent);

static const UINT_PTR kShownTimer = 1;
static const UINT_PTR kCancelTimer = 2;
static const UINT kSettleMilliseconds = 500;  // let the first paint finish
static UINT holdMilliseconds = 5000;
static HWND dialog;

static void CALLBACK DialogTimer(HWND window, UINT, UINT_PTR id, DWORD)
{
    KillTimer(window, id);
    if (id == kShownTimer) {
        RECT frame;
        GetWindowRect(window, &frame);
        printf("%ld %ld %ld %ld\n", frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top);
        fflush(stdout);
        SetTimer(window, kCancelTimer, holdMilliseconds, DialogTimer);
    } else {
        PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
    }
}

// Waits for the options dialog itself: a "Couldn't Load Dialog." notice is not it.
static LRESULT CALLBACK ActivationHook(int code, WPARAM wParam, LPARAM lParam)
{
    HWND window = reinterpret_cast<HWND>(wParam);
    if (code == HCBT_ACTIVATE && !dialog && GetDlgItem(window, IDC_REMOVE_ALL)) {
        dialog = window;
        SetTimer(dialog, kShownTimer, kSettleMilliseconds, DialogTimer);
    }
    return CallNextHookEx(NULL, code, wParam, lParam);
}

// build\LumaroInstUtils.dll, one folder above this program.
static void DllPath(char* path, DWORD size)
{
    char self[MAX_PATH];
    DWORD length = GetModuleFileNameA(NULL, self, sizeof self);
    while (length > 0 && self[length - 1] != '\\')
        --length;
    self[length] = 0;
    char relative[MAX_PATH + 32];
    snprintf(relative, sizeof relative, "%s..\\LumaroInstUtils.dll", self);
    GetFullPathNameA(relative, size, path, NULL);
}

int main(int argc, char** argv)
{
    if (argc > 1)
        holdMilliseconds = static_cast<UINT>(atoi(argv[1]));
    char path[MAX_PATH];
    DllPath(path, sizeof path);
    HMODULE library = LoadLibraryA(path);
    if (!library) {
        fprintf(stderr, "cannot load %s\n", path);
        return 1;
    }
    TestDialogEntry testDialog = reinterpret_cast<TestDialogEntry>(GetProcAddress(library, "TestDialog"));
    int status = 1;
    if (testDialog) {
        HHOOK hook = SetWindowsHookExA(WH_CBT, ActivationHook, NULL, GetCurrentThreadId());
        testDialog(NULL);
        UnhookWindowsHookEx(hook);
        status = dialog ? 0 : 1;
    } else {
        fprintf(stderr, "TestDialog is not exported\n");
    }
    FreeLibrary(library);
    return status;
}
