// The recording test window.
#include "shell_fixture.h"

static bool PressOpen;

void SetPressOpen(bool open)
{
    PressOpen = open;
}

static LRESULT CALLBACK TestProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Seen *seen = (Seen *)GetWindowLongPtrW(hwnd, GWLP_USERDATA);
    if (seen) {
        if (message == WM_COMMAND) {
            seen->commands.push_back(LOWORD(wParam));
            return 0;
        }
        if (message == WM_NOTIFY) {
            NMHDR *nm = (NMHDR *)lParam;
            if (nm->code == GN_CONTEXTMENU) {
                seen->holds.push_back(*(NMRGINFO *)lParam);
                seen->heldWhileDown = PressOpen;
            } else if (nm->code == (UINT)NM_CLICK) {
                seen->clicks++;
            } else if (nm->code == TVN_BEGINDRAGW) {
                seen->dragStarts++;
            }
            return 0;
        }
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

HWND CreateTestWindow(Seen &seen, const wchar_t *title)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = TestProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    wc.lpszClassName = L"ShellTestWindow";
    RegisterClassW(&wc);
    HWND hwnd = CreateWindowExW(0, L"ShellTestWindow", title, WS_POPUP | WS_VISIBLE, 0, CE_NAVBAR_HEIGHT,
                                CE_SCREEN_WIDTH, CE_SCREEN_HEIGHT - CE_NAVBAR_HEIGHT - CE_MENUBAR_HEIGHT, nullptr,
                                nullptr, wc.hInstance, nullptr);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, (LONG_PTR)&seen);
    SetForegroundWindow(hwnd);
    PumpMessages(0);
    return hwnd;
}
