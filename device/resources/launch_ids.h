// Identifiers of the Run dialog and the drop menu.
#pragma once

#define IDC_RUN_APPLICATION     1004
#define IDC_RUN_PARAMETERS      1005

// The drop menu; its entries are the values TrackPopupMenuEx answers.
#define IDR_DROP_MENU           8400
#define IDM_MOVE_HERE           8400
#define IDM_COPY_HERE           8401
#define IDM_SHORTCUT_HERE       8402
#define IDM_DROP_CANCEL         8403
