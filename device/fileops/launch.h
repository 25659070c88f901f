// Opening the selected item, the Run dialog (107) and infrared transfer.
#pragma once

#include "ce.h"

// The folder path carried by WM_GOTO_FOLDER; valid until the posted message has been handled.
extern wchar_t GoToFolderPath[260];

// NM_DBLCLK of the main tree: opens the selected file. Answers true when a shortcut to a folder
// was followed inside the tree (WM_GOTO_FOLDER posted).
bool OpenSelectedItem();
// Command 40020: sends the selected file over infrared.
void SendSelectedItem();
// Command 40021: starts receiving over infrared.
void ReceiveItems();

INT_PTR CALLBACK RunDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
