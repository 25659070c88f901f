// The Find dialog (106) with its Name and Advanced pages.
#pragma once

#include "ce.h"

INT_PTR CALLBACK FindDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
