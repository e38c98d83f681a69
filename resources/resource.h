// Identifiers shared by LumaroInstUtils.rc and the code.
#pragma once

// Uninstall-options dialog (a numbered template: it has no resource name).
#define IDD_UNINSTALLOPTIONS 102

#define IDC_WARNING_TEXT     1000
#define IDC_REMOVE_SCRIPTS   1001
#define IDC_REMOVE_ALL       1002
#define IDC_REMOVE_INI       1003
#define IDC_REMOVE_FAVORITES 1004

// Uninstall notices of the string table. Two stay in the table though nothing shows them:
// the favorites box is hidden and removes nothing, and every failure has its own message.
#define IDS_DATA_FOLDER_NOT_FOUND     1
#define IDS_INI_FILES_NOT_DELETED     2
#define IDS_SITES_NOT_DELETED         3
#define IDS_UNSPECIFIED_PROFILE_ERROR 4  // shown by nothing
#define IDS_FAVORITES_NOT_DELETED     5  // shown by nothing
#define IDS_GATESCRIPTS_NOT_DELETED   6
#define IDS_DATA_FOLDER_NOT_DELETED   7
