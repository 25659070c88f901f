// The main window procedure: life-cycle messages and the routing to the subsystems.
#pragma once

#include "ce.h"

// Posted to the main window to open the tree along a folder path and select the folder:
// wParam the path (a buffer that stays valid until handled), lParam the tree's root item.
const UINT WM_GOTO_FOLDER = WM_USER + 100;

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The handler of a command of the main window, none for a command that has no entry (those go
// to DefWindowProcW).
typedef void (*MainCommand)();
MainCommand MainCommandHandler(int command);
