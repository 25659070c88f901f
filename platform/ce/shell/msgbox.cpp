// MessageBox as the handheld shows it: never wider than its screen. The desktop's box grows with
// its text and would run off both edges of 240 pixels; here the text is wrapped to the screen's
// width and the box laid out again, centred on the screen, its buttons in a row below the text.
#include "shell_internal.h"

#include <strsafe.h>

#include <algorithm>
#include <vector>

namespace {

const int MessageTextId = 0xFFFF; // the box's text control
const int Margin = 6;             // around the text and the icon, and between the buttons

thread_local HHOOK t_boxHook;
thread_local bool t_boxLaidOut;

bool IsBoxButton(HWND child)
{
    wchar_t name[16] = L"";
    return GetClassNameW(child, name, ARRAYSIZE(name)) && _wcsicmp(name, L"Button") == 0;
}

// The box's children: its text, its icon (a static other than the text), its buttons.
void FindParts(HWND box, HWND *text, HWND *icon, std::vector<HWND> *buttons)
{
    *text = GetDlgItem(box, MessageTextId);
    *icon = nullptr;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        // The box itself is not shown yet: a child's own style says whether it will be.
        if (child == *text || !(GetWindowLongPtrW(child, GWL_STYLE) & WS_VISIBLE))
            continue;
        if (IsBoxButton(child))
            buttons->push_back(child);
        else
            *icon = child;
    }
}

RECT ClientRectOf(HWND window, HWND parent)
{
    RECT r;
    GetWindowRect(window, &r);
    MapWindowPoints(nullptr, parent, (POINT *)&r, 2);
    return r;
}

// Centres the box on the device's screen, laid out again at the screen's width when it is wider.
void FitToScreen(HWND box)
{
    RECT outer;
    GetWindowRect(box, &outer);
    if (outer.right - outer.left <= CE_SCREEN_WIDTH) {
        // It fits: only centred on the device's screen, wherever the desktop put it.
        int width = outer.right - outer.left, height = outer.bottom - outer.top;
        SetWindowPos(box, nullptr, (CE_SCREEN_WIDTH - width) / 2, std::max(0, (CE_SCREEN_HEIGHT - height) / 2), 0,
                     0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    HWND text, icon;
    std::vector<HWND> buttons;
    FindParts(box, &text, &icon, &buttons);
    if (!text)
        return;
    RECT client;
    GetClientRect(box, &client);
    int frameWidth = (outer.right - outer.left) - client.right;
    int frameHeight = (outer.bottom - outer.top) - client.bottom;

    int left = Margin;
    int iconHeight = 0;
    if (icon) {
        RECT r = ClientRectOf(icon, box);
        SetWindowPos(icon, nullptr, Margin, Margin, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        left = Margin + (r.right - r.left) + Margin;
        iconHeight = r.bottom - r.top;
    }
    int clientWidth = CE_SCREEN_WIDTH - frameWidth;
    int textWidth = std::max(40, clientWidth - left - Margin);

    // The text's height once wrapped at that width, in the box's own font.
    int length = GetWindowTextLengthW(text);
    std::vector<wchar_t> message(length + 1);
    GetWindowTextW(text, message.data(), length + 1);
    HDC dc = GetDC(text);
    HGDIOBJ old = SelectObject(dc, (HFONT)SendMessageW(text, WM_GETFONT, 0, 0));
    RECT measure = {0, 0, textWidth, 0};
    DrawTextW(dc, message.data(), -1, &measure, DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(text, dc);
    int textHeight = measure.bottom - measure.top;
    SetWindowPos(text, nullptr, left, Margin, textWidth, textHeight, SWP_NOZORDER | SWP_NOACTIVATE);

    // The buttons in a row below the text and icon, centred; narrower when the row is too wide.
    int top = Margin + std::max(textHeight, iconHeight) + Margin;
    int rowWidth = 0, buttonHeight = 0;
    for (HWND button : buttons) {
        RECT r = ClientRectOf(button, box);
        rowWidth += (r.right - r.left) + (rowWidth ? Margin : 0);
        buttonHeight = std::max(buttonHeight, (int)(r.bottom - r.top));
    }
    int available = clientWidth - 2 * Margin;
    int shrink = rowWidth > available && !buttons.empty() ? (rowWidth - available + (int)buttons.size() - 1) / (int)buttons.size() : 0;
    int x = std::max(Margin, (clientWidth - std::min(rowWidth, available)) / 2);
    for (HWND button : buttons) {
        RECT r = ClientRectOf(button, box);
        int width = (r.right - r.left) - shrink;
        SetWindowPos(button, nullptr, x, top, width, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
        x += width + Margin;
    }
    int height = top + buttonHeight + Margin + frameHeight;
    int y = std::max(0, (CE_SCREEN_HEIGHT - height) / 2);
    SetWindowPos(box, nullptr, 0, y, CE_SCREEN_WIDTH, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// After the box's own WM_INITDIALOG, which lays it out for the desktop.
LRESULT CALLBACK WatchBox(int code, WPARAM wParam, LPARAM lParam)
{
    const CWPRETSTRUCT *call = (const CWPRETSTRUCT *)lParam;
    if (code == HC_ACTION && call->message == WM_INITDIALOG && !t_boxLaidOut) {
        wchar_t name[16] = L"";
        if (GetClassNameW(call->hwnd, name, ARRAYSIZE(name)) && wcscmp(name, L"#32770") == 0 &&
            GetDlgItem(call->hwnd, MessageTextId)) {
            t_boxLaidOut = true; // only this call's own box
            FitToScreen(call->hwnd);
        }
    }
    return CallNextHookEx(t_boxHook, code, wParam, lParam);
}

} // namespace

int CeMessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type)
{
    HHOOK outer = t_boxHook;
    bool outerLaidOut = t_boxLaidOut;
    t_boxLaidOut = false;
    t_boxHook = SetWindowsHookExW(WH_CALLWNDPROCRET, WatchBox, nullptr, GetCurrentThreadId());
    int answer = ::MessageBoxW(owner, text, caption, type);
    if (t_boxHook)
        UnhookWindowsHookEx(t_boxHook);
    t_boxHook = outer;
    t_boxLaidOut = outerLaidOut;
    return answer;
}
