// The Application Manager of the desktop's device services: started on the quoted path of a
// product's .ini file, it installs the product on the partner device (or keeps it for the next
// connection), shows each step in a small window, and ends when done. Started without a path it
// installs what earlier runs kept.
#include "appmgr_install.h"

#include <commctrl.h>
#include <shellapi.h>
#include <strsafe.h>

#include <string>

namespace {

const wchar_t WindowClass[] = L"TarnwickAppManager";
const UINT WM_APP_START = WM_APP + 1;
const UINT_PTR TimerClose = 1;

HWND MainWindow, LogList;
std::wstring ProductIni; // as given, however long
int ExitCode;

// How long the window stays after the work (TARNWICK_APPMGR_LINGER_MS overrides it).
UINT LingerMs(bool failed)
{
    wchar_t value[32];
    DWORD n = GetEnvironmentVariableW(L"TARNWICK_APPMGR_LINGER_MS", value, 32);
    if (n && n < 32)
        return (UINT)wcstoul(value, nullptr, 10);
    return failed ? 6000 : 2500;
}

// Each line also goes to the standard error output when there is one, so that a script that
// started the Application Manager can tell why it failed.
void WriteToStandardError(const wchar_t *line)
{
    HANDLE out = GetStdHandle(STD_ERROR_HANDLE);
    if (!out || out == INVALID_HANDLE_VALUE)
        return;
    int bytes = WideCharToMultiByte(CP_UTF8, 0, line, -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return;
    std::string text((size_t)bytes, '\0');
    WideCharToMultiByte(CP_UTF8, 0, line, -1, &text[0], bytes, nullptr, nullptr);
    text.back() = '\n';
    DWORD written;
    WriteFile(out, text.data(), (DWORD)text.size(), &written, nullptr);
}

void AddLine(const wchar_t *line, void *)
{
    WriteToStandardError(line);
    int index = (int)SendMessageW(LogList, LB_ADDSTRING, 0, (LPARAM)line);
    SendMessageW(LogList, LB_SETTOPINDEX, index, 0);
    // Lines naming long paths scroll sideways rather than end at the window's edge.
    HDC dc = GetDC(LogList);
    HFONT old = (HFONT)SelectObject(dc, (HFONT)SendMessageW(LogList, WM_GETFONT, 0, 0));
    SIZE size = {};
    GetTextExtentPoint32W(dc, line, lstrlenW(line), &size);
    SelectObject(dc, old);
    ReleaseDC(LogList, dc);
    if (size.cx + 8 > (LONG)SendMessageW(LogList, LB_GETHORIZONTALEXTENT, 0, 0))
        SendMessageW(LogList, LB_SETHORIZONTALEXTENT, size.cx + 8, 0);
    UpdateWindow(LogList);
    MSG msg; // keep the window responsive between steps
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void Work()
{
    int undelivered = 0;
    int delivered = DeliverPending(AddLine, nullptr, &undelivered);
    bool failed = undelivered > 0;
    if (!ProductIni.empty()) {
        AddLine(L"Installing the product described by:", nullptr);
        AddLine(ProductIni.c_str(), nullptr);
        InstallResult result = InstallProduct(ProductIni.c_str(), AddLine, nullptr);
        failed = failed || result == InstallFailed;
        AddLine(result == InstallDone     ? L"Installation complete."
                : result == InstallQueued ? L"Waiting for the device to connect."
                                          : L"The installation failed.",
                nullptr);
    } else if (!delivered && !undelivered) {
        AddLine(L"Nothing to install.", nullptr);
    }
    ExitCode = failed ? 1 : 0;
    SetTimer(MainWindow, TimerClose, LingerMs(failed), nullptr);
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE: {
        RECT r;
        GetClientRect(hwnd, &r);
        LogList = CreateWindowExW(WS_EX_CLIENTEDGE, L"LISTBOX", L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | LBS_NOINTEGRALHEIGHT,
                                  8, 8, r.right - 16, r.bottom - 16, hwnd, (HMENU)100, nullptr, nullptr);
        SendMessageW(LogList, WM_SETFONT, (WPARAM)GetStockObject(DEFAULT_GUI_FONT), FALSE);
        PostMessageW(hwnd, WM_APP_START, 0, 0);
        return 0;
    }
    case WM_APP_START:
        Work();
        return 0;
    case WM_TIMER:
        if (wParam == TimerClose) {
            KillTimer(hwnd, TimerClose);
            DestroyWindow(hwnd);
        }
        return 0;
    case WM_DESTROY:
        PostQuitMessage(ExitCode);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int show)
{
    int argc = 0;
    LPWSTR *argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argv && argc > 1)
        ProductIni = argv[1];
    if (argv)
        LocalFree(argv);

    WNDCLASSW wc = {};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    wc.lpszClassName = WindowClass;
    RegisterClassW(&wc);
    int w = 460, h = 240;
    MainWindow = CreateWindowExW(0, WindowClass, L"Application Manager", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU,
                                 (GetSystemMetrics(SM_CXSCREEN) - w) / 2, (GetSystemMetrics(SM_CYSCREEN) - h) / 2, w, h,
                                 nullptr, nullptr, instance, nullptr);
    if (!MainWindow)
        return 1;
    ShowWindow(MainWindow, show == SW_HIDE ? SW_SHOWNORMAL : show);
    UpdateWindow(MainWindow);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return (int)msg.wParam;
}
