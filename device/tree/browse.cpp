// The Browse For Folder dialog (118). Its tree is filled by the main tree's machinery (item
// insertion, folder filling, order, discard on collapse), always on its own control and with
// FoldersOnly on around each fill, so the main tree is never touched.
#include "tree/browse.h"

#include "fileops/feedback.h"
#include "resources/find_ids.h"
#include "shell/appstate.h"
#include "tree/captions.h"
#include "tree/expand.h"
#include "tree/items.h"

wchar_t BrowseFolderPath[260];

namespace {

// The dialog's own image list, from WM_INITDIALOG to WM_DESTROY.
HIMAGELIST g_images;

void Debug(const wchar_t *text)
{
    wchar_t line[TreePathChars + 8];
    StringCchPrintfW(line, ARRAYSIZE(line), L"%s\r\n", text);
    OutputDebugStringW(line);
}

// Both pictures of the item, when they can be read.
void SetPictures(HWND tree, HTREEITEM item, int picture)
{
    TVITEMW data = {};
    data.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    data.hItem = item;
    if (!TreeView_GetItem(tree, &data))
        return;
    data.iImage = data.iSelectedImage = picture;
    TreeView_SetItem(tree, &data);
}

BOOL OnInitDialog(HWND dialog, HWND, LPARAM)
{
    SHINITDLGINFO info = {};
    info.dwMask = SHIDIM_FLAGS;
    info.hDlg = dialog;
    info.dwFlags = SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN;
    SHInitDialog(&info);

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

void OnExpanding(NMTREEVIEWW *notification)
{
    HCURSOR previous = SetCursor(WaitCursor());
    HWND tree = notification->hdr.hwndFrom;
    HTREEITEM item = notification->itemNew.hItem;
    bool root = item == TreeView_GetRoot(tree);
    if (notification->action == TVE_COLLAPSE) {
        Debug(L"Item collapsing.");
        Debug(L"");
        SetPictures(tree, item, root ? DevicePicture : ClosedFolderPicture);
    } else if (PopulateOnExpand) {
        Debug(L"Item expanding.");
        Debug(L"");
        SetPictures(tree, item, root ? DevicePicture : OpenFolderPicture);
        wchar_t pattern[TreePathChars] = L"";
        BuildFolderPattern(tree, item, pattern, ARRAYSIZE(pattern));
        Debug(pattern);
        FoldersOnly = true;
        int inserted = pattern[0] ? PopulateFolder(tree, pattern, item) : 0;
        FoldersOnly = false;
        if (!inserted) {
            // Files only, hidden sub-folders or nothing at all: no button.
            TVITEMW data = {};
            data.mask = TVIF_CHILDREN;
            data.hItem = item;
            data.cChildren = 0;
            TreeView_SetItem(tree, &data);
        }
        SortChildren(tree, item);
    }
    SetCursor(previous);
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
