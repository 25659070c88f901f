// The navigation bar over the top of the screen: the title of the active window and, for a
// dialog that asked for one, the "ok" button that sends it IDOK.
#include "shell_internal.h"

// Paints the bar and keeps it in step with the foreground window. LookAgain is the single place
// where the active window, title and "ok" target are refreshed; a timer, a posted NAV_LOOK_AGAIN,
// a press on the bar and CeShellOkRect all lead to it, and it invalidates the bar only on a
// change. Painting and hit testing then read that cached state. CeNavBarEnsure has to have created
// the window before the other entry points have any effect.
#define NAV_CLASS L"CeShell.NavBar"
#define NAV_TIMER 1
#define NAV_LOOK_AGAIN (WM_APP + 1)

static HWND NavBar;
static HWND NavActive;          // the active window the bar shows
static HWND NavOkTarget;        // the dialog that "ok" answers, or none
static wchar_t NavTitle[128];
static BOOL NavOkPressed;

static const COLORREF NavTop = RGB(16, 52, 140);
static const COLORREF NavBottom = RGB(0, 24, 96);

// The button in the bar's client coordinates. Painting, hit testing and CeShellOkRect all take it
// from here, so the drawn and the tapped area stay together.
static void OkRect(RECT *rc)
{
    SetRect(rc, CE_SCREEN_WIDTH - 30, 4, CE_SCREEN_WIDTH - 4, CE_NAVBAR_HEIGHT - 4);
}

static HWND OkTargetOf(HWND active)
{
    if (!active || !IsWindow(active))
        return nullptr;
    DWORD pid = 0;
    GetWindowThreadProcessId(active, &pid);
    // A window of another process never becomes the target, whatever properties it carries.
    if (pid != GetCurrentProcessId())
        return nullptr;
    return (UINT_PTR)GetPropW(active, CE_DONE_PROP) == SHDB_SHOW ? active : nullptr;
}

// Looks at the active window again; repaints when what the bar shows has changed.
static void LookAgain(HWND hwnd)
{
    HWND active = GetForegroundWindow();
    // When one of the layer's own windows is in front, the bar keeps the window it showed before;
    // otherwise raising such a window would wipe the title.
    if (CeShellIsLayerWindow(active))
        active = NavActive;
    wchar_t title[128] = L"";
    if (active && IsWindow(active)) {
        DWORD_PTR got = 0;
        // The title may belong to another thread, so the wait is limited to 200 ms and given up
        // early for a hung window. The bar then shows an empty title instead of freezing.
        if (!SendMessageTimeoutW(active, WM_GETTEXT, ARRAYSIZE(title), (LPARAM)title, SMTO_ABORTIFHUNG, 200, &got))
            title[0] = 0;
        title[ARRAYSIZE(title) - 1] = 0;
    } else {
        active = nullptr;
    }
    HWND ok = OkTargetOf(active);
    if (active != NavActive || ok != NavOkTarget || wcscmp(title, NavTitle) != 0) {
        NavActive = active;
        NavOkTarget = ok;
        StringCchCopyW(NavTitle, ARRAYSIZE(NavTitle), title);
        InvalidateRect(hwnd, nullptr, FALSE);
    }
}

static void OnPaint(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT rc;
    GetClientRect(hwnd, &rc);
    // A vertical blend from the top colour to the bottom one.
    for (int y = 0; y < rc.bottom; y++) {
        // t runs from 0 in the first row to 255 in the last. In a bar of 5 rows, y = 2 gives t =
        // 127, and the blend is RGB(8, 38, 118). The test for more than one row prevents a
        // division by zero.
        int t = rc.bottom > 1 ? y * 255 / (rc.bottom - 1) : 0;
        COLORREF c = RGB((GetRValue(NavTop) * (255 - t) + GetRValue(NavBottom) * t) / 255,
                         (GetGValue(NavTop) * (255 - t) + GetGValue(NavBottom) * t) / 255,
                         (GetBValue(NavTop) * (255 - t) + GetBValue(NavBottom) * t) / 255);
        RECT line = {0, y, rc.right, y + 1};
        HBRUSH b = CreateSolidBrush(c);
        FillRect(dc, &line, b);
        DeleteObject(b);
    }
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    HGDIOBJ oldFont = SelectObject(dc, CeShellBoldFont());
    // With a button present the title ends 4 pixels to the left of it, and longer text gets an
    // ellipsis.
    RECT text = {6, 0, NavOkTarget ? CE_SCREEN_WIDTH - 34 : rc.right - 4, rc.bottom};
    DrawTextW(dc, NavTitle, -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    if (NavOkTarget) {
        RECT ok;
        OkRect(&ok);
        HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
        HGDIOBJ oldPen = SelectObject(dc, pen);
        HBRUSH fill = CreateSolidBrush(NavOkPressed ? RGB(255, 255, 255) : NavBottom);
        HGDIOBJ oldBrush = SelectObject(dc, fill);
        RoundRect(dc, ok.left, ok.top, ok.right, ok.bottom, 16, 16);
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
        DeleteObject(fill);
        DeleteObject(pen);
        SetTextColor(dc, NavOkPressed ? NavBottom : RGB(255, 255, 255));
        DrawTextW(dc, L"ok", -1, &ok, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    SelectObject(dc, oldFont);
    EndPaint(hwnd, &ps);
}

static BOOL InOk(int x, int y)
{
    RECT ok;
    OkRect(&ok);
    // The extra 4 pixels make the target as high as the whole bar, since the button is inset by 4
    // at top and bottom.
    InflateRect(&ok, 2, 4); // a stylus is not a mouse: be generous
    return NavOkTarget && PtInRect(&ok, POINT{x, y});
}

static void OnLButtonDown(HWND hwnd, BOOL, int x, int y, UINT)
{
    // The cached state can be as old as the last timer tick, so it is refreshed before the press
    // is judged.
    LookAgain(hwnd);
    if (InOk(x, y)) {
        NavOkPressed = TRUE;
        SetCapture(hwnd);
        InvalidateRect(hwnd, nullptr, FALSE);
    }
}

static void OnLButtonUp(HWND hwnd, int x, int y, UINT)
{
    if (!NavOkPressed)
        return;
    NavOkPressed = FALSE;
    ReleaseCapture();
    InvalidateRect(hwnd, nullptr, FALSE);
    // Letting go outside the button cancels the press. The command is posted, so the bar does not
    // wait while the dialog handles it.
    if (InOk(x, y) && NavOkTarget && IsWindow(NavOkTarget))
        PostMessageW(NavOkTarget, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

static LRESULT CALLBACK NavProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
        HANDLE_MSG(hwnd, WM_PAINT, OnPaint);
        HANDLE_MSG(hwnd, WM_LBUTTONDOWN, OnLButtonDown);
        HANDLE_MSG(hwnd, WM_LBUTTONDBLCLK, OnLButtonDown);
        HANDLE_MSG(hwnd, WM_LBUTTONUP, OnLButtonUp);
    case WM_TIMER:
    case NAV_LOOK_AGAIN:
        LookAgain(hwnd);
        return 0;
    case WM_MOUSEACTIVATE:
        // A tap must not activate the bar, or the dialog it is meant for would lose the
        // activation.
        return MA_NOACTIVATE;
    case WM_DESTROY:
        // Forgetting the handle lets the next CeNavBarEnsure build a new bar.
        if (hwnd == NavBar)
            NavBar = nullptr;
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

void CeNavBarEnsure(void)
{
    if (NavBar && IsWindow(NavBar))
        return;
    WNDCLASSW wc = {};
    wc.lpfnWndProc = NavProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = NAV_CLASS;
    RegisterClassW(&wc); // fails harmlessly when already registered
    NavBar = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, NAV_CLASS, L"Navigation Bar",
                             WS_POPUP, 0, 0, CE_SCREEN_WIDTH, CE_NAVBAR_HEIGHT, nullptr, nullptr, wc.hInstance,
                             nullptr);
    if (!NavBar)
        return;
    // What an earlier bar showed is dropped, so the first look starts from nothing.
    NavActive = nullptr;
    NavOkTarget = nullptr;
    NavTitle[0] = 0;
    // Titles and the "ok" property can change without a call to CeNavBarRefresh; looking four
    // times a second catches that.
    SetTimer(NavBar, NAV_TIMER, 250, nullptr);
    SetWindowPos(NavBar, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void CeNavBarRefresh(void)
{
    // Posted rather than called: the CBT hook asks while an activation is still under way, and the
    // look has to come after it.
    if (NavBar)
        PostMessageW(NavBar, NAV_LOOK_AGAIN, 0, 0);
}

HWND CeShellNavBar(void)
{
    return NavBar;
}

// Gives the button's place in screen coordinates. On FALSE, with no bar or no dialog to answer,
// the caller's rectangle is left untouched.
BOOL CeShellOkRect(RECT *screen)
{
    if (!screen || !NavBar)
        return FALSE;
    LookAgain(NavBar);
    if (!NavOkTarget)
        return FALSE;
    OkRect(screen);
    MapWindowPoints(NavBar, nullptr, (POINT *)screen, 2);
    return TRUE;
}
