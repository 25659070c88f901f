// A recording stand-in for the Application Manager: writes the command line it was given and
// whether setup's windows were visible while it ran into the file named by TARNWICK_RECORD,
// then ends.
#include <windows.h>

#include <stdio.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    char path[MAX_PATH];
    DWORD n = GetEnvironmentVariableA("TARNWICK_RECORD", path, MAX_PATH);
    if (!n || n >= MAX_PATH)
        return 2;
    FILE *f = fopen(path, "wb");
    if (!f)
        return 3;
    HWND page = FindWindowA("#32770", "User Information");
    HWND background = FindWindowA("SetupTestBackground", nullptr);
    fprintf(f, "%s\npage %s\nbackground %s\n", GetCommandLineA(),
            !page ? "none" : IsWindowVisible(page) ? "visible" : "hidden",
            !background ? "none" : IsWindowVisible(background) ? "visible" : "hidden");
    fclose(f);
    Sleep(300);
    return 0;
}
