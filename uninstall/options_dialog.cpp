// The uninstall-options dialog: the user chooses which stored data goes too, and OK removes
// it from the per-user and then the machine data folder before the dialog closes.
#include "library/exports.h"
#include "library/module.h"
#include "library/notice.h"
#include "resources/resource.h"
#include "uninstall/data_removal.h"

// The state of one dialog, on its caller's stack: dialogs shown on two threads at once each
// keep their own. Reset when the dialog starts.
struct DialogState {
    bool started;    // set by WM_INITDIALOG: tells TestDialog a dialog that was shown from one
                     // that never was, since the modal call's failure values (0, -1) are also
                     // the dialog's own results
    bool cancelled;  // Cancel came first: a later OK removes nothing
};

static bool IsChecked(HWND dialog, int id)
{
    return SendDlgItemMessageA(dialog, id, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

static void SetChecked(HWND dialog, int id, bool checked)
{
    SendDlgItemMessageA(dialog, id, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

// The boxes the whole-folder box drives.
static const int kPartBoxes[] = {IDC_REMOVE_INI, IDC_REMOVE_SCRIPTS, IDC_REMOVE_FAVORITES};

// The whole-folder box drives the other three; unchecking any of them clears it.
static void CoupleCheckBoxes(HWND dialog, int id)
{
    if (id == IDC_REMOVE_ALL) {
        bool all = IsChecked(dialog, IDC_REMOVE_ALL);
        for (int part : kPartBoxes)
            SetChecked(dialog, part, all);
    } else if (!IsChecked(dialog, id)) {
        SetChecked(dialog, IDC_REMOVE_ALL, false);
    }
}

// The choices are this OK's own: a dialog on another thread cannot change them between the
// reading of the boxes and the removal.
static void RemoveCheckedData(HWND dialog)
{
    UninstallChoices choices = {IsChecked(dialog, IDC_REMOVE_ALL), IsChecked(dialog, IDC_REMOVE_INI),
                                IsChecked(dialog, IDC_REMOVE_SCRIPTS)};
    RemoveChosenData(&choices);  // the dialog returns 0 after OK whatever the steps did; the log tells them
}

// Notices shown during OK have no owner, so the dialog stays usable meanwhile: a second OK
// runs the handling again inside the first, unless Cancel came before it.
static INT_PTR CALLBACK UninstallOptionsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        DialogState* state = reinterpret_cast<DialogState*>(lParam);
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        state->started = true;
        state->cancelled = false;
        return TRUE;  // the dialog manager puts the focus on OK
    }
    // NULL for the messages that come before WM_INITDIALOG (WM_SETFONT).
    DialogState* state = reinterpret_cast<DialogState*>(GetWindowLongPtrA(dialog, DWLP_USER));
    if (message != WM_COMMAND || state == NULL)
        return FALSE;
    switch (LOWORD(wParam)) {
    case IDC_REMOVE_ALL:
    case IDC_REMOVE_INI:
    case IDC_REMOVE_SCRIPTS:
    case IDC_REMOVE_FAVORITES:
        CoupleCheckBoxes(dialog, LOWORD(wParam));
        return FALSE;
    case IDOK:
        if (!state->cancelled)
            RemoveCheckedData(dialog);
        EndDialog(dialog, 0);
        return FALSE;
    case IDCANCEL:  // also Escape and the close button
        state->cancelled = true;
        EndDialog(dialog, -1);
        return FALSE;
    }
    return FALSE;
}

static int ShowOptionsDialog(HWND parent, DialogState* state)
{
    state->started = false;
    return static_cast<int>(DialogBoxParamA(GetModuleInstance(), MAKEINTRESOURCEA(IDD_UNINSTALLOPTIONS),
                                            parent, UninstallOptionsProc, reinterpret_cast<LPARAM>(state)));
}

// True when nobody is at the screen: the dialog is then not shown, and `logLine` tells the
// notice log so.
static bool NobodyAtTheScreen(const wchar_t* logLine)
{
    if (!NoticesSilent())
        return false;
    LogNotice(logLine, L"Deinstallationsoptionen");
    return true;
}

// With nobody at the screen the dialog is not shown: it ends as after Cancel.
extern "C" int __cdecl UninstInitialize(HWND parent)
{
    if (NobodyAtTheScreen(L"Not shown in unattended mode: nothing was read or removed (UninstInitialize returns -1)."))
        return -1;
    DialogState state;
    return ShowOptionsDialog(parent, &state);
}

extern "C" int __cdecl UninstUnInitialize()
{
    return 0;
}

extern "C" int __cdecl TestDialog(HWND parent)
{
    if (NobodyAtTheScreen(L"Not shown in unattended mode (TestDialog returns 0)."))
        return 0;
    DialogState state;
    ShowOptionsDialog(parent, &state);
    if (!state.started)
        ShowNotice(L"Couldn't Load Dialog.", NULL, MB_OK);
    return 0;
}
