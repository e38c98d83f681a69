// Drives the real windows a test provokes: the uninstall-options dialog and message boxes.
// A WH_CBT hook on the test's thread sees each one activate. A notice is recorded (text,
// caption, icon, buttons) and answered; the options dialog gets the test's script, run from
// the dialog's own message loop once it is on screen.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

struct Notice {
    std::string text;  // in the ANSI code page, as an ANSI host reads it
    std::string caption;
    std::wstring wideText;  // the same, whole, for texts outside the ANSI code page
    std::wstring wideCaption;
    std::string icon;  // "warning", "information", "none", or "other" (any other icon)
    bool hasIcon = false;  // icon != "none"
    std::vector<int> buttons;  // ids of the visible buttons, in child order
};

class UiDriver {
public:
    UiDriver();  // hooks the calling thread; one driver at a time
    ~UiDriver();

    // Runs once for every options dialog shown. Without a script the dialog is cancelled.
    std::function<void(HWND dialog)> onDialog;

    // Runs for every notice after it was recorded and before it is answered.
    std::function<void(const Notice&)> onNotice;

    // The button every notice is answered with.
    int noticeAnswer = IDOK;

    std::vector<Notice> notices;
    int dialogsShown = 0;

    // Just the notice texts, in order.
    std::vector<std::string> NoticeTexts() const;

    // Called by the hook.
    void Activated(HWND window);
    void RunScript(HWND dialog);

private:
    HHOOK hook_;
    std::vector<HWND> seen_;
};

// Wine and Windows give a message box's text the control id 0xFFFF.
const int kMessageBoxTextId = 0xFFFF;

// Reads a message box (of this process or another): text, caption, icon, visible buttons.
Notice ReadNotice(HWND box);

// Just the texts of `notices`, in order.
std::vector<std::string> NoticeTexts(const std::vector<Notice>& notices);

// A window's class name.
std::string ClassName(HWND window);

// Scripting helpers for the options dialog.
void ClickBox(HWND dialog, int id);         // a real click: the box toggles and notifies
bool IsBoxChecked(HWND dialog, int id);
void PressButton(HWND dialog, int id);      // queued, as if the user clicked it
void PressEscape(HWND dialog);              // queued key press on the focused control
void PressCloseButton(HWND dialog);         // queued title-bar close

// Reads a dialog control's text.
std::string ControlText(HWND dialog, int id);
