// The device screen: 240 x 320, the navigation bar over the top 26 pixels and the menu bar
// over the bottom 26; the work area lies between the navigation bar and the screen's bottom,
// as the handheld reports it. Top-level windows are made and activated the handheld's way.
#define CE_HOST_SIDE
#include "ce_store.h"

BOOL CeSystemParametersInfoW(UINT action, UINT param, PVOID value, UINT winIni)
{
    if (action == SPI_GETWORKAREA) {
        if (!value) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        RECT *r = (RECT *)value;
        SetRect(r, 0, CE_NAVBAR_HEIGHT, CE_SCREEN_WIDTH, CE_SCREEN_HEIGHT);
        return TRUE;
    }
    return ::SystemParametersInfoW(action, param, value, winIni);
}

HWND CeCreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                       int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    if (!(style & WS_CHILD) && (style & WS_CAPTION) != WS_CAPTION)
        style |= WS_POPUP;
    return ::CreateWindowExW(exStyle, className, windowName, style, x, y, width, height, parent, menu, instance,
                             param);
}

BOOL CeSetForegroundWindow(HWND window)
{
    bool withOwned = ((ULONG_PTR)window & 1) != 0;
    HWND target = (HWND)((ULONG_PTR)window & ~(ULONG_PTR)1);
    if (!IsWindow(target)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (withOwned) {
        HWND popup = GetLastActivePopup(target);
        if (popup && IsWindowVisible(popup))
            target = popup;
    }
    return ::SetForegroundWindow(target);
}

void CeOutputDebugStringW(LPCWSTR text)
{
    if (text && IsDebuggerPresent())
        ::OutputDebugStringW(text);
}
