// The Pocket PC menu bar of the main window: File, Edit and View menus and five tool buttons.
#pragma once

#include "ce.h"

// Builds the menu bar for the new main window (on WM_CREATE); answers it, or none.
HWND CreateMainMenuBar(HWND mainWindow);

// Enables or greys an item of the drop-down menu of the menu button `buttonCommand`.
void SetMenuItemEnabled(int buttonCommand, int itemCommand, int enabled);
// Checks or unchecks an item of the drop-down menu of the menu button `buttonCommand`.
void SetMenuItemChecked(int buttonCommand, int itemCommand, int checked);
// Enables or disables the tool button with that command.
void SetToolbarButtonEnabled(int command, int enabled);
