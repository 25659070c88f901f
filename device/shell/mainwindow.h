// The main window procedure: life-cycle messages and the routing to the subsystems.
#pragma once

#include "ce.h"

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
