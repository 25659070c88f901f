// The program's own clipboard and the commands that use it: the decisions around the engine's
// work, the questions and messages, and the updates of single tree items.
#include "fileops/clipboard.h"

#include "fileops/engine.h"
#include "fileops/feedback.h"
#include "resources/fileops_ids.h"
#include "resources/resource.h"
#include "shell/appstate.h"
#include "shell/menubar.h"
#include "shell/settings.h"
#include "shell/waitcursor.h"
#include "tree/captions.h"
#include "tree/expand.h"
#include "tree/items.h"
#include "tree/refresh.h"

FileClipboardRecord FileClipboard = {L"", L"", ClipboardEmpty, nullptr};

namespace {

bool Exists(const wchar_t *path)
{
    return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
}

// folder, "\", name and an ending ("" or ".lnk"); no separator is doubled after the root "\".
bool BuildChildPath(const wchar_t *folder, const wchar_t *name, const wchar_t *ending, wchar_t *path,
                    size_t cchPath)
{
    const wchar_t *format = wcscmp(folder, L"\\") == 0 ? L"%s%s%s" : L"%s\\%s%s";
    return SUCCEEDED(StringCchPrintfW(path, cchPath, format, folder, name, ending));
}

// Fills Name and Path from the selection and enables the paste commands when there is a path.
void RememberSelection(int mode, HTREEITEM cutItem)
{
    FileClipboard.ClipboardMode = mode;
    FileClipboard.CutItem = cutItem;
    GetSelectedName(FileClipboard.Name, ARRAYSIZE(FileClipboard.Name));
    int length = GetSelectedPath(FileClipboard.Path, ARRAYSIZE(FileClipboard.Path));
    int enabled = length > 0;
    SetMenuItemEnabled(IDM_EDIT_BUTTON, IDM_PASTE, enabled);
    SetMenuItemEnabled(IDM_EDIT_BUTTON, IDM_PASTE_SHORTCUT, enabled);
    SetToolbarButtonEnabled(IDM_PASTE, enabled);
}

// The folder item that receives a pasted item: the selection's folder, the root when none.
HTREEITEM PasteTargetItem()
{
    HTREEITEM target = FindContainingFolderItem();
    return target ? target : TreeView_GetRoot(TreeWindow);
}

// The child of parent whose name on disk is `name`, ignoring case; none when it shows none.
HTREEITEM ChildItemNamed(HTREEITEM parent, const wchar_t *name)
{
    for (HTREEITEM child = TreeView_GetChild(TreeWindow, parent); child;
         child = TreeView_GetNextSibling(TreeWindow, child)) {
        wchar_t caption[TreePathChars] = L"", childName[TreePathChars] = L"";
        TVITEMW data = {};
        data.mask = TVIF_TEXT | TVIF_PARAM;
        data.hItem = child;
        data.pszText = caption;
        data.cchTextMax = ARRAYSIZE(caption);
        if (!TreeView_GetItem(TreeWindow, &data))
            continue;
        ItemNameFromCaption(caption, IsFileRecord((const wchar_t *)data.lParam), childName, ARRAYSIZE(childName));
        if (_wcsicmp(childName, name) == 0)
            return child;
    }
    return nullptr;
}

// The item that shows path now, following the open folders from the root; none when no item
// shows it. parent (optional) receives the item of the path's folder when that one is shown.
// A remembered item handle outlives its item when its folder collapses or the tree is rebuilt,
// so items are found again by their path.
HTREEITEM ItemOfPath(const wchar_t *path, HTREEITEM *parent)
{
    HTREEITEM item = TreeView_GetRoot(TreeWindow);
    if (parent)
        *parent = nullptr;
    const wchar_t *rest = path[0] == L'\\' ? path + 1 : path;
    while (item && *rest) {
        const wchar_t *end = wcschr(rest, L'\\');
        wchar_t name[TreePathChars];
        if (FAILED(StringCchCopyNW(name, ARRAYSIZE(name), rest, end ? (size_t)(end - rest) : wcslen(rest))))
            return nullptr;
        if (parent && !end)
            *parent = item;
        item = ChildItemNamed(item, name);
        rest = end ? end + 1 : L"";
    }
    return item;
}

void SetChildrenFlag(HTREEITEM item, int children)
{
    TVITEMW data = {};
    data.mask = TVIF_CHILDREN;
    data.hItem = item;
    data.cChildren = children;
    TreeView_SetItem(TreeWindow, &data);
}

// After an item left a folder: the folder's button and picture follow what it still holds.
void UpdateEmptiedFolder(HTREEITEM parent)
{
    if (!parent || parent == TreeView_GetRoot(TreeWindow))
        return;
    int entries = ItemHasEntries(parent, 0);
    TVITEMW data = {};
    data.mask = TVIF_CHILDREN | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    data.hItem = parent;
    data.cChildren = entries;
    data.iImage = data.iSelectedImage = entries ? OpenFolderPicture : ClosedFolderPicture;
    TreeView_SetItem(TreeWindow, &data);
}

// Removes an item whose entry has gone, and brings its folder up to date.
void RemoveGoneItem(HTREEITEM item)
{
    HTREEITEM parent = TreeView_GetParent(TreeWindow, item);
    TreeView_DeleteItem(TreeWindow, item); // the release point frees the records of the sub-tree
    UpdateEmptiedFolder(parent);
}

// A folder item whose entry lost only part of its contents: emptied, given the button that
// its contents call for, and filled again from the disk when it was open.
void ReloadFolderItem(HTREEITEM item)
{
    if (!item)
        return;
    bool wasOpen = (TreeView_GetItemState(TreeWindow, item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
    TreeView_Expand(TreeWindow, item, TVE_COLLAPSE | TVE_COLLAPSERESET);
    int entries = ItemHasEntries(item, 0);
    TVITEMW data = {};
    data.mask = TVIF_CHILDREN;
    data.hItem = item;
    data.cChildren = entries;
    if (!(wasOpen && entries)) { // stays closed
        data.mask |= TVIF_IMAGE | TVIF_SELECTEDIMAGE;
        data.iImage = data.iSelectedImage = ClosedFolderPicture;
    }
    TreeView_SetItem(TreeWindow, &data);
    if (wasOpen && entries)
        TreeView_Expand(TreeWindow, item, TVE_EXPAND);
}

// Shows a new entry of the target folder: an item when the folder is expanded, else an expand
// button on the collapsed folder. An entry that was there before the paste (replaced, merged)
// has its item already. Answers the inserted item.
HTREEITEM ShowNewEntry(HTREEITEM target, const wchar_t *name, const wchar_t *entryPath,
                       const wchar_t *iconFolder, int folder, bool wasThere)
{
    if (wasThere) {
        if (folder) // merged into a folder of that name: its item shows what it holds now
            ReloadFolderItem(ChildItemNamed(target, name));
        return nullptr;
    }
    DWORD size = CaptionSizesShown ? GetPathFileSize(entryPath) : 0; // as the captions are made
    TVITEMW data = {};
    data.mask = TVIF_STATE | TVIF_CHILDREN;
    data.stateMask = TVIS_EXPANDED;
    data.hItem = target;
    // At the end: the callers sort the folder afterwards, and a sorted insertion would walk
    // every child of a large folder once more.
    if (!TreeView_GetItem(TreeWindow, &data) || (data.state & TVIS_EXPANDED))
        return InsertTreeItemAt(TreeWindow, name, target, TVI_LAST, size, iconFolder, folder, 0);
    if (data.cChildren == 0) {
        data.mask = TVIF_CHILDREN;
        data.cChildren = 1;
        TreeView_SetItem(TreeWindow, &data);
    }
    return nullptr;
}

void PasteCopy(const wchar_t *newPath, const wchar_t *iconFolder)
{
    bool inside = IsPathInTree(newPath, FileClipboard.Path);
    if (inside && IsPathInTree(FileClipboard.Path, newPath))
        return; // onto itself: the engine leaves it as it is, and so does the tree
    int sourceFolder = IsFolderPath(FileClipboard.Path) ? 1 : 0;
    if (sourceFolder && (inside || IsPathInTree(FileClipboard.Path, newPath))) {
        ShowWarning(IDS_COPY_INTO_ITSELF);
        return;
    }
    bool wasThere = Exists(newPath);
    HCURSOR previous = SetCursor(WaitCursor());
    CopyItem(FileClipboard.Path, newPath);
    SetCursor(previous);
    // A copy that did not happen (the root, a missing source, a full store) adds nothing.
    if (!Exists(newPath)) {
        ShowWarning(IDS_CANNOT_COPY);
        return;
    }
    int folder = IsFolderPath(newPath) ? 1 : 0;
    if (LastCopyFailures)
        ShowWarning(folder && sourceFolder ? IDS_CANNOT_COPY_ALL : IDS_CANNOT_COPY);
    if (folder != sourceFolder)
        return; // a file and a folder of one name: neither took the other's place
    if (LastCopyError == ERROR_FILE_EXISTS && !folder)
        return; // replaced: the tree holds an item of that name already
    HTREEITEM target = PasteTargetItem();
    HTREEITEM item = ShowNewEntry(target, FileClipboard.Name, newPath, iconFolder, folder, wasThere);
    MarkParentExpandable(TreeWindow, item);
    SortChildren(TreeWindow, target);
}

void PasteMove(const wchar_t *newPath, const wchar_t *iconFolder)
{
    HTREEITEM target = PasteTargetItem();
    if (IsPathInTree(FileClipboard.Path, newPath) && IsPathInTree(newPath, FileClipboard.Path))
        return; // pasted where it is already
    bool folder = IsFolderPath(FileClipboard.Path) != 0;
    if (folder && (IsPathInTree(newPath, FileClipboard.Path) || IsPathInTree(FileClipboard.Path, newPath))) {
        ShowWarning(IDS_MOVE_INTO_ITSELF);
        return;
    }
    bool wasThere = Exists(newPath);
    HCURSOR previous = SetCursor(WaitCursor());
    BOOL moved = MoveItem(FileClipboard.Path, newPath);
    SetCursor(previous);
    if (!moved) {
        if (!folder || !IsFolderPath(newPath)) { // nothing moved (a file may hold the name)
            ShowWarning(IDS_CANNOT_MOVE);
            return;
        }
        // Part of the folder was moved: both places show what they now hold.
        ShowWarning(IDS_CANNOT_MOVE_ALL);
        ShowNewEntry(target, FileClipboard.Name, newPath, iconFolder, 1, wasThere);
        // The source is found by its path: the item remembered at the Cut may have left the tree
        // since (a refresh, a collapse), which clears the remembered handle.
        ReloadFolderItem(ItemOfPath(FileClipboard.Path, nullptr));
        SortChildren(TreeWindow, target);
        return;
    }
    ShowNewEntry(target, FileClipboard.Name, newPath, iconFolder, IsFolderPath(newPath) ? 1 : 0, wasThere);
    // The source's item is found by its path, as for a partial move above.
    FileClipboard.CutItem = nullptr;
    HTREEITEM sourceFolder = nullptr;
    if (HTREEITEM source = ItemOfPath(FileClipboard.Path, &sourceFolder))
        RemoveGoneItem(source);
    else if (sourceFolder && sourceFolder != TreeView_GetRoot(TreeWindow) &&
             !(TreeView_GetItemState(TreeWindow, sourceFolder, TVIS_EXPANDED) & TVIS_EXPANDED))
        SetChildrenFlag(sourceFolder, ItemHasEntries(sourceFolder, 0)); // collapsed: its button follows
    SortChildren(TreeWindow, target);
}

} // namespace

void CutCommand()
{
    HTREEITEM selection = TreeView_GetSelection(TreeWindow);
    RememberSelection(ClipboardMove, selection == TreeView_GetRoot(TreeWindow) ? nullptr : selection);
}

void CopyCommand()
{
    RememberSelection(ClipboardCopy, nullptr);
}

void PasteCommand()
{
    wchar_t folder[TreePathChars] = L"";
    if (GetSelectionFolder(TreeWindow, folder, ARRAYSIZE(folder)) == 0)
        return;
    if (folder[0] != L'\\') {
        wchar_t rooted[TreePathChars];
        if (FAILED(StringCchPrintfW(rooted, ARRAYSIZE(rooted), L"\\%s", folder)))
            return;
        StringCchCopyW(folder, ARRAYSIZE(folder), rooted);
    }
    int mode = FileClipboard.ClipboardMode;
    if (mode != ClipboardCopy && mode != ClipboardMove)
        return;
    wchar_t newPath[TreePathChars], iconFolder[TreePathChars];
    if (!BuildChildPath(folder, FileClipboard.Name, L"", newPath, ARRAYSIZE(newPath))) {
        ShowWarning(mode == ClipboardCopy ? IDS_CANNOT_COPY : IDS_CANNOT_MOVE);
        return;
    }
    StringCchCopyW(iconFolder, ARRAYSIZE(iconFolder), folder);
    EnsureTrailingBackslash(iconFolder, ARRAYSIZE(iconFolder));
    if (mode == ClipboardCopy)
        PasteCopy(newPath, iconFolder);
    else
        PasteMove(newPath, iconFolder);
}

void PasteShortcutCommand()
{
    if (!FileClipboard.Path[0])
        return; // nothing remembered: there is nothing to point at
    HTREEITEM target = PasteTargetItem();
    TVITEMW data = {};
    data.mask = TVIF_STATE;
    data.stateMask = TVIS_EXPANDED;
    data.hItem = target;
    bool collapsed = TreeView_GetItem(TreeWindow, &data) && !(data.state & TVIS_EXPANDED);
    if (collapsed && target != TreeView_GetRoot(TreeWindow)) {
        data.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
        data.iImage = data.iSelectedImage = ClosedFolderPicture;
        TreeView_SetItem(TreeWindow, &data);
    }
    wchar_t folder[TreePathChars] = L"";
    if (GetSelectionFolder(TreeWindow, folder, ARRAYSIZE(folder)) == 0)
        return;
    wchar_t shortcut[TreePathChars], targetText[TreePathChars + 2];
    bool built = BuildChildPath(folder, FileClipboard.Name, L".lnk", shortcut, ARRAYSIZE(shortcut)) &&
                 SUCCEEDED(StringCchPrintfW(targetText, ARRAYSIZE(targetText), L"\"%s\"", FileClipboard.Path));
    bool wasThere = built && Exists(shortcut);
    if (!built || !SHCreateShortcut(shortcut, targetText)) {
        ShowWarning(IDS_CANNOT_CREATE_SHORTCUT);
        return;
    }
    if (collapsed) {
        wchar_t targetPath[TreePathChars];
        if (GetItemPath(TreeWindow, target, targetPath, ARRAYSIZE(targetPath)) > 0) {
            data.mask = TVIF_CHILDREN;
            data.cChildren = FolderHasEntries(targetPath, 0);
            TreeView_SetItem(TreeWindow, &data);
        }
        return;
    }
    wchar_t name[TreePathChars], iconFolder[TreePathChars];
    StringCchPrintfW(name, ARRAYSIZE(name), L"%s.lnk", FileClipboard.Name);
    StringCchCopyW(iconFolder, ARRAYSIZE(iconFolder), folder);
    EnsureTrailingBackslash(iconFolder, ARRAYSIZE(iconFolder));
    HTREEITEM item = ShowNewEntry(target, name, shortcut, iconFolder, 0, wasThere);
    MarkParentExpandable(TreeWindow, item);
    SortChildren(TreeWindow, target);
}

void DeleteCommand()
{
    wchar_t path[TreePathChars];
    HTREEITEM item = TreeView_GetSelection(TreeWindow);
    if (GetSelectedPath(path, ARRAYSIZE(path)) == 0 || !item || item == TreeView_GetRoot(TreeWindow))
        return; // the root is never deleted
    wchar_t name[TreePathChars];
    GetSelectedName(name, ARRAYSIZE(name));
    if (!ConfirmDelete(name))
        return;

    bool folder = IsFolderItem(item);
    HCURSOR previous = SetCursor(WaitCursor());
    DeletePath(path, folder);
    SetCursor(previous);
    // What resisted (ROM, a file in use) is still there: its item stays and says so.
    if (Exists(path)) {
        ShowWarning(folder ? IDS_CANNOT_DELETE_ALL : IDS_CANNOT_DELETE);
        if (folder)
            ReloadFolderItem(item);
        return;
    }
    RemoveGoneItem(item);
    if (HTREEITEM folderItem = FindContainingFolderItem())
        SortChildren(TreeWindow, folderItem);
}
