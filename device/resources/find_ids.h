// Identifiers of the Find dialog, its two pages, the results menu and Browse For Folder.
#pragma once

#define IDD_FIND_NAME           108     // page "Name"
#define IDD_FIND_DATE           109     // page "Date && Size"
#define IDD_BROWSE_FOLDER       118

// Dialog 106
#define IDC_FIND_TAB            1005
#define IDC_FIND_STATUS         1029

// Page 108
#define IDC_LOOK_IN             1030
#define IDC_NAMED               1008
#define IDC_FIND_BUTTON         1009
#define IDC_RESULTS             1006

// Page 109
#define IDC_ALL_FILES           1039
#define IDC_DATE_FROM           1040
#define IDC_DATE_TO             1041
#define IDC_UNIT_BYTES          1031
#define IDC_UNIT_KB             1032
#define IDC_SIZE_COMPARISON     1010
#define IDC_SIZE_VALUE                1011
#define IDC_SIZE_SPIN           1012
#define IDC_INCLUDE_SUBFOLDERS  1033

// Dialog 118
#define IDC_BROWSE_TREE         1008

// Context menu of the results
#define IDR_RESULTS_MENU        8600
#define IDM_FIND_TARGET         8601
#define IDM_RESULT_OPEN         8602
#define IDM_RESULT_COPY         8603
#define IDM_RESULT_DELETE       8605
#define IDM_RESULT_PROPERTIES   8606
