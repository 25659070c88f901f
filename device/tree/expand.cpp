// Filling folder items on expansion, emptying them on collapse, the order of children, and the
// walk that opens the tree along a folder path.
#include "tree/expand.h"

#include "fileops/clipboard.h"
#include "fileops/dragdrop.h"
#include "shell/appstate.h"
#include "shell/settings.h"
#include "shell/waitcursor.h"
#include "tree/captions.h"
#include "tree/items.h"

bool PopulateOnExpand = true;

namespace {

// The folder whose children wait to be removed after the control's collapse (or none).
HTREEITEM CollapsedFolder;
// The main tree is kept from drawing while the control lays out an expansion or a collapse.
bool DrawingHeld;

// One debug line: the text and "\r\n" in one call (each call is costly on some systems).
void Debug(const wchar_t *text, const wchar_t *prefix = L"")
{
    wchar_t line[TreePathChars + 40];
    StringCchPrintfW(line, ARRAYSIZE(line), L"%s%s\r\n", prefix, text);
    OutputDebugStringW(line);
}

} // namespace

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

namespace {

bool IsExpanded(HTREEITEM item)
{
    return (TreeView_GetItemState(TreeWindow, item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
}

bool ReadCaption(HTREEITEM item, wchar_t *caption, int *isFile = nullptr, int *picture = nullptr)
{
    TVITEMW data = {};
    data.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE;
    data.hItem = item;
    data.pszText = caption;
    data.cchTextMax = TreePathChars;
    caption[0] = L'\0';
    if (!TreeView_GetItem(TreeWindow, &data))
        return false;
    if (isFile)
        *isFile = IsFileRecord((const wchar_t *)data.lParam);
    if (picture)
        *picture = data.iImage;
    return true;
}

// The name an item stands for on disk; the root reads as "\".
void ItemName(HTREEITEM item, const wchar_t *caption, int isFile, wchar_t *name)
{
    if (item == TreeView_GetRoot(TreeWindow))
        StringCchCopyW(name, TreePathChars, L"\\");
    else
        ItemNameFromCaption(caption, isFile, name, TreePathChars);
}

void MakeSureExpanded(HTREEITEM item)
{
    if (IsExpanded(item))
        return;
    if (!TreeView_Expand(TreeWindow, item, TVE_EXPAND)) {
        wchar_t caption[TreePathChars];
        ReadCaption(item, caption);
        ExpandTreeItem(item, caption);
    }
}

void SelectAndShow(HTREEITEM item)
{
    TreeView_Select(TreeWindow, item, TVGN_CARET);
    TreeView_Select(TreeWindow, item, TVGN_FIRSTVISIBLE);
}

int CALLBACK CompareRecords(LPARAM a, LPARAM b, LPARAM)
{
    return CompareItemRecords((const wchar_t *)a, (const wchar_t *)b);
}

bool HasSystemExtension(const wchar_t *name)
{
    const wchar_t *dot = wcsrchr(name, L'.');
    if (!dot)
        return false;
    static const wchar_t *const extensions[] = {L"CPL", L"DLL", L"DRV", L"HTP"};
    for (const wchar_t *extension : extensions) {
        if (_wcsicmp(dot + 1, extension) == 0)
            return true;
    }
    return false;
}

// The control lays an expansion or a collapse out in steps, and redraws its scroll bars at
// several of them; with a visual style each of those draws costs milliseconds, whatever the
// folder's size. The window's own redraw switch (the control's answer to WM_SETREDRAW leaves its
// frame drawing) holds all drawing until the control is done: an expansion reports that, a
// collapse does not, and the posted release reaches the tree after either. It is drawn once then.
void HoldDrawing(HWND tree)
{
    if (DrawingHeld || tree != TreeWindow || !IsWindowVisible(tree))
        return;
    DefWindowProcW(tree, WM_SETREDRAW, FALSE, 0);
    DrawingHeld = true;
    if (!PostMessageW(GetParent(tree), WM_RELEASE_TREE_DRAWING, 0, 0))
        ReleaseTreeDrawing();
}

// Fills an expanding folder item from one enumeration of its folder.
void FillFolderItem(HWND tree, HTREEITEM item)
{
    wchar_t pattern[TreePathChars];
    if (!BuildFolderPattern(tree, item, pattern, ARRAYSIZE(pattern)))
        return;
    Debug(pattern);
    // Children left over from a collapse the control did not report would be doubled.
    if (HTREEITEM stale = TreeView_GetChild(tree, item))
        DiscardItems(tree, stale);
    PopulateFolder(tree, pattern, item);
    SortChildren(tree, item);
}

} // namespace

LRESULT TreeItemExpanding(NMTREEVIEWW *notification)
{
    HCURSOR previous = SetCursor(WaitCursor());
    HWND tree = notification->hdr.hwndFrom;
    HTREEITEM item = notification->itemNew.hItem;
    bool root = item == TreeView_GetRoot(tree);
    // From the first change on: a new picture already has the control redraw its scroll bars.
    HoldDrawing(tree);
    if (notification->action == TVE_COLLAPSE) {
        // The control lays the collapse out after its report; the posted release follows that.
        Debug(L"Item collapsing.");
        Debug(L"");
        SetPictures(tree, item, root ? DevicePicture : ClosedFolderPicture);
    } else if (PopulateOnExpand) {
        Debug(L"Item expanding.");
        Debug(L"");
        SetPictures(tree, item, root ? DevicePicture : OpenFolderPicture);
        FillFolderItem(tree, item);
    }
    // An expansion is reported once laid out, but only when there are children to show.
    if (notification->action != TVE_COLLAPSE && !TreeView_GetChild(tree, item))
        ReleaseTreeDrawing();
    SetCursor(previous);
    return 0;
}

void ReleaseTreeDrawing()
{
    if (!DrawingHeld)
        return;
    DrawingHeld = false;
    if (!TreeWindow)
        return;
    DefWindowProcW(TreeWindow, WM_SETREDRAW, TRUE, 0);
    RedrawWindow(TreeWindow, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
}

LRESULT TreeItemCollapsed(NMTREEVIEWW *notification)
{
    if (notification->action != TVE_COLLAPSE) {
        if (notification->hdr.hwndFrom == TreeWindow)
            ReleaseTreeDrawing(); // the expansion is laid out
        return 0;
    }
    Debug(L"Item collapsed.");
    Debug(L"");
    HWND tree = notification->hdr.hwndFrom;
    HTREEITEM item = notification->itemNew.hItem;
    if (tree != TreeWindow) {
        // A tree of a dialog: its few folders go at once.
        if (HTREEITEM child = TreeView_GetChild(tree, item)) {
            DiscardItems(tree, child);
            // The control drops the button of an item that lost its last child; the folder still
            // has entries and fills again on the next expansion.
            TVITEMW data = {};
            data.mask = TVIF_CHILDREN;
            data.hItem = item;
            data.cChildren = 1;
            TreeView_SetItem(tree, &data);
        }
        return 0;
    }
    if (!TreeView_GetChild(tree, item))
        return 0;
    // Deleting the children now, one at a time, would redo the view's layout for each of them:
    // the control has not yet hidden them. They go right after the control has finished the
    // collapse, before the tree paints.
    DiscardCollapsedChildren();
    CollapsedFolder = item;
    if (!PostMessageW(GetParent(tree), WM_DISCARD_COLLAPSED, 0, 0))
        DiscardCollapsedChildren();
    return 0;
}

void DiscardCollapsedChildren()
{
    HTREEITEM item = CollapsedFolder;
    CollapsedFolder = nullptr;
    // Gone meanwhile, or opened again (and filled anew, the expanding handler saw to that).
    if (!item || IsExpanded(item))
        return;
    HTREEITEM child = TreeView_GetChild(TreeWindow, item);
    if (!child)
        return;
    if (Settings.TrueIcon)
        FreeDescendantPictures(item);
    // The control removes the hidden children in one pass, keeping the folder's button (its
    // collapse has already moved a selection among them to the folder); TVN_DELETEITEMW releases
    // each record. Children it left would be discarded by the next expansion.
    TreeView_Expand(TreeWindow, item, TVE_COLLAPSE | TVE_COLLAPSERESET);
}

void TreeItemDeleted(NMTREEVIEWW *notification)
{
    if (notification->itemOld.hItem == CollapsedFolder)
        CollapsedFolder = nullptr;
    ForgetItemPicture(notification->itemOld.hItem);
    ReleaseItemRecord((wchar_t *)notification->itemOld.lParam);
    // No command may act on a handle the tree has let go of.
    HTREEITEM item = notification->itemOld.hItem;
    if (notification->hdr.hwndFrom != TreeWindow || !item)
        return;
    if (FileClipboard.CutItem == item)
        FileClipboard.CutItem = nullptr;
    if (DragState.SourceItem == item)
        DragState.SourceItem = nullptr;
}

int PopulateFolder(HWND tree, const wchar_t *pattern, HTREEITEM parent)
{
    // Sorted insertion costs a walk of the siblings per item; the caller sorts once instead.
    return PopulateFolderAt(tree, pattern, parent, TVI_LAST);
}

int PopulateFolderAt(HWND tree, const wchar_t *pattern, HTREEITEM parent, HTREEITEM position)
{
    wchar_t folder[TreePathChars];
    size_t length = wcslen(pattern);
    if (length < 3 || FAILED(StringCchCopyNW(folder, ARRAYSIZE(folder), pattern, length - 3)))
        return 0;
    Debug(pattern);

    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW(pattern, &entry);
    if (search == INVALID_HANDLE_VALUE) {
        if (GetLastError() == ERROR_NO_MORE_FILES) {
            TVITEMW data = {};
            data.mask = TVIF_CHILDREN;
            data.hItem = parent;
            data.cChildren = 0;
            if (!TreeView_SetItem(tree, &data))
                Debug(L"ERROR: setting item for no children.");
            Debug(L"");
        } else {
            Debug(L"FindFirstFile returned invalid handle.");
            Debug(L"");
        }
        return 0;
    }
    int inserted = 0;
    do {
        if (wcscmp(entry.cFileName, L".") == 0 || wcscmp(entry.cFileName, L"..") == 0)
            continue;
        int inRom = (entry.dwFileAttributes & (FILE_ATTRIBUTE_ROMMODULE | FILE_ATTRIBUTE_INROM)) != 0;
        if (Settings.HideRomFiles == 1 && inRom)
            continue;
        if (Settings.ShowAllFiles == 0 && HasSystemExtension(entry.cFileName))
            continue;
        int folderEntry = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (FoldersOnly && !folderEntry)
            continue;
        // An entry whose path is deeper than the tree handles is left out; its siblings stay.
        if (wcslen(folder) + wcslen(entry.cFileName) >= (size_t)TreePathChars) {
            Debug(entry.cFileName, L"Path too long: ");
            continue;
        }
        if (!InsertTreeItemAt(tree, entry.cFileName, parent, position, entry.nFileSizeLow, folder,
                              folderEntry, inRom))
            break;
        inserted = 1;
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    return inserted;
}

int CompareItemRecords(const wchar_t *a, const wchar_t *b)
{
    int lengthA = (int)wcslen(a), lengthB = (int)wcslen(b);
    bool fileA = lengthA > 0 && a[lengthA - 1] == L'0';
    bool fileB = lengthB > 0 && b[lengthB - 1] == L'0';
    if (fileA != fileB)
        return fileA ? 1 : -1;
    // lstrcmpW's comparison, on the captions without their kind digit.
    int order = CompareStringW(GetThreadLocale(), 0, a, lengthA > 0 ? lengthA - 1 : 0, b,
                               lengthB > 0 ? lengthB - 1 : 0);
    return order - CSTR_EQUAL;
}

void SortChildren(HWND tree, HTREEITEM item)
{
    TVSORTCB sort = {};
    sort.hParent = item;
    sort.lpfnCompare = CompareRecords;
    TreeView_SortChildrenCB(tree, &sort, FALSE);
}

void DiscardItems(HWND tree, HTREEITEM first)
{
    bool recycle = Settings.TrueIcon && UsesMainImageList(tree);
    HTREEITEM item = first;
    while (item) {
        HTREEITEM next = TreeView_GetNextSibling(tree, item);
        if (HTREEITEM child = TreeView_GetChild(tree, item))
            DiscardItems(tree, child);
        if (recycle)
            FreeItemPicture(item);
        TreeView_DeleteItem(tree, item); // TVN_DELETEITEMW releases the record
        item = next;
    }
}

void ExpandTreeItem(HTREEITEM item, const wchar_t *text)
{
    PopulateOnExpand = false;
    Debug(text, L"ExpandTreeItem: ");
    SetPictures(TreeWindow, item, item == TreeView_GetRoot(TreeWindow) ? DevicePicture
                                                                        : OpenFolderPicture);
    if (HTREEITEM stale = TreeView_GetChild(TreeWindow, item))
        DiscardItems(TreeWindow, stale);
    wchar_t pattern[TreePathChars];
    if (BuildFolderPattern(TreeWindow, item, pattern, ARRAYSIZE(pattern)))
        PopulateFolder(TreeWindow, pattern, item);
    SortChildren(TreeWindow, item);
    // The expand request below may be reported as a first expansion; the folder is full already,
    // so the switch stays off until the control has answered it.
    TreeView_Expand(TreeWindow, item, TVE_COLLAPSE);
    TreeView_Expand(TreeWindow, item, TVE_EXPAND);
    PopulateOnExpand = true;
    SelectAndShow(item);
}

// Selects the child of parent whose name (caption without its size text) is fileName.
static void SelectChildNamed(HTREEITEM parent, const wchar_t *fileName)
{
    for (HTREEITEM child = TreeView_GetChild(TreeWindow, parent); child;
         child = TreeView_GetNextSibling(TreeWindow, child)) {
        wchar_t caption[TreePathChars], name[TreePathChars];
        int isFile = 0;
        if (!ReadCaption(child, caption, &isFile))
            continue;
        ItemName(child, caption, isFile, name);
        Debug(name, L"GetItemText File: ");
        Debug(fileName, L"File Name:");
        if (_wcsicmp(name, fileName) == 0) {
            SelectAndShow(child);
            return;
        }
    }
}

void LocateInTree(HTREEITEM start, const wchar_t *location, const wchar_t *fileName,
                  int atFolderEnd, int selectFolder)
{
    Debug(location);
    Debug(fileName);
    if (!start)
        return;

    if (!atFolderEnd && !location[0]) {
        SelectChildNamed(TreeView_GetRoot(TreeWindow), fileName);
        return;
    }

    if (!atFolderEnd) {
        MakeSureExpanded(start);
        if (!TreeView_GetChild(TreeWindow, start))
            return;
        // Split "\A\B" into the component "A" and the rest "\B"; the last component is its own
        // rest.
        const wchar_t *text = wcschr(location, L'\\') ? location + 1 : location;
        const wchar_t *end = wcschr(text, L'\\');
        wchar_t component[TreePathChars], rest[TreePathChars];
        if (FAILED(StringCchCopyNW(component, ARRAYSIZE(component), text,
                                   end ? (size_t)(end - text) : wcslen(text))))
            return;
        StringCchCopyW(rest, ARRAYSIZE(rest), end ? end : component);
        bool last = _wcsicmp(component, rest) == 0;
        for (HTREEITEM child = TreeView_GetChild(TreeWindow, start); child;
             child = TreeView_GetNextSibling(TreeWindow, child)) {
            wchar_t caption[TreePathChars];
            if (!ReadCaption(child, caption))
                continue;
            Debug(caption, L"GetItemText: ");
            Debug(component, L"Location:");
            if (_wcsicmp(caption, component) != 0)
                continue;
            if (last && selectFolder) {
                MakeSureExpanded(child);
                SelectAndShow(child);
                return;
            }
            LocateInTree(child, rest, fileName, last ? 1 : 0, selectFolder);
            return;
        }
        return;
    }

    wchar_t caption[TreePathChars];
    int picture = -1;
    if (ReadCaption(start, caption, nullptr, &picture) &&
        (picture == OpenFolderPicture || picture == ClosedFolderPicture || picture == DevicePicture))
        MakeSureExpanded(start);
    if (!TreeView_GetChild(TreeWindow, start) || selectFolder)
        return;
    SelectChildNamed(start, fileName);
}
