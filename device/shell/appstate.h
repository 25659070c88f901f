// The program's process-wide handles: set once during start-up and unchanged while the main
// window lives (the image list goes with the main window).
#pragma once

#include "ce.h"

extern HINSTANCE AppInstance;      // the program's instance (resources, cursors, dialogs)
extern HWND MainWindow;            // the main window
extern HWND TreeWindow;            // the tree control, child id 9001
extern HWND MenuBar;               // the Pocket PC menu bar, none when it could not be made
extern HIMAGELIST TreeImageList;   // the main tree's image list
