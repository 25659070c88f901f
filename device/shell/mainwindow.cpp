// The main window procedure: one handler per message, each handing its work to the subsystem
// that owns it.
#include "shell/mainwindow.h"

#include "find/finddialog.h"
#include "fileops/clipboard.h"
#include "fileops/dragdrop.h"
#include "fileops/launch.h"
#include "fileops/namedialog.h"
#include "properties/properties.h"
#include "resources/dialog_ids.h"
#include "resources/resource.h"
#include "shell/about.h"
#include "shell/appstate.h"
#include "shell/contextmenu.h"
#include "shell/dialogs.h"
#include "shell/menubar.h"
#include "shell/settings.h"
#include "tree/captions.h"
#include "tree/expand.h"
#include "tree/refresh.h"

namespace {

void ExitCommand()
{
    DestroyWindow(MainWindow);
}

void NewFolderCommand()
{
    NewFolderMode = true;
    RunResourceDialog(MainWindow, IDD_NAME, NameDialogProc);
}

void RenameCommand()
{
    NewFolderMode = false;
    RunResourceDialog(MainWindow, IDD_NAME, NameDialogProc);
}

void FindCommand()
{
    RunResourceDialog(MainWindow, IDD_FIND, FindDialogProc);
}

void RunCommand()
{
    RunResourceDialog(MainWindow, IDD_RUN, RunDialogProc);
}

void PropertiesCommand()
{
    PropertiesFromFind = false; // the dialog shows the tree's selected item
    RunResourceDialog(MainWindow, IDD_PROPERTIES, PropertiesDialogProc);
}

struct CommandRoute {
    int command;
    MainCommand handler;
};

// Every menu item, tool button, context-menu entry and drop-menu choice of the main window.
const CommandRoute Commands[] = {
    {IDM_EXIT, ExitCommand},
    {IDM_ABOUT, ShowAboutBox},
    {IDM_NEW_FOLDER, NewFolderCommand},
    {IDM_RENAME, RenameCommand},
    {IDM_DELETE, DeleteCommand},
    {IDM_FIND, FindCommand},
    {IDM_RUN, RunCommand},
    {IDM_PROPERTIES, PropertiesCommand},
    {IDM_CUT, CutCommand},
    {IDM_COPY, CopyCommand},
    {IDM_PASTE, PasteCommand},
    {IDM_PASTE_SHORTCUT, PasteShortcutCommand},
    {IDM_REFRESH, RefreshTree},
    {IDM_SHOW_FILE_SIZE, ToggleShowFileSize},
    {IDM_TRUE_ICON, ToggleTrueIcon},
    {IDM_SEND, SendSelectedItem},
    {IDM_RECEIVE, ReceiveItems},
    {IDM_DRAG_DROP, ToggleDragDrop},
    {IDM_FOLDER_OPTIONS, ShowFolderOptions},
};

BOOL OnCreate(HWND window, LPCREATESTRUCTW)
{
    LoadSettings();
    MenuBar = CreateMainMenuBar(window);
    return TRUE;
}

void OnDestroy(HWND)
{
    if (TreeImageList) {
        ImageList_Destroy(TreeImageList);
        TreeImageList = nullptr;
    }
    PostQuitMessage(0);
}

// A tap on the tree. With drag and drop on, the tapped item (or nothing, on empty space) becomes
// the selection, so that a drag always starts from it.
LRESULT OnTreeClick(HWND window, NMHDR *header)
{
    CancelContextMenu();
    DWORD position = GetMessagePos();
    TVHITTESTINFO hit = {};
    hit.pt.x = GET_X_LPARAM(position);
    hit.pt.y = GET_Y_LPARAM(position);
    ScreenToClient(TreeWindow, &hit.pt);
    HTREEITEM item = TreeView_HitTest(TreeWindow, &hit);
    if (Settings.DragDropEnabled)
        TreeView_SelectItem(TreeWindow, item);
    return FORWARD_WM_NOTIFY(window, header->idFrom, header, DefWindowProcW);
}

LRESULT OnNotify(HWND window, int id, NMHDR *header)
{
    // Recognised by code alone: in practice the tree is the only sender.
    switch (header->code) {
    case NM_CLICK:
        return OnTreeClick(window, header);
    case NM_DBLCLK:
        if (OpenSelectedItem())
            return 0;
        break;
    case TVN_ITEMEXPANDINGW:
        TreeItemExpanding((NMTREEVIEWW *)header);
        return 0;
    case TVN_ITEMEXPANDEDW:
        TreeItemCollapsed((NMTREEVIEWW *)header);
        return 0;
    case TVN_BEGINDRAGW:
        // A drag that starts ends a pending tap and hold; with dragging off none starts.
        if (Settings.DragDropEnabled)
            CancelContextMenu();
        if (!BeginTreeDrag((NMTREEVIEWW *)header))
            return 0;
        break;
    case TVN_DELETEITEMW:
        TreeItemDeleted((NMTREEVIEWW *)header);
        return 0;
    case TVN_GETDISPINFOW:
        return TreePictureWanted((NMTVDISPINFOW *)header);
    case GN_CONTEXTMENU:
        BeginContextMenuDelay();
        break;
    }
    return FORWARD_WM_NOTIFY(window, id, header, DefWindowProcW);
}

void OnCommand(HWND window, int id, HWND control, UINT codeNotify)
{
    MainCommand handler = MainCommandHandler(id);
    if (handler) {
        handler();
        return;
    }
    // Command 1 (Ctrl+Q) and the menu bar's own button commands have no handler.
    FORWARD_WM_COMMAND(window, id, control, codeNotify, DefWindowProcW);
}

void OnTimer(HWND, UINT id)
{
    switch (id) {
    case IDT_DRAG_SCROLL:
        DragScrollTick();
        break;
    case IDT_CONTEXT_MENU:
        ContextMenuTimer();
        break;
    case IDT_FILE_ICONS:
        FillShownFileIcons();
        break;
    }
}

void OnMouseMove(HWND, int x, int y, UINT)
{
    if (DragState.Active)
        DragMouseMove(x, y);
}

void OnLButtonUp(HWND, int, int, UINT)
{
    CancelContextMenuOnRelease();
    if (DragState.Active)
        DropDraggedItem();
}

// WM_GOTO_FOLDER: wParam the folder path, lParam the tree's root item. Any process can post the
// message to the window, so only the program's own buffer and the main tree's root are taken;
// anything else is ignored.
void OnGoToFolder(WPARAM wParam, LPARAM lParam)
{
    HTREEITEM root = TreeWindow ? TreeView_GetRoot(TreeWindow) : nullptr;
    if ((const wchar_t *)wParam != GoToFolderPath || !root || (HTREEITEM)lParam != root)
        return;
    LocateInTree(root, GoToFolderPath, L"", 0, 1);
}

} // namespace

MainCommand MainCommandHandler(int command)
{
    for (const CommandRoute &route : Commands)
        if (route.command == command)
            return route.handler;
    return nullptr;
}

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
        HANDLE_MSG(window, WM_CREATE, OnCreate);
        HANDLE_MSG(window, WM_DESTROY, OnDestroy);
        HANDLE_MSG(window, WM_NOTIFY, OnNotify);
        HANDLE_MSG(window, WM_COMMAND, OnCommand);
        HANDLE_MSG(window, WM_TIMER, OnTimer);
        HANDLE_MSG(window, WM_MOUSEMOVE, OnMouseMove);
        HANDLE_MSG(window, WM_LBUTTONUP, OnLButtonUp);
    case WM_CAPTURECHANGED:
        CancelTreeDrag();
        return 0;
    case WM_GOTO_FOLDER:
        OnGoToFolder(wParam, lParam);
        return 0;
    case WM_FILL_FILE_ICONS:
        FillShownFileIcons();
        return 0;
    case WM_DISCARD_COLLAPSED:
        DiscardCollapsedChildren();
        return 0;
    case WM_RELEASE_TREE_DRAWING:
        ReleaseTreeDrawing();
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
