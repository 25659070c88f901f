// The New Folder / Rename dialog (105).
#pragma once

#include "ce.h"

// true: the dialog creates a folder; false: it renames the selected item. Set by the main window
// just before the dialog starts.
extern bool NewFolderMode;

INT_PTR CALLBACK NameDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
