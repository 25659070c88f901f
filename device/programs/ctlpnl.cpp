// The settings program: lists the control panel items of the device, or names the one asked for.
#include "textwindow.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int showCommand)
{
    std::wstring arg = ProgramArgument(commandLine);
    std::wstring text;
    if (!arg.empty()) {
        text = L"Settings page: " + arg + L"\r\n";
    } else {
        text = L"Settings\r\n\r\n";
        WIN32_FIND_DATAW fd;
        HANDLE h = FindFirstFileW(L"\\Windows\\*.cpl", &fd);
        if (h != INVALID_HANDLE_VALUE) {
            do
                text += std::wstring(fd.cFileName) + L"\r\n";
            while (FindNextFileW(h, &fd));
            FindClose(h);
        }
    }
    return RunTextWindow(instance, L"Settings", text, showCommand);
}
