// Start of Tarnwick: the single instance, the main window with its tree, and the message loop.
#pragma once

#include "ce.h"

// The program's entry; answers the exit code of the last message, or 0 when start-up fails.
int TarnwickMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int showCommand);

// Start-up up to the message loop: single instance, class, common controls, main window, icons,
// tree. Answers 1 when the main window exists, 0 when another instance was activated or the
// main window could not be made.
int StartTarnwick(HINSTANCE instance, int showCommand);
// The message loop with accelerator table 3; answers WM_QUIT's wParam.
int RunMessageLoop();

// Creates the tree control filling the main window, its image list and the expanded root
// "My Device". Answers 1 on success; 0 when the image list failed (the tree is destroyed
// again, the main window stays without one); -1 when the tree could not be made (the caller
// reports it, then gives up the main window).
int CreateMainTree();
