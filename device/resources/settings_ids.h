// Identifiers of the Folder Options dialog.
#pragma once

// Numbers Folder Options' template and controls; 3 for the defaults button avoids IDOK (1) and
// IDCANCEL (2).
#define IDD_FOLDER_OPTIONS      117
#define IDC_HIDE_SYSTEM_FILES   1004
#define IDC_SHOW_SYSTEM_FILES   1005
#define IDC_HIDE_ROM_FILES      1006
#define IDC_DRAG_DROP           1007
#define IDC_TRUE_ICON           1008
#define IDC_SHOW_FILE_SIZE      1009
#define IDC_SET_DEFAULTS        3
