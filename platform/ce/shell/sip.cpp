// The soft input panel: a keyboard above the menu bar that types into the focused control of
// the active window, raised and lowered with SipShowIM.
#include "shell_internal.h"

// Draws a keyboard from static key tables and turns taps into messages posted to the control that
// has the focus, without taking the activation itself. KeyAt turns a running key number into a key
// and its rectangle, and painting, hit testing and typing all rely on that numbering. A press
// records the number, and the release types the key only if it lands on the same one. The shift
// and caps flags set by TypeKey also decide how the keys are drawn. SipShowIM creates the window
// on first use and afterwards only shows or hides it.
static HWND SipWindow;
static BOOL SipUp;
static BOOL SipShift;     // one-shot shift
static BOOL SipCaps;
// Number of the key under the stylus since the press, as KeyAt counts, or -1 for none.
static int SipPressed = -1;

#define SIP_CLASS L"CeShell.InputPanel"
#define SIP_ROW_HEIGHT 16

// One key: its label, what it types (a character, or a virtual key when vk is set) and width.
struct SipKey {
    const wchar_t *label;
    // Null for the keys that have a vk; they look the same with shift on.
    const wchar_t *shifted;
    UINT vk;
    int width;
};

// The widths in each of the five rows add up to 240 pixels, here 12 * 16 + 48, so the rows end on
// the same line. Widening one key means narrowing another in its row.
static const SipKey Row0[] = {{L"1", L"!", 0, 16}, {L"2", L"@", 0, 16}, {L"3", L"#", 0, 16}, {L"4", L"$", 0, 16},
                              {L"5", L"%", 0, 16}, {L"6", L"^", 0, 16}, {L"7", L"&", 0, 16}, {L"8", L"*", 0, 16},
                              {L"9", L"(", 0, 16}, {L"0", L")", 0, 16}, {L"-", L"_", 0, 16}, {L"=", L"+", 0, 16},
                              {L"", nullptr, VK_BACK, 48}};
static const SipKey Row1[] = {{L"Tab", nullptr, VK_TAB, 24}, {L"q", L"Q", 0, 16}, {L"w", L"W", 0, 16},
                              {L"e", L"E", 0, 16}, {L"r", L"R", 0, 16}, {L"t", L"T", 0, 16}, {L"y", L"Y", 0, 16},
                              {L"u", L"U", 0, 16}, {L"i", L"I", 0, 16}, {L"o", L"O", 0, 16}, {L"p", L"P", 0, 16},
                              {L"[", L"{", 0, 16}, {L"]", L"}", 0, 16}, {L"\\", L"|", 0, 24}};
static const SipKey Row2[] = {{L"CAP", nullptr, VK_CAPITAL, 28}, {L"a", L"A", 0, 16}, {L"s", L"S", 0, 16},
                              {L"d", L"D", 0, 16}, {L"f", L"F", 0, 16}, {L"g", L"G", 0, 16}, {L"h", L"H", 0, 16},
                              {L"j", L"J", 0, 16}, {L"k", L"K", 0, 16}, {L"l", L"L", 0, 16}, {L";", L":", 0, 16},
                              {L"'", L"\"", 0, 16}, {L"", nullptr, VK_RETURN, 36}};
static const SipKey Row3[] = {{L"Shift", nullptr, VK_SHIFT, 36}, {L"z", L"Z", 0, 16}, {L"x", L"X", 0, 16},
                              {L"c", L"C", 0, 16}, {L"v", L"V", 0, 16}, {L"b", L"B", 0, 16}, {L"n", L"N", 0, 16},
                              {L"m", L"M", 0, 16}, {L",", L"<", 0, 16}, {L".", L">", 0, 16}, {L"/", L"?", 0, 16},
                              {L"Shift", nullptr, VK_SHIFT, 44}};
static const SipKey Row4[] = {{L"`", L"~", 0, 20}, {L" ", L" ", 0, 156}, {L"", nullptr, VK_LEFT, 16},
                              {L"", nullptr, VK_RIGHT, 16}, {L"", nullptr, VK_UP, 16}, {L"", nullptr, VK_DOWN, 16}};

struct SipRow {
    const SipKey *keys;
    int count;
};
static const SipRow Rows[] = {{Row0, ARRAYSIZE(Row0)}, {Row1, ARRAYSIZE(Row1)}, {Row2, ARRAYSIZE(Row2)},
                              {Row3, ARRAYSIZE(Row3)}, {Row4, ARRAYSIZE(Row4)}};

// Key number n (rows counted one after the other) and its rectangle.
static const SipKey *KeyAt(int n, RECT *rc)
{
    for (int r = 0; r < (int)ARRAYSIZE(Rows); r++) {
        int x = 0;
        for (int k = 0; k < Rows[r].count; k++) {
            if (n-- == 0) {
                SetRect(rc, x, r * SIP_ROW_HEIGHT, x + Rows[r].keys[k].width, (r + 1) * SIP_ROW_HEIGHT);
                return &Rows[r].keys[k];
            }
            x += Rows[r].keys[k].width;
        }
    }
    return nullptr;
}

// Returns -1 for a point on no key, which happens when the stylus is dragged off the panel under
// capture. PtInRect leaves out the right and bottom edges, so a shared border belongs to one key
// only.
static int KeyFromPoint(POINT pt)
{
    RECT rc;
    for (int n = 0; KeyAt(n, &rc); n++)
        if (PtInRect(&rc, pt))
            return n;
    return -1;
}

// Tells which keys caps affects: those with a single character from a to z as label. Digits and
// punctuation change with shift alone.
static BOOL IsLetter(const SipKey *key)
{
    return !key->vk && key->label[0] >= L'a' && key->label[0] <= L'z' && !key->label[1];
}

// The arrows of the keys that type no character, drawn as the panel's own pictures.
static void DrawArrow(HDC dc, const RECT &rc, UINT vk)
{
    int cx = (rc.left + rc.right) / 2, cy = (rc.top + rc.bottom) / 2;
    POINT head[3];
    int tail = 0; // length of the shaft
    switch (vk) {
    case VK_UP:
        head[0] = {cx, cy - 4}, head[1] = {cx - 4, cy + 1}, head[2] = {cx + 4, cy + 1};
        MoveToEx(dc, cx, cy, nullptr), LineTo(dc, cx, cy + 5);
        break;
    case VK_DOWN:
        head[0] = {cx, cy + 4}, head[1] = {cx - 4, cy - 1}, head[2] = {cx + 4, cy - 1};
        MoveToEx(dc, cx, cy - 5, nullptr), LineTo(dc, cx, cy);
        break;
    case VK_RIGHT:
        head[0] = {cx + 4, cy}, head[1] = {cx - 1, cy - 4}, head[2] = {cx - 1, cy + 4};
        MoveToEx(dc, cx - 5, cy, nullptr), LineTo(dc, cx, cy);
        break;
    case VK_RETURN: // a bent arrow: down from the top right, then left
        tail = 8;
        MoveToEx(dc, cx + tail, cy - 4, nullptr), LineTo(dc, cx + tail, cy), LineTo(dc, cx - 3, cy);
        head[0] = {cx - 7, cy}, head[1] = {cx - 3, cy - 4}, head[2] = {cx - 3, cy + 4};
        break;
    case VK_BACK:
        tail = 10;
        MoveToEx(dc, cx - 3, cy, nullptr), LineTo(dc, cx + tail, cy);
        head[0] = {cx - 7, cy}, head[1] = {cx - 3, cy - 4}, head[2] = {cx - 3, cy + 4};
        break;
    default: // VK_LEFT
        head[0] = {cx - 4, cy}, head[1] = {cx + 1, cy - 4}, head[2] = {cx + 1, cy + 4};
        MoveToEx(dc, cx, cy, nullptr), LineTo(dc, cx + 5, cy);
        break;
    }
    // Closes and fills the head that the chosen case set up; each case has to set all three
    // points.
    Polygon(dc, head, 3);
}

static BOOL HasArrow(UINT vk)
{
    return vk == VK_UP || vk == VK_DOWN || vk == VK_LEFT || vk == VK_RIGHT || vk == VK_RETURN || vk == VK_BACK;
}

// n must be a valid key number, since the key is used without a null check; OnPaint stops at the
// first number that has none.
static void DrawKey(HDC dc, int n)
{
    RECT rc;
    const SipKey *key = KeyAt(n, &rc);
    // Shift is matched by its code and not by its number, so both shift keys light up together.
    BOOL down = n == SipPressed || (key->vk == VK_SHIFT && SipShift) || (key->vk == VK_CAPITAL && SipCaps);
    COLORREF ink = down ? RGB(255, 255, 255) : RGB(0, 0, 0);
    FillRect(dc, &rc, (HBRUSH)GetStockObject(down ? BLACK_BRUSH : WHITE_BRUSH));
    // Keys share their edges: each draws its left and top line, the panel closes the grid.
    RECT left = {rc.left, rc.top, rc.left + 1, rc.bottom}, top = {rc.left, rc.top, rc.right, rc.top + 1};
    FillRect(dc, &left, GetSysColorBrush(COLOR_BTNSHADOW));
    FillRect(dc, &top, GetSysColorBrush(COLOR_BTNSHADOW));
    if (HasArrow(key->vk)) {
        HPEN pen = CreatePen(PS_SOLID, 1, ink);
        HBRUSH brush = CreateSolidBrush(ink);
        HGDIOBJ oldPen = SelectObject(dc, pen), oldBrush = SelectObject(dc, brush);
        DrawArrow(dc, rc, key->vk);
        SelectObject(dc, oldPen), SelectObject(dc, oldBrush);
        DeleteObject(pen), DeleteObject(brush);
        return;
    }
    const wchar_t *text = key->label;
    // Must stay the same test as in TypeKey, or the panel would show one character and type
    // another. Caps and shift do not cancel each other: with both on, "a" still gives "A".
    if (key->shifted && (SipShift || (SipCaps && IsLetter(key))))
        text = key->shifted;
    SetTextColor(dc, ink);
    SetBkMode(dc, TRANSPARENT);
    RECT inner = {rc.left + 1, rc.top + 1, rc.right, rc.bottom};
    DrawTextW(dc, text, -1, &inner, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

// The window that keys go to: the focus of the active window's thread.
static HWND KeyTarget(void)
{
    HWND active = GetForegroundWindow();
    if (!active || CeShellIsLayerWindow(active))
        return nullptr;
    // GetFocus would only know the calling thread's focus, while the active window may belong to
    // another thread, so that thread is asked. Without a focused control the active window itself
    // gets the key.
    GUITHREADINFO gti = {sizeof gti};
    if (GetGUIThreadInfo(GetWindowThreadProcessId(active, nullptr), &gti) && gti.hwndFocus)
        return gti.hwndFocus;
    return active;
}

// Posts a press and a release shaped like those of a real keyboard: repeat count 1, the scan code
// from bit 16, and on release the two top bits for "was down" and "going up". With scan code 0x0E
// for backspace, lParam is 0x000E0001 and then 0xC00E0001. For keys such as Tab, the receiver's
// TranslateMessage makes the character.
static void PostKey(HWND target, UINT vk)
{
    UINT scan = MapVirtualKeyW(vk, MAPVK_VK_TO_VSC);
    PostMessageW(target, WM_KEYDOWN, vk, 1 | (scan << 16));
    PostMessageW(target, WM_KEYUP, vk, 1 | (scan << 16) | 0xC0000000);
}

static void TypeKey(const SipKey *key)
{
    // Shift and caps return early, so they skip the reset at the end that would undo a shift just
    // set.
    if (key->vk == VK_SHIFT) {
        SipShift = !SipShift;
        return;
    }
    if (key->vk == VK_CAPITAL) {
        SipCaps = !SipCaps;
        return;
    }
    HWND target = KeyTarget();
    if (target) {
        if (key->vk) {
            PostKey(target, key->vk);
        } else {
            const wchar_t *text = key->label;
            if (key->shifted && (SipShift || (SipCaps && IsLetter(key))))
                text = key->shifted;
            // A character key goes out as a finished WM_CHAR, with no key-down or key-up around
            // it.
            PostMessageW(target, WM_CHAR, text[0], 1);
        }
    }
    // Shift lasts for one key: Shift, "a", "b" types "Ab". It is used up by arrows and other
    // special keys too, and also when there was no window to type into.
    SipShift = FALSE;
}

static void OnPaint(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    HGDIOBJ old = SelectObject(dc, CeShellFont());
    RECT rc;
    for (int n = 0; KeyAt(n, &rc); n++)
        DrawKey(dc, n);
    // The grid's closing lines come after the keys, whose fill would otherwise paint over them.
    GetClientRect(hwnd, &rc);
    RECT right = {rc.right - 1, 0, rc.right, rc.bottom}, bottom = {0, rc.bottom - 1, rc.right, rc.bottom};
    FillRect(dc, &right, GetSysColorBrush(COLOR_BTNSHADOW));
    FillRect(dc, &bottom, GetSysColorBrush(COLOR_BTNSHADOW));
    SelectObject(dc, old);
    EndPaint(hwnd, &ps);
}

static void OnLButtonDown(HWND hwnd, BOOL, int x, int y, UINT)
{
    SipPressed = KeyFromPoint(POINT{x, y});
    // With the capture the release arrives even outside the panel, so the pressed key cannot stay
    // stuck when the stylus slides off.
    SetCapture(hwnd);
    InvalidateRect(hwnd, nullptr, FALSE);
}

static void OnLButtonUp(HWND hwnd, int x, int y, UINT)
{
    int pressed = SipPressed;
    SipPressed = -1;
    ReleaseCapture();
    RECT rc;
    // Sliding to another key before letting go types nothing.
    if (pressed >= 0 && KeyFromPoint(POINT{x, y}) == pressed)
        TypeKey(KeyAt(pressed, &rc));
    InvalidateRect(hwnd, nullptr, FALSE);
}

static LRESULT CALLBACK SipProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
        HANDLE_MSG(hwnd, WM_PAINT, OnPaint);
        HANDLE_MSG(hwnd, WM_LBUTTONDOWN, OnLButtonDown);
        HANDLE_MSG(hwnd, WM_LBUTTONDBLCLK, OnLButtonDown);
        HANDLE_MSG(hwnd, WM_LBUTTONUP, OnLButtonUp);
    case WM_MOUSEACTIVATE:
        // The panel must not become active when tapped, since KeyTarget finds no target while one
        // of the layer's own windows is in front.
        return MA_NOACTIVATE;
    case WM_DESTROY:
        if (hwnd == SipWindow) {
            SipWindow = nullptr;
            SipUp = FALSE;
        }
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

static HWND CreateSipWindow(void)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = SipProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = SIP_CLASS;
    RegisterClassW(&wc); // fails harmlessly when already registered
    // Created hidden; SipShowIM makes it visible. Its lower edge rests on the top of the menu
    // bar's strip.
    return CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, SIP_CLASS, L"Input Panel", WS_POPUP,
                           0, CE_SCREEN_HEIGHT - CE_MENUBAR_HEIGHT - CE_SIP_HEIGHT, CE_SCREEN_WIDTH, CE_SIP_HEIGHT,
                           nullptr, nullptr, wc.hInstance, nullptr);
}

// Menu bars draw the panel's button as pressed while the panel is up.
static BOOL CALLBACK RepaintMenuBar(HWND hwnd, LPARAM)
{
    wchar_t name[32];
    // The class name is spelled out here and has to match the one the menu bars register, or their
    // button would not be redrawn.
    if (GetClassNameW(hwnd, name, ARRAYSIZE(name)) && wcscmp(name, L"CeShell.MenuBar") == 0)
        InvalidateRect(hwnd, nullptr, FALSE);
    return TRUE;
}

// Takes exactly SIPF_ON or SIPF_OFF. Lowering a panel that was never raised succeeds, and raising
// one that is already up just brings it to the top again.
BOOL SipShowIM(DWORD dwFlag)
{
    if (dwFlag != SIPF_ON && dwFlag != SIPF_OFF) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    CeShellPrepare();
    if (dwFlag == SIPF_ON) {
        if (!SipWindow)
            SipWindow = CreateSipWindow();
        if (!SipWindow)
            return FALSE;
        SetWindowPos(SipWindow, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        SipUp = TRUE;
    } else {
        // The window is kept for the next time. Caps survives the hiding, while a pending shift is
        // dropped.
        if (SipWindow)
            ShowWindow(SipWindow, SW_HIDE);
        SipUp = FALSE;
        SipShift = FALSE;
    }
    // Comes after SipUp has changed, so the repaint finds the new state. It reaches the menu bars
    // of the calling thread only.
    EnumThreadWindows(GetCurrentThreadId(), RepaintMenuBar, 0);
    return TRUE;
}

BOOL CeShellSipIsUp(void)
{
    // The flag alone is not enough: the window must still exist and really be visible.
    return SipUp && SipWindow && IsWindowVisible(SipWindow);
}

HWND CeShellSipWindow(void)
{
    return SipWindow;
}
