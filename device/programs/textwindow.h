// A full-screen device window that shows a text, shared by the small device programs.
#pragma once

#include "ce.h"

#include <string>

// Shows the text under the title until the window is closed; answers the exit code.
inline int RunTextWindow(HINSTANCE instance, LPCWSTR title, const std::wstring &text, int showCommand)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        switch (message) {
        case WM_SIZE: {
            HWND edit = GetDlgItem(hwnd, 1);
            if (edit)
                MoveWindow(edit, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
            return 0;
        }
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    };
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    wc.lpszClassName = title;
    RegisterClassW(&wc);

    RECT work;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    HWND hwnd = CreateWindowExW(0, title, title, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, work.left,
                                work.top, work.right - work.left, work.bottom - work.top - CE_MENUBAR_HEIGHT,
                                nullptr, nullptr, instance, nullptr);
    if (!hwnd)
        return 1;
    RECT client;
    GetClientRect(hwnd, &client);
    HWND edit = CreateWindowExW(0, L"EDIT", text.c_str(),
                                WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL,
                                0, 0, client.right, client.bottom, hwnd, (HMENU)1, instance, nullptr);
    SendMessageW(edit, WM_SETFONT, (WPARAM)GetStockObject(DEFAULT_GUI_FONT), FALSE);
    ShowWindow(hwnd, showCommand);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return (int)msg.wParam;
}

// The command line's text after the program name, blanks and one pair of quotes removed.
inline std::wstring ProgramArgument(LPCWSTR commandLine)
{
    std::wstring arg = commandLine ? commandLine : L"";
    while (!arg.empty() && arg.front() == L' ')
        arg.erase(0, 1);
    while (!arg.empty() && arg.back() == L' ')
        arg.pop_back();
    if (arg.size() >= 2 && arg.front() == L'"' && arg.back() == L'"')
        arg = arg.substr(1, arg.size() - 2);
    return arg;
}

// A host path handed over by the desktop shell, shown as the device path it stands for.
inline std::wstring AsDevicePath(const std::wstring &path)
{
    wchar_t device[MAX_PATH];
    if (!path.empty() && path[0] != L'\\' && CeStoreDevicePath(path.c_str(), device, ARRAYSIZE(device)))
        return device;
    return path;
}
