// Tarnwick's entry: everything else lives in the program's library.
#include "shell/startup.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int showCommand)
{
    return TarnwickMain(instance, previous, commandLine, showCommand);
}
