// The menu bar at the bottom of the screen: a toolbar control in a bar window owned by the
// program's window, built from the menu-bar resource and the menu resource. Drop-down buttons
// open their menus when the stylus goes down; every command goes to the owner.
#include "shell_internal.h"

#include <string>
#include <vector>

#define BAR_CLASS L"CeShell.MenuBar"
#define BAR_TOOLBAR_ID 1
#define SIP_BUTTON_WIDTH 22
#define SUBCLASS_ID 0xCE5B

static const COLORREF BarFace = RGB(224, 224, 224);
static const COLORREF ImageMask = RGB(192, 192, 192); // the handheld's transparent colour

struct DropDown {
    int command;
    HMENU menu;
};

struct MenuBarRecord {
    HWND frame;              // the bar window at the bottom of the screen
    HWND bar;                // the toolbar inside it: the menu bar the program talks to
    HWND owner;
    HMENU menu;              // the menu resource, destroyed with the bar
    std::vector<DropDown> dropDowns;
    std::vector<std::wstring> tips;
    HIMAGELIST images;
    BOOL sipButton;
};

static std::vector<MenuBarRecord> MenuBars;

static MenuBarRecord *FindBar(HWND hwnd)
{
    for (MenuBarRecord &mb : MenuBars)
        if (mb.bar == hwnd || mb.frame == hwnd)
            return &mb;
    return nullptr;
}

static HMENU DropDownMenu(MenuBarRecord *mb, int command)
{
    for (const DropDown &d : mb->dropDowns)
        if (d.command == command)
            return d.menu;
    return nullptr;
}

static void SipButtonRect(HWND frame, RECT *rc)
{
    GetClientRect(frame, rc);
    rc->left = rc->right - SIP_BUTTON_WIDTH;
}

// --- Drop-down menus ------------------------------------------------------------------------------

// Opens the menu of button `index` right above it. Answers FALSE when the button has no menu.
static BOOL OpenDropDown(MenuBarRecord *mb, int index)
{
    TBBUTTON button = {};
    if (!SendMessageW(mb->bar, TB_GETBUTTON, index, (LPARAM)&button))
        return FALSE;
    HMENU menu = DropDownMenu(mb, button.idCommand);
    if (!menu)
        return FALSE;
    if (!(button.fsState & TBSTATE_ENABLED))
        return TRUE;
    RECT rc;
    SendMessageW(mb->bar, TB_GETITEMRECT, index, (LPARAM)&rc);
    MapWindowPoints(mb->bar, nullptr, (POINT *)&rc, 2);
    RECT frame; // the menu opens right above the bar, over the button
    GetWindowRect(mb->frame, &frame);
    rc.top = frame.top;
    rc.bottom = frame.bottom;
    TPMPARAMS tpm = {sizeof tpm, rc};
    SendMessageW(mb->bar, TB_PRESSBUTTON, button.idCommand, TRUE);
    UpdateWindow(mb->bar);
    HWND owner = mb->owner, bar = mb->bar;
    TrackPopupMenuEx(menu, TPM_LEFTALIGN | TPM_BOTTOMALIGN | TPM_VERTICAL | TPM_LEFTBUTTON, rc.left, rc.top, owner,
                     &tpm);
    // Whatever ran meanwhile may have destroyed this bar or made others (mb is stale now).
    if (FindBar(bar))
        SendMessageW(bar, TB_PRESSBUTTON, button.idCommand, FALSE);
    return TRUE;
}

static LRESULT SetToolTips(MenuBarRecord *mb, WPARAM count, LPARAM list)
{
    if (count > 0 && !list)
        return FALSE;
    if (count > 1024)
        count = 1024;
    mb->tips.clear();
    const LPCWSTR *strings = (const LPCWSTR *)list;
    for (WPARAM i = 0; i < count; i++)
        mb->tips.push_back(strings[i] ? strings[i] : L"");
    return TRUE;
}

// The tip of the button with that command: strings are kept per button, separators skipped.
static LPCWSTR TipOf(MenuBarRecord *mb, int command)
{
    int count = (int)SendMessageW(mb->bar, TB_BUTTONCOUNT, 0, 0);
    size_t k = 0;
    for (int i = 0; i < count; i++) {
        TBBUTTON button = {};
        SendMessageW(mb->bar, TB_GETBUTTON, i, (LPARAM)&button);
        if (button.fsStyle & BTNS_SEP)
            continue;
        if (button.idCommand == command)
            return k < mb->tips.size() ? mb->tips[k].c_str() : L"";
        k++;
    }
    return L"";
}

// Text-only buttons are as wide as their text and a little room: the toolbar would keep room for a
// picture they do not have.
static void LayOutButtons(HWND bar)
{
    HDC dc = GetDC(bar);
    HGDIOBJ old = SelectObject(dc, (HFONT)SendMessageW(bar, WM_GETFONT, 0, 0));
    int count = (int)SendMessageW(bar, TB_BUTTONCOUNT, 0, 0);
    for (int i = 0; i < count; i++) {
        TBBUTTON b = {};
        SendMessageW(bar, TB_GETBUTTON, i, (LPARAM)&b);
        if (b.iBitmap != I_IMAGENONE || (b.fsStyle & BTNS_SEP))
            continue;
        wchar_t text[64] = L"";
        TBBUTTONINFOW info = {sizeof info, TBIF_TEXT | TBIF_BYINDEX};
        info.pszText = text;
        info.cchText = ARRAYSIZE(text);
        SendMessageW(bar, TB_GETBUTTONINFOW, i, (LPARAM)&info);
        SIZE size = {};
        GetTextExtentPoint32W(dc, text, lstrlenW(text), &size);
        TBBUTTONINFOW fit = {sizeof fit, TBIF_SIZE | TBIF_STYLE | TBIF_BYINDEX};
        fit.cx = (WORD)(size.cx + 8);
        fit.fsStyle = (BYTE)(b.fsStyle & ~BTNS_AUTOSIZE);
        SendMessageW(bar, TB_SETBUTTONINFOW, i, (LPARAM)&fit);
    }
    SelectObject(dc, old);
    ReleaseDC(bar, dc);

    // The buttons sit in the middle of the bar, below its top line.
    RECT first;
    if (count > 0 && SendMessageW(bar, TB_GETITEMRECT, 0, (LPARAM)&first)) {
        int h = first.bottom - first.top;
        if (h > CE_MENUBAR_HEIGHT - 1)
            h = CE_MENUBAR_HEIGHT - 1;
        RECT now;
        GetWindowRect(bar, &now);
        SetWindowPos(bar, nullptr, 0, 1 + (CE_MENUBAR_HEIGHT - 1 - h) / 2, now.right - now.left, h,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// Every button of the bar is as wide as its picture or text: copies of the program's buttons
// get BTNS_AUTOSIZE, and separators without a width of their own a narrow one.
static LRESULT AddButtons(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    UINT count = message == TB_ADDBUTTONSW ? (UINT)wParam : 1;
    if (!lParam || count == 0 || count > 256)
        return DefSubclassProc(hwnd, message, wParam, lParam);
    std::vector<TBBUTTON> buttons((const TBBUTTON *)lParam, (const TBBUTTON *)lParam + count);
    for (TBBUTTON &b : buttons) {
        if (!(b.fsStyle & BTNS_SEP))
            b.fsStyle |= BTNS_AUTOSIZE;
        else if (b.iBitmap == 0)
            b.iBitmap = 6; // a narrow gap: the bar has 240 pixels for everything
    }
    LRESULT r = DefSubclassProc(hwnd, message, wParam, (LPARAM)buttons.data());
    LayOutButtons(hwnd);
    return r;
}

static LRESULT CALLBACK BarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    MenuBarRecord *mb = FindBar(hwnd);
    if (mb) {
        switch (message) {
        case SHCMBM_GETSUBMENU:
            return (LRESULT)DropDownMenu(mb, (int)lParam);
        case SHCMBM_SETSUBMENU: {
            for (DropDown &d : mb->dropDowns) {
                if (d.command == (int)wParam) {
                    HMENU old = d.menu;
                    d.menu = (HMENU)lParam;
                    return (LRESULT)old;
                }
            }
            mb->dropDowns.push_back(DropDown{(int)wParam, (HMENU)lParam});
            return 0;
        }
        case SHCMBM_GETMENU:
            return (LRESULT)mb->menu;
        case CE_TB_SETTOOLTIPS:
            return SetToolTips(mb, wParam, lParam);
        case TB_ADDBUTTONSW:
        case TB_INSERTBUTTONW:
            return AddButtons(hwnd, message, wParam, lParam);
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            // While the owner is disabled (a modal dialog is up) its menu bar takes no input.
            if (!IsWindowEnabled(mb->owner))
                return 0;
            POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            int index = (int)SendMessageW(hwnd, TB_HITTEST, 0, (LPARAM)&pt);
            if (index >= 0 && OpenDropDown(mb, index))
                return 0;
            if (message == WM_LBUTTONDBLCLK) // a second quick tap on a tool button is another tap
                message = WM_LBUTTONDOWN;
            break;
        }
        case WM_NCDESTROY:
            RemoveWindowSubclass(hwnd, BarProc, SUBCLASS_ID);
            break;
        }
    }
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

// --- The bar window ---------------------------------------------------------------------------------

static void DrawSipButton(HDC dc, const RECT &rc)
{
    BOOL up = CeShellSipIsUp();
    RECT face = rc;
    InflateRect(&face, -2, -3);
    if (up)
        FillRect(dc, &face, GetSysColorBrush(COLOR_BTNSHADOW));
    // A small keyboard: a frame with two rows of keys, and an arrow above it when the panel
    // can be raised.
    int x = face.left + 2, y = face.top + 6;
    RECT board = {x, y, x + 16, y + 9};
    FrameRect(dc, &board, (HBRUSH)GetStockObject(BLACK_BRUSH));
    for (int row = 0; row < 2; row++)
        for (int key = 0; key < 4; key++) {
            RECT k = {x + 2 + key * 3, y + 2 + row * 3, x + 4 + key * 3, y + 4 + row * 3};
            FillRect(dc, &k, (HBRUSH)GetStockObject(BLACK_BRUSH));
        }
    HPEN pen = (HPEN)GetStockObject(BLACK_PEN);
    HGDIOBJ old = SelectObject(dc, pen);
    int ax = x + 8, ay = face.top + 1;
    for (int i = 0; i < 3; i++) { // a little triangle: up when lowered, down when raised
        int yy = up ? ay + 2 - i : ay + i;
        MoveToEx(dc, ax - i, yy, nullptr);
        LineTo(dc, ax + i + 1, yy);
    }
    SelectObject(dc, old);
}

static void OnPaint(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT rc;
    GetClientRect(hwnd, &rc);
    HBRUSH face = CreateSolidBrush(BarFace);
    FillRect(dc, &rc, face);
    DeleteObject(face);
    RECT line = {rc.left, rc.top, rc.right, rc.top + 1};
    FillRect(dc, &line, GetSysColorBrush(COLOR_BTNSHADOW));
    MenuBarRecord *mb = FindBar(hwnd);
    if (mb && mb->sipButton) {
        RECT sip;
        SipButtonRect(hwnd, &sip);
        DrawSipButton(dc, sip);
    }
    EndPaint(hwnd, &ps);
}

static LRESULT OnNotify(HWND hwnd, int, NMHDR *nm)
{
    MenuBarRecord *mb = FindBar(hwnd);
    if (!mb)
        return 0;
    if (nm->code == TTN_GETDISPINFOW) {
        NMTTDISPINFOW *tip = (NMTTDISPINFOW *)nm;
        tip->hinst = nullptr;
        tip->lpszText = (LPWSTR)TipOf(mb, (int)nm->idFrom);
        return 0;
    }
    if (nm->code == NM_CUSTOMDRAW && nm->hwndFrom == mb->bar) {
        NMTBCUSTOMDRAW *cd = (NMTBCUSTOMDRAW *)nm;
        if (cd->nmcd.dwDrawStage == CDDS_PREPAINT)
            return CDRF_NOTIFYITEMDRAW;
        if (cd->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
            TBBUTTONINFOW info = {sizeof info, TBIF_IMAGE | TBIF_TEXT | TBIF_STATE};
            wchar_t text[64] = L"";
            info.pszText = text;
            info.cchText = ARRAYSIZE(text);
            if (SendMessageW(mb->bar, TB_GETBUTTONINFOW, cd->nmcd.dwItemSpec, (LPARAM)&info) < 0)
                return CDRF_DODEFAULT;
            if (info.iImage != I_IMAGENONE) {
                // A stylus does not hover: a button is marked only while it is pressed.
                if ((cd->nmcd.uItemState & CDIS_HOT) && !(cd->nmcd.uItemState & CDIS_SELECTED))
                    return TBCDRF_NOEDGES | TBCDRF_NOBACKGROUND;
                return CDRF_DODEFAULT;
            }
            // Text buttons (the menus) are drawn here: the toolbar would keep room for a picture
            // they do not have. An open menu's button is drawn inverted, as the handheld marks it.
            HDC dc = cd->nmcd.hdc;
            BOOL open = (info.fsState & TBSTATE_PRESSED) != 0;
            BOOL enabled = (info.fsState & TBSTATE_ENABLED) != 0;
            if (open)
                FillRect(dc, &cd->nmcd.rc, GetSysColorBrush(COLOR_HIGHLIGHT));
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, GetSysColor(open ? COLOR_HIGHLIGHTTEXT : enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
            HGDIOBJ old = SelectObject(dc, CeShellFont());
            DrawTextW(dc, text, -1, &cd->nmcd.rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
            SelectObject(dc, old);
            return CDRF_SKIPDEFAULT;
        }
    }
    return 0;
}

static void OnCommand(HWND hwnd, int id, HWND control, UINT code)
{
    MenuBarRecord *mb = FindBar(hwnd);
    if (mb && IsWindow(mb->owner))
        SendMessageW(mb->owner, WM_COMMAND, MAKEWPARAM(id, code), (LPARAM)control);
}

static void OnLButtonDown(HWND hwnd, BOOL, int x, int y, UINT)
{
    MenuBarRecord *mb = FindBar(hwnd);
    RECT sip;
    SipButtonRect(hwnd, &sip);
    if (mb && mb->sipButton && PtInRect(&sip, POINT{x, y}))
        SipShowIM(CeShellSipIsUp() ? SIPF_OFF : SIPF_ON);
}

static void OnDestroy(HWND hwnd)
{
    for (size_t i = 0; i < MenuBars.size(); i++) {
        if (MenuBars[i].frame != hwnd)
            continue;
        if (MenuBars[i].menu)
            DestroyMenu(MenuBars[i].menu);
        if (MenuBars[i].images) {
            if (IsWindow(MenuBars[i].bar))
                SendMessageW(MenuBars[i].bar, TB_SETIMAGELIST, 0, 0);
            ImageList_Destroy(MenuBars[i].images);
        }
        MenuBars.erase(MenuBars.begin() + i);
        return;
    }
}

static LRESULT CALLBACK FrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
        HANDLE_MSG(hwnd, WM_PAINT, OnPaint);
        HANDLE_MSG(hwnd, WM_NOTIFY, OnNotify);
        HANDLE_MSG(hwnd, WM_COMMAND, OnCommand);
        HANDLE_MSG(hwnd, WM_LBUTTONDOWN, OnLButtonDown);
        HANDLE_MSG(hwnd, WM_LBUTTONDBLCLK, OnLButtonDown);
        HANDLE_MSG(hwnd, WM_DESTROY, OnDestroy);
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// --- Creation ---------------------------------------------------------------------------------------

// One button of the menu-bar resource: seven WORDs.
struct ResourceButton {
    WORD image, command, state, style, string, reserved, subMenu;
};

static void AddMenuButton(MenuBarRecord *mb, HINSTANCE inst, int image, int command, BYTE state, BYTE style,
                          LPCWSTR text)
{
    TBBUTTON b = {};
    b.iBitmap = image;
    b.idCommand = command;
    b.fsState = state;
    // Drop-down buttons are plain buttons here: the bar opens their menus itself, without arrows.
    if (style & BTNS_DROPDOWN)
        style = (BYTE)((style & ~(BTNS_DROPDOWN | BTNS_WHOLEDROPDOWN)) | BTNS_AUTOSIZE);
    b.fsStyle = style;
    b.iString = text && *text ? (INT_PTR)text : -1;
    SendMessageW(mb->bar, TB_ADDBUTTONSW, 1, (LPARAM)&b);
    (void)inst;
}

// Reads the menu-bar resource; answers FALSE (last error set) when it is missing or damaged.
static BOOL BuildFromResource(MenuBarRecord *mb, HINSTANCE inst, UINT id)
{
    HRSRC res = FindResourceW(inst, MAKEINTRESOURCEW(id), (LPCWSTR)RT_RCDATA);
    HGLOBAL loaded = res ? LoadResource(inst, res) : nullptr;
    const WORD *data = loaded ? (const WORD *)LockResource(loaded) : nullptr;
    if (!data) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return FALSE;
    }
    DWORD size = SizeofResource(inst, res);
    if (size < 2 * sizeof(WORD) || data[1] > 64 ||
        size < 2 * sizeof(WORD) + data[1] * sizeof(ResourceButton)) {
        SetLastError(ERROR_INVALID_DATA);
        return FALSE;
    }
    WORD menuId = data[0], count = data[1];
    const ResourceButton *buttons = (const ResourceButton *)(data + 2);
    if (menuId) {
        mb->menu = LoadMenuW(inst, MAKEINTRESOURCEW(menuId));
        if (!mb->menu)
            return FALSE;
    }
    for (WORD i = 0; i < count; i++) {
        const ResourceButton &rb = buttons[i];
        wchar_t text[64] = L"";
        if (rb.string)
            LoadStringW(inst, rb.string, text, ARRAYSIZE(text));
        AddMenuButton(mb, inst, (short)rb.image, rb.command, (BYTE)rb.state, (BYTE)rb.style, text);
        if (mb->menu && rb.subMenu != NOMENU) {
            HMENU sub = GetSubMenu(mb->menu, rb.subMenu);
            if (sub)
                mb->dropDowns.push_back(DropDown{rb.command, sub});
        }
    }
    return TRUE;
}

// SHCMBF_HMENU: one drop-down button per item of the menu's top level.
static BOOL BuildFromMenu(MenuBarRecord *mb, HINSTANCE inst, UINT id)
{
    mb->menu = LoadMenuW(inst, MAKEINTRESOURCEW(id));
    if (!mb->menu)
        return FALSE;
    int count = GetMenuItemCount(mb->menu);
    for (int i = 0; i < count && i < 64; i++) {
        wchar_t text[64] = L"";
        MENUITEMINFOW mii = {sizeof mii, MIIM_STRING | MIIM_SUBMENU | MIIM_ID};
        mii.dwTypeData = text;
        mii.cch = ARRAYSIZE(text);
        if (!GetMenuItemInfoW(mb->menu, i, TRUE, &mii))
            continue;
        int command = mii.hSubMenu ? 0xF000 + i : (int)mii.wID; // pop-ups have no id of their own
        AddMenuButton(mb, inst, I_IMAGENONE, command, TBSTATE_ENABLED, BTNS_AUTOSIZE | BTNS_DROPDOWN, text);
        if (mii.hSubMenu)
            mb->dropDowns.push_back(DropDown{command, mii.hSubMenu});
    }
    return TRUE;
}

BOOL SHCreateMenuBar(SHMENUBARINFO *pmbi)
{
    if (!pmbi || (pmbi->cbSize != 32 && pmbi->cbSize < sizeof(SHMENUBARINFO)) || !IsWindow(pmbi->hwndParent)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    pmbi->hwndMB = nullptr;
    CeShellPrepare();

    WNDCLASSW wc = {};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = FrameProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = BAR_CLASS;
    RegisterClassW(&wc); // fails harmlessly when already registered

    DWORD flags = pmbi->dwFlags;
    HWND frame = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, BAR_CLASS, L"Menu Bar", WS_POPUP, 0,
                                 CE_SCREEN_HEIGHT - CE_MENUBAR_HEIGHT, CE_SCREEN_WIDTH, CE_MENUBAR_HEIGHT,
                                 pmbi->hwndParent, nullptr, wc.hInstance, nullptr);
    if (!frame)
        return FALSE;
    BOOL sipButton = !(flags & SHCMBF_HIDESIPBUTTON);
    int barWidth = CE_SCREEN_WIDTH - (sipButton ? SIP_BUTTON_WIDTH : 0);
    HWND bar = CreateWindowExW(0, TOOLBARCLASSNAMEW, nullptr,
                               WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_LIST | TBSTYLE_TOOLTIPS |
                                   CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER,
                               0, 1, barWidth, CE_MENUBAR_HEIGHT - 1, frame, (HMENU)BAR_TOOLBAR_ID, wc.hInstance,
                               nullptr);
    if (!bar) {
        DestroyWindow(frame);
        return FALSE;
    }
    MenuBars.push_back(MenuBarRecord{frame, bar, pmbi->hwndParent, nullptr, {}, {}, nullptr, sipButton});
    MenuBarRecord *mb = &MenuBars.back();

    SendMessageW(bar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    SendMessageW(bar, WM_SETFONT, (WPARAM)CeShellFont(), FALSE);
    SendMessageW(bar, TB_SETPADDING, 0, MAKELPARAM(4, 8));
    SendMessageW(bar, TB_SETBITMAPSIZE, 0, MAKELPARAM(16, 16));
    SendMessageW(bar, TB_SETMAXTEXTROWS, 1, 0);
    SetWindowSubclass(bar, BarProc, SUBCLASS_ID, 0);

    BOOL built = TRUE;
    if (flags & SHCMBF_EMPTYBAR)
        built = TRUE;
    else if (flags & SHCMBF_HMENU)
        built = BuildFromMenu(mb, pmbi->hInstRes, pmbi->nToolBarId);
    else
        built = BuildFromResource(mb, pmbi->hInstRes, pmbi->nToolBarId);
    if (!built) {
        DWORD error = GetLastError();
        DestroyWindow(frame);
        SetLastError(error ? error : ERROR_INVALID_DATA);
        return FALSE;
    }
    if (pmbi->nBmpId && pmbi->cBmpImages > 0 &&
        CommandBar_AddBitmap(bar, pmbi->hInstRes, pmbi->nBmpId, pmbi->cBmpImages, 16, 16) < 0) {
        DWORD error = GetLastError();
        DestroyWindow(frame);
        SetLastError(error ? error : ERROR_INVALID_DATA);
        return FALSE;
    }
    if (!(flags & SHCMBF_HIDDEN))
        SetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    pmbi->hwndMB = bar;
    return TRUE;
}

int CommandBar_AddBitmap(HWND hwndCB, HINSTANCE hInst, int idBitmap, int iNumImages, int iImageWidth,
                         int iImageHeight)
{
    MenuBarRecord *mb = FindBar(hwndCB);
    if (!mb || iNumImages <= 0 || iImageWidth <= 0 || iImageHeight <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    if (hInst == HINST_COMMCTRL) {
        TBADDBITMAP add = {hInst, (UINT_PTR)idBitmap};
        return (int)SendMessageW(mb->bar, TB_ADDBITMAP, iNumImages, (LPARAM)&add);
    }
    if (!mb->images) {
        mb->images = ImageList_Create(iImageWidth, iImageHeight, ILC_COLOR24 | ILC_MASK, iNumImages, 8);
        if (!mb->images)
            return -1;
        SendMessageW(mb->bar, TB_SETBITMAPSIZE, 0, MAKELPARAM(iImageWidth, iImageHeight));
        SendMessageW(mb->bar, TB_SETIMAGELIST, 0, (LPARAM)mb->images);
    } else {
        int cx = 0, cy = 0;
        ImageList_GetIconSize(mb->images, &cx, &cy);
        if (cx != iImageWidth || cy != iImageHeight) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return -1;
        }
    }
    HBITMAP bitmap = (HBITMAP)LoadImageW(hInst, MAKEINTRESOURCEW(idBitmap), IMAGE_BITMAP, 0, 0, 0);
    if (!bitmap)
        return -1;
    BITMAP info = {};
    GetObjectW(bitmap, sizeof info, &info);
    int first = -1;
    if (info.bmWidth >= iNumImages * iImageWidth && info.bmHeight >= iImageHeight)
        first = ImageList_AddMasked(mb->images, bitmap, ImageMask);
    else
        SetLastError(ERROR_INVALID_DATA);
    DeleteObject(bitmap);
    // The bitmap may hold more pictures than asked for; keep just those.
    if (first >= 0)
        while (ImageList_GetImageCount(mb->images) > first + iNumImages)
            ImageList_Remove(mb->images, ImageList_GetImageCount(mb->images) - 1);
    LayOutButtons(mb->bar);
    InvalidateRect(mb->bar, nullptr, TRUE);
    return first;
}
