// A recording stand-in for the Application Manager: writes the command line it was given and
// whether setup's windows were visible while it ran (after a short grace) into the file named by TARNWICK_RECORD,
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
    // setup hides its windows right after starting this process: give it a moment to do so.
    HWND page = nullptr, background = nullptr;
    for (int i = 0; i < 40; ++i) {
        page = FindWindowA("#32770", "User Information");
        background = FindWindowA("SetupTestBackground", nullptr);
        if ((!page || !IsWindowVisible(page)) && (!background || !IsWindowVisible(background)))
            break;
        Sleep(50);
    }
    fprintf(f, "%s\npage %s\nbackground %s\n", GetCommandLineA(),
            !page ? "none" : IsWindowVisible(page) ? "visible" : "hidden",
            !background ? "none" : IsWindowVisible(background) ? "visible" : "hidden");
    fclose(f);
    Sleep(300);
    return 0;
}
