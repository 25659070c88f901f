// The Find dialog (106) with its pages "Name" (108) and "Date && Size" (109).
#pragma once

#include "ce.h"

// The open Find dialog and its pages; none while no Find dialog is open.
extern HWND FindDialogWindow;
extern HWND FindNamePage;
extern HWND FindDatePage;

// At most this many entries of the Look in and Named lists come from the history; the fixed
// entries ("Browse...", "My Device", the five patterns) are never removed.
const int MaxHistoryEntries = 5;

INT_PTR CALLBACK FindDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Cuts off, in place, the run of white space at the end of text.
void TrimTrailingSpaces(wchar_t *text);
