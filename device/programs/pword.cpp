// The document viewer of the device: shows a text document given on its command line.
#include "textwindow.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int showCommand)
{
    std::wstring path = AsDevicePath(ProgramArgument(commandLine));
    std::wstring text;
    if (path.empty()) {
        text = L"No document.";
    } else {
        HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            text = L"Cannot open " + path;
        } else {
            std::string bytes;
            char chunk[4096];
            DWORD got = 0;
            // A viewer, not an editor: the first 64 KB are enough to show.
            while (bytes.size() < 65536 && ReadFile(h, chunk, sizeof chunk, &got, nullptr) && got > 0)
                bytes.append(chunk, got);
            CloseHandle(h);
            int n = MultiByteToWideChar(CP_ACP, 0, bytes.data(), (int)bytes.size(), nullptr, 0);
            text.assign(n, L'\0');
            if (n > 0)
                MultiByteToWideChar(CP_ACP, 0, bytes.data(), (int)bytes.size(), &text[0], n);
            for (wchar_t &c : text)
                if (c == 0)
                    c = L' ';
        }
    }
    std::wstring title = L"Notes";
    size_t cut = path.rfind(L'\\');
    if (cut != std::wstring::npos)
        title = path.substr(cut + 1);
    return RunTextWindow(instance, title.c_str(), text, showCommand);
}
