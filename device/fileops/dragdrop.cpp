// Dragging tree items onto other items. A drop asks what to do and hands the choice to Paste or
// Paste Shortcut with the drop target selected, so it behaves as Cut or Copy on the source
// followed by a paste on the target.
//
// The drag picture is drawn over the main window: positions are kept in screen coordinates and
// turned into the main window's window coordinates for the image list's drag calls.
#include "fileops/dragdrop.h"

#include "fileops/clipboard.h"
#include "resources/launch_ids.h"
#include "resources/resource.h"
#include "shell/appstate.h"
#include "shell/contextmenu.h"
#include "shell/settings.h"
#include "tree/items.h"

DragStateRecord DragState = {false, nullptr, nullptr};

namespace {

const UINT DragScrollMs = 100;
// The picture: the item's own picture, then its caption on the window colour.
const int PictureTextGap = 2;
const int PictureTextPadding = 2;
const COLORREF PictureMaskColour = RGB(255, 0, 255);

HIMAGELIST CreateDragPicture(HTREEITEM item)
{
    wchar_t caption[TreePathChars] = L"";
    TVITEMW read = {};
    read.mask = TVIF_TEXT | TVIF_IMAGE;
    read.hItem = item;
    read.pszText = caption;
    read.cchTextMax = ARRAYSIZE(caption);
    if (!TreeView_GetItem(TreeWindow, &read))
        return nullptr;
    HIMAGELIST pictures = TreeView_GetImageList(TreeWindow, TVSIL_NORMAL);
    int iconWidth = 16, iconHeight = 16;
    if (pictures)
        ImageList_GetIconSize(pictures, &iconWidth, &iconHeight);

    HDC screen = GetDC(TreeWindow);
    HDC dc = CreateCompatibleDC(screen);
    HFONT font = GetWindowFont(TreeWindow);
    HFONT oldFont = font ? SelectFont(dc, font) : nullptr;
    int length = lstrlenW(caption);
    SIZE text = {};
    GetTextExtentPoint32W(dc, caption, length, &text);
    int width = iconWidth + PictureTextGap + text.cx + 2 * PictureTextPadding;
    int height = text.cy + 2 > iconHeight ? text.cy + 2 : iconHeight;
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HIMAGELIST list = nullptr;
    if (bitmap) {
        HBITMAP oldBitmap = SelectBitmap(dc, bitmap);
        RECT all = {0, 0, width, height};
        HBRUSH mask = CreateSolidBrush(PictureMaskColour);
        FillRect(dc, &all, mask);
        DeleteObject(mask);
        if (pictures)
            ImageList_Draw(pictures, read.iImage, dc, 0, (height - iconHeight) / 2, ILD_NORMAL);
        RECT label = {iconWidth + PictureTextGap, 0, width, height};
        FillRect(dc, &label, GetSysColorBrush(COLOR_WINDOW));
        label.left += PictureTextPadding;
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        DrawTextW(dc, caption, length, &label, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        SelectBitmap(dc, oldBitmap);
        list = ImageList_Create(width, height, ILC_COLOR24 | ILC_MASK, 1, 0);
        if (list && ImageList_AddMasked(list, bitmap, PictureMaskColour) < 0) {
            ImageList_Destroy(list);
            list = nullptr;
        }
        DeleteObject(bitmap);
    }
    if (font)
        SelectFont(dc, oldFont);
    DeleteDC(dc);
    ReleaseDC(TreeWindow, screen);
    return list;
}

POINT InMainWindow(POINT screen)
{
    RECT window = {};
    GetWindowRect(MainWindow, &window);
    return {screen.x - window.left, screen.y - window.top};
}

void ShowPicture(POINT screen)
{
    if (!DragState.DragImages)
        return;
    POINT at = InMainWindow(screen);
    ImageList_DragEnter(MainWindow, at.x, at.y);
}

void HidePicture()
{
    if (DragState.DragImages)
        ImageList_DragLeave(MainWindow);
}

void MovePicture(POINT screen)
{
    if (!DragState.DragImages)
        return;
    POINT at = InMainWindow(screen);
    ImageList_DragMove(at.x, at.y);
}

HTREEITEM ItemAt(POINT screen)
{
    TVHITTESTINFO hit = {};
    hit.pt = screen;
    ScreenToClient(TreeWindow, &hit.pt);
    return TreeView_HitTest(TreeWindow, &hit);
}

POINT MessagePosition()
{
    DWORD position = GetMessagePos();
    return {GET_X_LPARAM(position), GET_Y_LPARAM(position)};
}

// The tree is repainted with the picture hidden, so the picture never saves a stale background.
void SetDropTarget(HTREEITEM target, POINT screen)
{
    HidePicture();
    TreeView_SelectDropTarget(TreeWindow, target);
    UpdateWindow(TreeWindow);
    ShowPicture(screen);
}

// The stylus is no longer followed: picture, scroll timer and capture end.
void StopFollowing()
{
    if (DragState.DragImages) {
        ImageList_DragLeave(MainWindow);
        ImageList_EndDrag();
    }
    KillTimer(MainWindow, IDT_DRAG_SCROLL);
    DragState.Active = false; // before the capture goes: losing it now is no cancel
    if (GetCapture() == MainWindow)
        ReleaseCapture();
}

// The tree as it was before the drag, with the picture gone.
void ClearDrag()
{
    TreeView_SelectDropTarget(TreeWindow, nullptr);
    if (DragState.DragImages) {
        ImageList_Destroy(DragState.DragImages);
        DragState.DragImages = nullptr;
    }
    InvalidateRect(TreeWindow, nullptr, TRUE);
    UpdateWindow(TreeWindow);
}

// The drop menu at the stylus: its right edge there. None when the menu cannot be made.
int ChooseDropAction(POINT screen)
{
    HMENU menu = LoadMenuW(AppInstance, MAKEINTRESOURCEW(IDR_DROP_MENU));
    HMENU popup = menu ? GetSubMenu(menu, 0) : nullptr;
    int choice = 0;
    if (popup)
        choice = (int)TrackPopupMenuEx(popup, TPM_RETURNCMD | TPM_RIGHTALIGN, screen.x, screen.y, TreeWindow,
                                       nullptr);
    if (menu)
        DestroyMenu(menu);
    return choice;
}

void CarryOutDrop(HTREEITEM target, int choice)
{
    int mode, command;
    switch (choice) {
    case IDM_MOVE_HERE:
        mode = ClipboardMove;
        command = IDM_PASTE;
        break;
    case IDM_COPY_HERE:
        mode = ClipboardCopy;
        command = IDM_PASTE;
        break;
    case IDM_SHORTCUT_HERE:
        mode = ClipboardCopy;
        command = IDM_PASTE_SHORTCUT;
        break;
    default:
        return; // Cancel, or the menu was closed
    }
    FileClipboard.ClipboardMode = mode;
    TreeView_SelectItem(TreeWindow, target);
    SendMessageW(MainWindow, WM_COMMAND, MAKEWPARAM(command, 0), 0);
}

} // namespace

bool BeginTreeDrag(const NMTREEVIEWW *notification)
{
    if (DragState.Active)
        return false; // one drag at a time
    HTREEITEM item = notification->itemNew.hItem;
    // The root is not dragged: "\" can be neither moved nor copied into a folder of its own.
    if (!Settings.DragDropEnabled || !item || item == TreeView_GetRoot(TreeWindow)) {
        DragState.SourceItem = nullptr;
        return false;
    }
    DragState.SourceItem = item;
    TreeView_SelectItem(TreeWindow, item);
    FileClipboard.CutItem = item;
    GetSelectedName(FileClipboard.Name, ARRAYSIZE(FileClipboard.Name));
    GetSelectedPath(FileClipboard.Path, ARRAYSIZE(FileClipboard.Path));

    DragState.DragImages = CreateDragPicture(item);
    // The picture stands one row below the item, its own picture level with the item's.
    RECT text = {};
    TreeView_GetItemRect(TreeWindow, item, &text, TRUE);
    POINT drag = notification->ptDrag;
    int hotX = drag.x - text.left + 16, hotY = drag.y - text.bottom;

    SetTimer(MainWindow, IDT_DRAG_SCROLL, DragScrollMs, nullptr);
    SetCapture(MainWindow);
    if (DragState.DragImages && !ImageList_BeginDrag(DragState.DragImages, 0, hotX, hotY)) {
        ImageList_Destroy(DragState.DragImages);
        DragState.DragImages = nullptr; // the drag goes on without a picture
    }
    DragState.Active = true;
    ClientToScreen(TreeWindow, &drag);
    ShowPicture(drag);
    return true;
}

void DragMouseMove(int x, int y)
{
    POINT at = {x, y};
    ClientToScreen(MainWindow, &at);
    MovePicture(at);
    HTREEITEM item = ItemAt(at);
    // Over empty space the last target stays highlighted.
    if (item && item != TreeView_GetDropHilight(TreeWindow))
        SetDropTarget(item, at);
}

void DragScrollTick()
{
    if (!DragState.Active) {
        KillTimer(MainWindow, IDT_DRAG_SCROLL);
        return;
    }
    POINT at = MessagePosition();
    MovePicture(at);
    HTREEITEM item = ItemAt(at);
    RECT client;
    GetClientRect(TreeWindow, &client);
    POINT local = at;
    ScreenToClient(TreeWindow, &local);
    bool down = false, up = false;
    UINT visible = TreeView_GetVisibleCount(TreeWindow);
    if (visible > 0) {
        int row = (client.bottom - client.top) / (int)visible;
        down = local.y >= client.bottom - 2 * row;
        up = local.y <= client.top + 2 * row; // in a tree of fewer than four rows both apply
    }
    if (!down && !up && item == TreeView_GetDropHilight(TreeWindow))
        return;
    HidePicture();
    if (down)
        SendMessageW(TreeWindow, WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 1), 0);
    if (up)
        SendMessageW(TreeWindow, WM_VSCROLL, MAKEWPARAM(SB_LINEUP, 1), 0);
    TreeView_SelectDropTarget(TreeWindow, item);
    UpdateWindow(TreeWindow);
    ShowPicture(at);
}

void DropDraggedItem()
{
    StopFollowing();
    POINT at = MessagePosition();
    HTREEITEM target = ItemAt(at);
    if (target && target != FileClipboard.CutItem)
        CarryOutDrop(target, ChooseDropAction(at));
    ClearDrag();
}

void CancelTreeDrag()
{
    if (!DragState.Active)
        return;
    StopFollowing();
    ClearDrag();
}
