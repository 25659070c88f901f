// Resource identifiers of Tarnwick.
#pragma once

// Strings
#define IDS_TITLE           1
#define IDS_CLASS           3
#define IDS_MENU_FILE       40023
#define IDS_MENU_EDIT       40042
#define IDS_MENU_VIEW       40041

// Icons, bitmaps, menus, accelerators, dialogs
#define IDA_MAIN            3
#define IDI_TARNWICK        101
#define IDR_MAIN_MENUBAR    102     // menu-bar template (RCDATA) and menu
#define IDD_ABOUT           103
#define IDB_TREE_PICTURES   105
#define IDB_TOOL_BUTTONS    116

// Main tree control
#define IDC_MAIN_TREE       9001

// Commands
#define IDM_CTRL_Q          1       // Ctrl+Q: no handler
#define IDM_EXIT            40002
#define IDM_ABOUT           40003
#define IDM_NEW_FOLDER      40004
#define IDM_RENAME          40005
#define IDM_DELETE          40006
#define IDM_FIND            40007
#define IDM_RUN             40008
#define IDM_PROPERTIES      40009
#define IDM_CUT             40010
#define IDM_COPY            40011
#define IDM_PASTE           40012
#define IDM_PASTE_SHORTCUT  40013
#define IDM_REFRESH         40014
#define IDM_SHOW_FILE_SIZE  40016
#define IDM_TRUE_ICON       40017
#define IDM_SEND            40020
#define IDM_RECEIVE         40021
#define IDM_DRAG_DROP       40022
#define IDM_VIEW_BUTTON     40044
#define IDM_EDIT_BUTTON     40045
#define IDM_FILE_BUTTON     40046
#define IDM_FOLDER_OPTIONS  40047

// Menu-bar template values (the shell's menu-bar resource format)
#define MB_IMAGE_NONE       0xFFFE  // I_IMAGENONE (-2) as a 16-bit word
#define MB_STATE_ENABLED    0x04    // TBSTATE_ENABLED
#define MB_STYLE_DROPDOWN   0x18    // TBSTYLE_DROPDOWN | TBSTYLE_AUTOSIZE
