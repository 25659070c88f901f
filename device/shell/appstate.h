// The program's process-wide handles: set once during start-up and unchanged while the main
// window lives (the image list goes with the main window).
#pragma once

#include "ce.h"

extern HINSTANCE AppInstance;      // the program's instance (resources, cursors, dialogs)
extern HWND MainWindow;            // the main window
extern HWND TreeWindow;            // the tree control, child id 9001
extern HWND MenuBar;               // the Pocket PC menu bar, none when it could not be made
extern HIMAGELIST TreeImageList;   // the main tree's image list

// Set by the Find and Properties dialogs when they close or stop; read by the search and the
// content counter at each entry, and cleared by each when it starts. Shared on purpose: closing
// either dialog stops both workers.
extern volatile LONG StopRequested;
