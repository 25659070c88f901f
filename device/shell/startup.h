// Start of Tarnwick: the single instance, the main window and the message loop.
#pragma once

#include "ce.h"

// The program's entry; answers the exit code of the last message, or 0 when start-up fails.
int TarnwickMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int showCommand);
