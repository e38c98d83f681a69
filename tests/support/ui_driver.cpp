#include "ui_driver.h"

#include <algorithm>

#include "resources/resource.h"

static UiDriver* activeDriver;

static const UINT_PTR kScriptTimer = 0x4C55;

static LRESULT CALLBACK CbtHook(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_ACTIVATE && activeDriver)
        activeDriver->Activated(reinterpret_cast<HWND>(wParam));
    return CallNextHookEx(NULL, code, wParam, lParam);
}

static void CALLBACK ScriptTimer(HWND dialog, UINT, UINT_PTR id, DWORD)
{
    KillTimer(dialog, id);
    if (activeDriver)
        activeDriver->RunScript(dialog);
}

UiDriver::UiDriver()
{
    activeDriver = this;
    hook_ = SetWindowsHookExA(WH_CBT, CbtHook, NULL, GetCurrentThreadId());
}

UiDriver::~UiDriver()
{
    UnhookWindowsHookEx(hook_);
    activeDriver = nullptr;
}

std::vector<std::string> NoticeTexts(const std::vector<Notice>& notices)
{
    std::vector<std::string> texts;
    for (const Notice& notice : notices)
        texts.push_back(notice.text);
    return texts;
}

std::vector<std::string> UiDriver::NoticeTexts() const
{
    return ::NoticeTexts(notices);
}

static std::string WindowText(HWND window)
{
    char text[2048];
    int length = GetWindowTextA(window, text, sizeof text);
    return std::string(text, length > 0 ? length : 0);
}

std::string ClassName(HWND window)
{
    char name[64];
    int length = GetClassNameA(window, name, sizeof name);
    return std::string(name, length > 0 ? length : 0);
}

// The system's shared icons come back as the same handle from every LoadIcon in a process, so
// a box's icon can be matched against them; in another process's box they need not match
// ("other"), but "none" holds there too.
static std::string IconName(HICON icon)
{
    if (icon == NULL)
        return "none";
    if (icon == LoadIconA(NULL, IDI_WARNING))
        return "warning";
    if (icon == LoadIconA(NULL, IDI_INFORMATION))
        return "information";
    return "other";
}

// Texts come by WM_GETTEXT, which, unlike GetWindowTextA, also reaches the windows of other
// processes, so one reader serves the test's own notices and an installer's.
Notice ReadNotice(HWND box)
{
    Notice notice;
    char text[2048];
    int length = static_cast<int>(SendMessageA(box, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text)));
    notice.caption.assign(text, length > 0 ? length : 0);
    length = GetDlgItemTextA(box, kMessageBoxTextId, text, sizeof text);
    notice.text.assign(text, length > 0 ? length : 0);
    wchar_t wide[2048];
    length = static_cast<int>(SendMessageW(box, WM_GETTEXT, 2048, reinterpret_cast<LPARAM>(wide)));
    notice.wideCaption.assign(wide, length > 0 ? length : 0);
    length = GetDlgItemTextW(box, kMessageBoxTextId, wide, 2048);
    notice.wideText.assign(wide, length > 0 ? length : 0);
    HICON icon = NULL;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        // The box itself is not visible yet when it activates: read the children's own style.
        LONG style = GetWindowLongA(child, GWL_STYLE);
        if (!(style & WS_VISIBLE))
            continue;
        std::string kind = ClassName(child);
        if (_stricmp(kind.c_str(), "Static") == 0 && (style & SS_TYPEMASK) == SS_ICON && icon == NULL)
            icon = reinterpret_cast<HICON>(SendMessageA(child, STM_GETICON, 0, 0));
        if (_stricmp(kind.c_str(), "Button") == 0)
            notice.buttons.push_back(GetDlgCtrlID(child));
    }
    notice.icon = IconName(icon);
    notice.hasIcon = icon != NULL;
    return notice;
}

void UiDriver::Activated(HWND window)
{
    if (std::find(seen_.begin(), seen_.end(), window) != seen_.end())
        return;  // activation repeats for the same window: act once
    seen_.push_back(window);

    if (GetDlgItem(window, IDC_REMOVE_ALL)) {
        ++dialogsShown;
        SetTimer(window, kScriptTimer, 0, ScriptTimer);  // run the script outside the hook
    } else if (GetDlgItem(window, kMessageBoxTextId)) {
        notices.push_back(ReadNotice(window));
        if (onNotice)
            onNotice(notices.back());
        PostMessageA(window, WM_COMMAND, noticeAnswer, 0);
    }
}

void UiDriver::RunScript(HWND dialog)
{
    if (onDialog)
        onDialog(dialog);
    else
        PressButton(dialog, IDCANCEL);
}

void ClickBox(HWND dialog, int id)
{
    SendDlgItemMessageA(dialog, id, BM_CLICK, 0, 0);
}

bool IsBoxChecked(HWND dialog, int id)
{
    return SendDlgItemMessageA(dialog, id, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void PressButton(HWND dialog, int id)
{
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

void PressEscape(HWND dialog)
{
    HWND focus = GetFocus();
    HWND target = focus ? focus : dialog;
    PostMessageA(target, WM_KEYDOWN, VK_ESCAPE, 1);
    PostMessageA(target, WM_KEYUP, VK_ESCAPE, 0xC0000001);
}

void PressCloseButton(HWND dialog)
{
    PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
}

std::string ControlText(HWND dialog, int id)
{
    return WindowText(GetDlgItem(dialog, id));
}
