// Sleeps until killed: the long-lived Wine process a test run starts before its tests.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int)
{
    Sleep(INFINITE);
    return 0;
}
