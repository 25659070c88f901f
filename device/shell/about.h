// The About box (dialog 103).
#pragma once

#include "ce.h"

// Command 40003: runs the About box modally, owned by the main window.
void ShowAboutBox();
INT_PTR CALLBACK AboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
