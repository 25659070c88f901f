// Dialogs that the main window starts for the subsystems that own them.
#pragma once

#define IDD_NAME        105     // New Folder / Rename
#define IDD_FIND        106
#define IDD_RUN         107
#define IDD_PROPERTIES  110
