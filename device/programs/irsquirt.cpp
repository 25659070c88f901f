// The infrared transfer program: shows what it was asked to send, or that it waits to receive.
#include "textwindow.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int showCommand)
{
    std::wstring path = AsDevicePath(ProgramArgument(commandLine));
    std::wstring text;
    if (path.empty()) {
        text = L"Receiving\r\n\r\nAlign the infrared ports of the two devices.\r\nWaiting for a sender...";
    } else {
        DWORD attrs = GetFileAttributesW(path.c_str());
        text = L"Sending\r\n\r\n" + path + L"\r\n\r\n";
        if (attrs == INVALID_FILE_ATTRIBUTES)
            text += L"The item cannot be found.";
        else if (attrs & FILE_ATTRIBUTE_DIRECTORY)
            text += L"A folder: its files are sent one by one.";
        else
            text += L"Align the infrared ports of the two devices.\r\nSearching for a receiver...";
    }
    return RunTextWindow(instance, L"Infrared", text, showCommand);
}
