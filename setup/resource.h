// Resource and control ids of setup.
#pragma once

// Numbers that tie the dialog templates and other resources to the code: RunWizard picks a page by
// its IDD_ id, and the page procedures compare IDC_ ids with the low word of WM_COMMAND.
#define IDS_CLASSNAME        1
#define IDS_TITLE            2

#define IDI_SETUP            101
#define IDD_WELCOME          102
#define IDD_LICENSE          103
#define IDD_USERINFO         104
#define IDD_COMPLETE         107
#define IDD_PREPARE          108
#define IDB_WELCOME          109
#define IDB_USERINFO         110
#define IDB_COMPLETE         111

// Control ids stay clear of 2, the IDCANCEL that Escape and the close box send to the same
// handlers.
#define IDC_WELCOME_NEXT     1002
#define IDC_WELCOME_CANCEL   1003
#define IDC_LICENSE_YES      1004
#define IDC_LICENSE_NO       1005
#define IDC_LICENSE_TEXT     1007
#define IDC_LICENSE_BACK     1008
#define IDC_USER_NAME        1009
#define IDC_USER_COMPANY     1010
#define IDC_USER_NEXT        1012
#define IDC_USER_CANCEL      1013
#define IDC_USER_BACK        1014
#define IDC_WELCOME_TEXT1    1015
#define IDC_LICENSE_QUESTION 1018
#define IDC_COMPLETE_BACK    1020
#define IDC_COMPLETE_FINISH  1021
#define IDC_PREPARE_PROGRESS 1023
#define IDC_WELCOME_TEXT2    1025
#define IDC_WELCOME_TEXT3    1026
#define IDC_WELCOME_TEXT4    1027
#define IDC_WELCOME_TEXT5    1028
#define IDC_COMPLETE_TEXT1   1029
#define IDC_COMPLETE_TEXT2   1030
