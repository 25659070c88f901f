// Start-up of Tarnwick and its main window.
#include "shell/startup.h"

#include "resources/resource.h"

namespace {

HINSTANCE g_instance;
HWND g_mainWindow;

LRESULT CALLBACK MainWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace

int TarnwickMain(HINSTANCE instance, HINSTANCE, LPWSTR, int showCommand)
{
    g_instance = instance;
    wchar_t className[100], title[100];
    LoadStringW(instance, IDS_CLASS, className, ARRAYSIZE(className));
    LoadStringW(instance, IDS_TITLE, title, ARRAYSIZE(title));

    HWND running = FindWindowW(className, title);
    if (running) {
        SetForegroundWindow((HWND)((ULONG_PTR)running | 1));
        return 0;
    }

    WNDCLASSW wc = {};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = MainWindowProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_TARNWICK));
    wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    wc.lpszClassName = className;
    RegisterClassW(&wc);

    RECT work;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    g_mainWindow = CreateWindowExW(0, className, title, WS_VISIBLE, 0, 26, work.right - work.left,
                                   work.bottom - work.top - 26, nullptr, nullptr, instance, nullptr);
    if (!g_mainWindow)
        return 0;
    ShowWindow(g_mainWindow, showCommand);
    UpdateWindow(g_mainWindow);

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return (int)msg.wParam;
}
