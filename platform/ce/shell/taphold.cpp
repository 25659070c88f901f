// Tap and hold: the stylus held still on a tree view (or a right click) makes the tree send its
// parent WM_NOTIFY GN_CONTEXTMENU while the stylus is still down; a tap stays a tap.
//
// Tree views of every thread that uses the shell are watched: a thread CBT hook subclasses each
// one as it is created. On a press the tree waits for the gesture before the control sees the
// press; a tap or a drag is then handed to the control unchanged.
//
// The subclass replaces the window procedure and keeps the previous one in a table of its own:
// the subclass helpers of the common controls keep theirs in a window property, and under Wine
// every message then pays a round trip to the server (about 90 microseconds, which a folder of
// thousands of files turns into seconds).
#include "shell_internal.h"

#include <utility>
#include <vector>

// The trees being watched and the procedure each had before; a handful at most.
static SRWLOCK WatchedLock = SRWLOCK_INIT;
static std::vector<std::pair<HWND, WNDPROC>> Watched;

static WNDPROC PreviousProc(HWND hwnd)
{
    WNDPROC proc = nullptr;
    AcquireSRWLockShared(&WatchedLock);
    for (auto &w : Watched)
        if (w.first == hwnd)
            proc = w.second;
    ReleaseSRWLockShared(&WatchedLock);
    return proc;
}

enum GestureResult { GestureHeld, GestureReleased, GestureCancelled };

// Waits, with the capture on hwnd, while the button stays down within the drag distance of pt
// (client coordinates). The mouse message that ended the wait is put back into the queue, so the
// window gets it as if nothing had waited.
static GestureResult WaitForHold(HWND hwnd, POINT pt, DWORD delay)
{
    SetCapture(hwnd);
    DWORD start = GetTickCount();
    int dx = GetSystemMetrics(SM_CXDRAG), dy = GetSystemMetrics(SM_CYDRAG);
    for (;;) {
        if (!IsWindow(hwnd) || GetCapture() != hwnd)
            return GestureCancelled;
        DWORD elapsed = GetTickCount() - start;
        if (elapsed >= delay) {
            ReleaseCapture();
            return GestureHeld;
        }
        MSG msg;
        if (PeekMessageW(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
            if (msg.hwnd != hwnd) {
                DispatchMessageW(&msg);
                continue;
            }
            if (msg.message == WM_MOUSEMOVE) {
                // Only a move with the button down is the stylus moving; the system also sends
                // moves of its own when windows come and go under the cursor.
                int x = GET_X_LPARAM(msg.lParam), y = GET_Y_LPARAM(msg.lParam);
                if (!(msg.wParam & MK_LBUTTON) || (abs(x - pt.x) <= dx && abs(y - pt.y) <= dy))
                    continue;
            }
            ReleaseCapture();
            PostMessageW(hwnd, msg.message, msg.wParam, msg.lParam);
            return GestureReleased;
        }
        if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                PostQuitMessage((int)msg.wParam);
                ReleaseCapture();
                return GestureCancelled;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
            continue;
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, delay - elapsed, QS_ALLINPUT);
    }
}

static void NotifyContextMenu(HWND hwnd, POINT client, DWORD_PTR item)
{
    NMRGINFO nm = {};
    nm.hdr.hwndFrom = hwnd;
    nm.hdr.idFrom = (UINT_PTR)GetDlgCtrlID(hwnd);
    nm.hdr.code = GN_CONTEXTMENU;
    nm.ptAction = client;
    ClientToScreen(hwnd, &nm.ptAction);
    nm.dwItemSpec = item;
    HWND parent = GetParent(hwnd);
    if (parent)
        SendMessageW(parent, WM_NOTIFY, nm.hdr.idFrom, (LPARAM)&nm);
}

DWORD SHRecognizeGesture(SHRGINFO *shrg)
{
    if (!shrg || shrg->cbSize < sizeof(SHRGINFO) || !IsWindow(shrg->hwndClient)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    DWORD delay = (shrg->dwFlags & SHRG_LONGDELAY) ? 2 * CE_HOLD_DELAY_MS : CE_HOLD_DELAY_MS;
    if (WaitForHold(shrg->hwndClient, shrg->ptDown, delay) != GestureHeld)
        return 0;
    if ((shrg->dwFlags & SHRG_NOTIFYPARENT) && !(shrg->dwFlags & SHRG_RETURNCMD))
        NotifyContextMenu(shrg->hwndClient, shrg->ptDown, 0);
    return GN_CONTEXTMENU;
}

// The item under a point of the tree; the handheld selects it before it asks for its menu.
static HTREEITEM SelectItemAt(HWND tree, POINT pt)
{
    TVHITTESTINFO hit = {};
    hit.pt = pt;
    HTREEITEM item = TreeView_HitTest(tree, &hit);
    if (item && (hit.flags & (TVHT_ONITEM | TVHT_ONITEMINDENT | TVHT_ONITEMRIGHT | TVHT_ONITEMBUTTON))) {
        TreeView_SelectItem(tree, item);
        return item;
    }
    return nullptr;
}

static LRESULT CALLBACK TreeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WNDPROC previous = PreviousProc(hwnd);
    if (!previous)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_LBUTTONDOWN: {
        POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        GestureResult r = WaitForHold(hwnd, pt, CE_HOLD_DELAY_MS);
        if (r == GestureReleased)
            break; // a tap or a drag: the control handles the press and what followed it
        if (r == GestureHeld) {
            SetFocus(hwnd);
            HTREEITEM item = SelectItemAt(hwnd, pt);
            NotifyContextMenu(hwnd, pt, (DWORD_PTR)item);
        }
        return 0; // the rest of a held press belongs to the gesture
    }
    case WM_RBUTTONDOWN: {
        POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        SetFocus(hwnd);
        HTREEITEM item = SelectItemAt(hwnd, pt);
        NotifyContextMenu(hwnd, pt, (DWORD_PTR)item);
        return 0;
    }
    case WM_NCDESTROY: {
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, (LONG_PTR)previous);
        AcquireSRWLockExclusive(&WatchedLock);
        for (size_t i = 0; i < Watched.size(); ++i)
            if (Watched[i].first == hwnd) {
                Watched.erase(Watched.begin() + i);
                break;
            }
        ReleaseSRWLockExclusive(&WatchedLock);
        break;
    }
    }
    return CallWindowProcW(previous, hwnd, message, wParam, lParam);
}

static BOOL IsTree(HWND hwnd)
{
    wchar_t name[32];
    return GetClassNameW(hwnd, name, ARRAYSIZE(name)) && _wcsicmp(name, WC_TREEVIEWW) == 0;
}

static void WatchTree(HWND hwnd)
{
    if (PreviousProc(hwnd))
        return;
    // Entered before the procedure is swapped, so the first message through TreeProc finds it.
    WNDPROC current = (WNDPROC)GetWindowLongPtrW(hwnd, GWLP_WNDPROC);
    AcquireSRWLockExclusive(&WatchedLock);
    Watched.emplace_back(hwnd, current);
    ReleaseSRWLockExclusive(&WatchedLock);
    SetWindowLongPtrW(hwnd, GWLP_WNDPROC, (LONG_PTR)TreeProc);
}

static BOOL CALLBACK WatchChild(HWND hwnd, LPARAM)
{
    if (IsTree(hwnd))
        WatchTree(hwnd);
    return TRUE;
}

static BOOL CALLBACK WatchTopLevel(HWND hwnd, LPARAM)
{
    if (IsTree(hwnd))
        WatchTree(hwnd);
    EnumChildWindows(hwnd, WatchChild, 0);
    return TRUE;
}

static thread_local HHOOK CbtHook;

static LRESULT CALLBACK ShellCbt(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND && IsTree((HWND)wParam))
        WatchTree((HWND)wParam);
    else if (code == HCBT_ACTIVATE)
        CeNavBarRefresh();
    return CallNextHookEx(CbtHook, code, wParam, lParam);
}

void CeTapHoldWatchThread(void)
{
    if (CbtHook)
        return;
    CbtHook = SetWindowsHookExW(WH_CBT, ShellCbt, nullptr, GetCurrentThreadId());
    EnumThreadWindows(GetCurrentThreadId(), WatchTopLevel, 0);
}
