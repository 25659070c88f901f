// A test window with the shell stand-ins around it: the menu bar with its drop-down buttons and
// tool buttons, the navigation bar with "ok", and, with the argument "open", the input panel up
// and the File menu dropped down (for a screenshot).
#include "ce.h"
#include "shell_test_res.h"

// Runs a small window with a menu bar, a tree and an "ok" button until it is closed. Creating the
// window adds the bar from WM_CREATE; the tree and the button follow once the window exists. With
// "open" on the command line two timers run in turn: the first raises the input panel and starts
// the second, which presses the bar's first button. Bar stays null when the menu bar could not be
// made, and the second timer step is then skipped.
static HWND Bar;
static HWND Tree;

static void AddTree(HWND hwnd)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    Tree = CreateWindowExW(0, WC_TREEVIEWW, L"", WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES |
                           TVS_LINESATROOT | TVS_SHOWSELALWAYS, 0, 1, rc.right, rc.bottom - 1, hwnd, (HMENU)9001,
                           nullptr, nullptr);
    TVINSERTSTRUCTW tis = {};
    tis.hInsertAfter = TVI_LAST;
    tis.item.mask = TVIF_TEXT;
    tis.item.pszText = (LPWSTR)L"My Device";
    // hParent is still null from the zeroed struct, which puts this item at the top level; the
    // loop below reuses the struct with the root as parent.
    HTREEITEM root = TreeView_InsertItem(Tree, &tis);
    const wchar_t *names[] = {L"My Documents", L"Program Files", L"Storage Card", L"Temp", L"Windows"};
    for (const wchar_t *name : names) {
        tis.hParent = root;
        tis.item.pszText = (LPWSTR)name;
        TreeView_InsertItem(Tree, &tis);
    }
    // Expanding comes after the children are in, because an item without children does not expand.
    TreeView_Expand(Tree, root, TVE_EXPAND);
}

static void AddMenuBar(HWND hwnd)
{
    SHMENUBARINFO mbi = {};
    mbi.cbSize = 32;
    mbi.hwndParent = hwnd;
    mbi.nToolBarId = IDM_BAR;
    mbi.hInstRes = GetModuleHandleW(nullptr);
    if (!SHCreateMenuBar(&mbi))
        return;
    Bar = mbi.hwndMB;
    CommandBar_AddBitmap(Bar, mbi.hInstRes, IDB_TOOLS, 4, 16, 16);
    // The first number of each button is an index into the four pictures added above, so the
    // bitmap has to go in first. Delete has state 0 and so starts disabled.
    TBBUTTON buttons[] = {
        {0, IDC_CUT, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, 0},
        {1, IDC_COPY, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, 0},
        {0, 0, TBSTATE_ENABLED, BTNS_SEP, {}, 0, 0},
        {2, IDC_DELETE, 0, BTNS_BUTTON, {}, 0, 0},
        {3, IDC_FIND, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, 0},
    };
    SendMessageW(Bar, TB_ADDBUTTONS, ARRAYSIZE(buttons), (LPARAM)buttons);
    LPCWSTR tips[] = {L"", L"", L"", L"Cut", L"Copy", L"Delete", L"Find"};
    SendMessageW(Bar, TB_SETTOOLTIPS, ARRAYSIZE(tips), (LPARAM)tips);
}

static LRESULT CALLBACK DemoProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        AddMenuBar(hwnd);
        return 0;
    case WM_TIMER:
        // A window timer repeats until it is killed; wParam is its ID, so each step runs once.
        KillTimer(hwnd, wParam);
        if (wParam == 1) {
            SipShowIM(SIPF_ON);
            SetTimer(hwnd, 2, 300, nullptr);
        } else if (wParam == 2 && Bar) {
            RECT rc;
            SendMessageW(Bar, TB_GETITEMRECT, 0, (LPARAM)&rc);
            // Posted, so this handler returns before the press is dealt with. The point is 4
            // pixels inside the button, in the bar's client coordinates.
            PostMessageW(Bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(rc.left + 4, rc.top + 4));
        }
        return 0;
    case WM_NOTIFY: {
        NMRGINFO *nm = (NMRGINFO *)lParam;
        if (nm->hdr.code != GN_CONTEXTMENU)
            break;
        // Tap and hold on the tree: a context menu at the stylus.
        HMENU menu = CreatePopupMenu();
        AppendMenuW(menu, MF_STRING, IDC_CUT, L"Cut");
        AppendMenuW(menu, MF_STRING, IDC_COPY, L"Copy");
        AppendMenuW(menu, MF_STRING, IDC_DELETE, L"Delete");
        // ptAction is in screen coordinates, as this call expects. It returns only when the menu
        // has closed, so the menu can be destroyed right after; the choice arrives as WM_COMMAND.
        TrackPopupMenuEx(menu, TPM_LEFTALIGN, nm->ptAction.x, nm->ptAction.y, hwnd, nullptr);
        DestroyMenu(menu);
        return 0;
    }
    case WM_COMMAND:
        // The "ok" button and Exit close the window; other commands are swallowed.
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDC_EXIT)
            DestroyWindow(hwnd);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int)
{
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_TREEVIEW_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&icc);
    WNDCLASSW wc = {};
    wc.lpfnWndProc = DemoProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    wc.lpszClassName = L"ShellDemo";
    RegisterClassW(&wc);
    RECT work;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // The top is at 26 and the height is shortened by the same 26, so the window does not reach
    // past the bottom of a work area that starts at 0.
    HWND hwnd = CreateWindowExW(0, L"ShellDemo", L"Shell Demo", WS_VISIBLE, 0, 26, work.right - work.left,
                                work.bottom - work.top - 26, nullptr, nullptr, instance, nullptr);
    if (!hwnd)
        return 1;
    AddTree(hwnd);
    SHDoneButton(hwnd, SHDB_SHOW);
    if (commandLine && wcsstr(commandLine, L"open"))
        SetTimer(hwnd, 1, 500, nullptr);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return (int)msg.wParam;
}
