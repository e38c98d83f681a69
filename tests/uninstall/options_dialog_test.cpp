// The uninstall-options dialog through real windows.
#include <windows.h>

#include <gtest/gtest.h>

#include "lumaro_dll.h"
#include "registry_fixture.h"
#include "resources/resource.h"
#include "ui_driver.h"

TEST(Probe, NoticeRecording)
{
    UiDriver ui;
    MessageBoxA(NULL, "plain", NULL, MB_OK);
    MessageBoxA(NULL, "warn", "Error!", MB_OK | MB_ICONWARNING);
    ASSERT_EQ(ui.notices.size(), 2u);
    for (auto& n : ui.notices) {
        printf("text=[%s] caption=[%s] icon=%d buttons=", n.text.c_str(), n.caption.c_str(), n.hasIcon);
        for (int b : n.buttons) printf("%d ", b);
        printf("\n");
    }
}

TEST(Probe, DialogCancel)
{
    UiDriver ui;
    ui.onDialog = [](HWND dialog) {
        ClickBox(dialog, IDC_REMOVE_ALL);
        printf("ini=%d scripts=%d fav=%d\n", IsBoxChecked(dialog, IDC_REMOVE_INI), IsBoxChecked(dialog, IDC_REMOVE_SCRIPTS), IsBoxChecked(dialog, IDC_REMOVE_FAVORITES));
        PressEscape(dialog);
    };
    int result = LumaroFunction<WindowExport>("UninstInitialize")(NULL);
    printf("result=%d dialogs=%d\n", result, ui.dialogsShown);
}
