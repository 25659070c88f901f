// The Properties dialog (110) for the device root, the storage card, folders and files.
#pragma once

#include "ce.h"

// Set by the Find results to show a found file (PropertiesPath) instead of the tree's selection;
// the main window clears it before it opens the dialog for the tree, the dialog when it reads it.
extern bool PropertiesFromFind;
extern wchar_t PropertiesPath[260];

// The dialog procedure of template 110; run it with RunResourceDialog and any owner.
INT_PTR CALLBACK PropertiesDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
