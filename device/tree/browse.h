// The Browse For Folder dialog (118): a tree of folders only, separate from the main tree, from
// which the Find dialog takes the folder to search.
#pragma once

#include "ce.h"

// The chosen folder with a trailing "\" ("\" for the root), set when the dialog ends with IDOK;
// left as it was on IDCANCEL.
extern wchar_t BrowseFolderPath[260];

INT_PTR CALLBACK BrowseFolderDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
