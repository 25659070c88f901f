// Resource numbers of the shell tests' own menu bar, menu, strings, bitmap and dialog.
#pragma once

#define IDM_BAR         200   // menu-bar template and its menu
#define IDM_BROKEN      201   // a menu-bar template cut short
#define IDM_NOMENU      202   // a template naming a menu that does not exist
#define IDB_TOOLS       210   // four 16 x 16 tool pictures
#define IDD_FULL        220

#define IDS_FILE        230
#define IDS_VIEW        231
#define IDS_EDIT        232

#define IDC_FILEBTN     300
#define IDC_VIEWBTN     301
#define IDC_EDITBTN     302
#define IDC_OPEN        310
#define IDC_SAVE        311
#define IDC_EXIT        312
#define IDC_SIZES       320
#define IDC_REFRESH     321
#define IDC_CUT         330
#define IDC_COPY        331
#define IDC_DELETE      332
#define IDC_FIND        333
#define IDC_EDIT        340
#define IDC_PASTE       334
#define IDC_PROPERTIES  335
#define IDC_SELECTALL   350
