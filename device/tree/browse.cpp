// The Browse For Folder dialog (118). Its tree is filled by the main tree's machinery (item
// insertion, folder filling, order, discard on collapse), always on its own control and with
// FoldersOnly on around each fill, so the main tree is never touched.
#include "tree/browse.h"

#include "resources/find_ids.h"
#include "shell/appstate.h"
#include "shell/dialogs.h"
#include "tree/captions.h"
#include "tree/expand.h"
#include "tree/items.h"

wchar_t BrowseFolderPath[260];

namespace {

// The dialog's own image list, from WM_INITDIALOG to WM_DESTROY.
HIMAGELIST g_images;

BOOL OnInitDialog(HWND dialog, HWND, LPARAM)
{
    InitFullScreenDialog(dialog);

    HWND tree = GetDlgItem(dialog, IDC_BROWSE_TREE);
    if (!CreateTreeImageList(tree, &g_images)) {
        g_images = nullptr;
        DestroyWindow(tree);
        return FALSE;
    }
    HTREEITEM root = InsertTreeItem(tree, L"My Device", nullptr, 0, L"", 1, 1);
    if (root)
        SetPictures(tree, root, DevicePicture);
    FoldersOnly = true;
    TreeView_Expand(tree, root, TVE_EXPAND);
    FoldersOnly = false;
    return FALSE;
}

// The main tree's expanding handler, with files left out of the fill; a folder that got no
// sub-folder loses its button.
void OnExpanding(NMTREEVIEWW *notification)
{
    FoldersOnly = true;
    TreeItemExpanding(notification);
    FoldersOnly = false;
    HWND tree = notification->hdr.hwndFrom;
    HTREEITEM item = notification->itemNew.hItem;
    if (notification->action != TVE_COLLAPSE && PopulateOnExpand && !TreeView_GetChild(tree, item)) {
        TVITEMW data = {};
        data.mask = TVIF_CHILDREN;
        data.hItem = item;
        data.cChildren = 0;
        TreeView_SetItem(tree, &data);
    }
}

LRESULT OnNotify(HWND, int id, NMHDR *header)
{
    if (id != IDC_BROWSE_TREE)
        return 0;
    switch (header->code) {
    case TVN_ITEMEXPANDINGW:
        OnExpanding((NMTREEVIEWW *)header);
        break;
    case TVN_ITEMEXPANDEDW:
        TreeItemCollapsed((NMTREEVIEWW *)header); // discards within this tree
        break;
    case TVN_DELETEITEMW:
        TreeItemDeleted((NMTREEVIEWW *)header);
        break;
    }
    return 0;
}

void OnCommand(HWND dialog, int id, HWND, UINT)
{
    switch (id) {
    case IDOK:
        GetSelectionFolder(GetDlgItem(dialog, IDC_BROWSE_TREE), BrowseFolderPath,
                           ARRAYSIZE(BrowseFolderPath));
        EnsureTrailingBackslash(BrowseFolderPath, ARRAYSIZE(BrowseFolderPath));
        EndDialog(dialog, IDOK);
        break;
    case IDCANCEL:
        EndDialog(dialog, IDCANCEL);
        break;
    }
}

void OnDestroy(HWND)
{
    if (g_images)
        ImageList_Destroy(g_images);
    g_images = nullptr;
}

} // namespace

INT_PTR CALLBACK BrowseFolderDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        HANDLE_WM_INITDIALOG(dialog, wParam, lParam, OnInitDialog);
        break;
    case WM_NOTIFY:
        HANDLE_WM_NOTIFY(dialog, wParam, lParam, OnNotify);
        break;
    case WM_COMMAND:
        HANDLE_WM_COMMAND(dialog, wParam, lParam, OnCommand);
        break;
    case WM_DESTROY:
        HANDLE_WM_DESTROY(dialog, wParam, lParam, OnDestroy);
        break;
    }
    return 0;
}
