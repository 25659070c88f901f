// Rebuilding the main tree while keeping the user's view, and the folder item a command acts on.
#include "tree/refresh.h"

#include <string>
#include <vector>

#include "shell/appstate.h"
#include "shell/settings.h"
#include "shell/waitcursor.h"
#include "tree/captions.h"
#include "tree/expand.h"
#include "tree/items.h"

namespace {

const size_t MaxReopenedFolders = 50;

// Captions of the open folders of one top-level folder, at most MaxReopenedFolders.
typedef std::vector<std::wstring> ExpandedNames;

bool ReadItem(HTREEITEM item, UINT mask, TVITEMW &tv, wchar_t *text)
{
    tv = {};
    tv.mask = mask;
    tv.hItem = item;
    if (text) {
        text[0] = L'\0';
        tv.pszText = text;
        tv.cchTextMax = 260;
    }
    return TreeView_GetItem(TreeWindow, &tv) != FALSE;
}

bool IsPictureFolder(int picture)
{
    return picture == 0 || picture == 1;
}

void OutputLine(const wchar_t *text)
{
    wchar_t line[270];
    StringCchPrintfW(line, ARRAYSIZE(line), L"%s\r\n", text);
    OutputDebugStringW(line);
}

// Pre-order: a folder before its children. Names beyond the table's room are dropped.
void CollectExpanded(HTREEITEM item, ExpandedNames &table)
{
    for (; item; item = TreeView_GetNextSibling(TreeWindow, item)) {
        TVITEMW tv;
        wchar_t caption[260];
        if (!ReadItem(item, TVIF_TEXT | TVIF_IMAGE | TVIF_STATE, tv, caption))
            continue;
        if (!IsPictureFolder(tv.iImage) || !(tv.state & TVIS_EXPANDED))
            continue; // only open folders have child items
        if (table.size() < MaxReopenedFolders)
            table.push_back(caption);
        CollectExpanded(TreeView_GetChild(TreeWindow, item), table);
    }
}

// Removes the item and its sub-tree without recycling icon pictures: the list was just trimmed.
// The records go with the items (TVN_DELETEITEMW).
void RemoveWithSubtree(HTREEITEM item)
{
    TreeView_DeleteItem(TreeWindow, item);
}

// The entries that filling a folder leaves out: ROM entries while HideRomFiles is on, the
// system extensions while ShowAllFiles is off.
bool IsRomEntry(const WIN32_FIND_DATAW &entry)
{
    return (entry.dwFileAttributes & (FILE_ATTRIBUTE_ROMMODULE | FILE_ATTRIBUTE_INROM)) != 0;
}

bool HasSystemExtension(const wchar_t *name)
{
    const wchar_t *dot = wcsrchr(name, L'.');
    if (!dot)
        return false;
    for (const wchar_t *extension : {L"CPL", L"DLL", L"DRV", L"HTP"})
        if (!_wcsicmp(dot + 1, extension))
            return true;
    return false;
}

bool IsFilteredEntry(const WIN32_FIND_DATAW &entry)
{
    if (Settings.HideRomFiles == 1 && IsRomEntry(entry))
        return true;
    return Settings.ShowAllFiles == 0 && HasSystemExtension(entry.cFileName);
}

bool IsCollected(const ExpandedNames &table, const wchar_t *caption)
{
    for (const std::wstring &name : table)
        if (!_wcsicmp(name.c_str(), caption))
            return true;
    return false;
}

// Opens again, in pre-order, each folder whose caption was open before. Answers false when the
// tree refused an expansion: the reopening of this top-level folder ends there.
bool Reopen(HTREEITEM item, const ExpandedNames &table, wchar_t *lastCaption)
{
    TVITEMW tv;
    wchar_t caption[260];
    if (!ReadItem(item, TVIF_TEXT | TVIF_IMAGE, tv, caption)) {
        MessageBoxW(MainWindow, lastCaption, L"GetItem error", MB_OK);
    } else {
        StringCchCopyW(lastCaption, 260, caption);
        if (IsPictureFolder(tv.iImage) && IsCollected(table, caption)) {
            if (!TreeView_Expand(TreeWindow, item, TVE_EXPAND))
                return false;
        }
    }
    for (HTREEITEM child = TreeView_GetChild(TreeWindow, item); child;
         child = TreeView_GetNextSibling(TreeWindow, child)) {
        if (!Reopen(child, table, lastCaption))
            return false;
    }
    return true;
}

void RebuildTopLevelFolder(HTREEITEM root, HTREEITEM item)
{
    TVITEMW tv;
    wchar_t caption[260];
    if (!ReadItem(item, TVIF_TEXT, tv, caption))
        return;
    OutputLine(caption);

    ExpandedNames table;
    TVITEMW self;
    if (ReadItem(item, TVIF_STATE, self, nullptr) && (self.state & TVIS_EXPANDED)) {
        table.push_back(caption);
        CollectExpanded(TreeView_GetChild(TreeWindow, item), table);
    }

    RemoveWithSubtree(item);
    HTREEITEM rebuilt = InsertTreeItem(TreeWindow, caption, root, 0, L"\\", 1, 0);
    if (rebuilt) {
        wchar_t lastCaption[260] = L"";
        Reopen(rebuilt, table, lastCaption);
    }
}

void RemoveRootFiles(HTREEITEM root)
{
    for (HTREEITEM child = TreeView_GetChild(TreeWindow, root); child;) {
        HTREEITEM next = TreeView_GetNextSibling(TreeWindow, child);
        TVITEMW tv;
        if (!ReadItem(child, TVIF_IMAGE, tv, nullptr) || !IsPictureFolder(tv.iImage))
            RemoveWithSubtree(child);
        child = next;
    }
}

void ReadRootFiles(HTREEITEM root)
{
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW(L"\\*.*", &entry);
    if (search == INVALID_HANDLE_VALUE) {
        if (GetLastError() != ERROR_NO_MORE_FILES) {
            OutputDebugStringW(L"FindFirstFile returned invalid handle.\r\n\r\n");
        }
        return;
    }
    do {
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        if (IsFilteredEntry(entry))
            continue;
        int inRom = IsRomEntry(entry) ? 1 : 0;
        if (!InsertTreeItemAt(TreeWindow, entry.cFileName, root, TVI_LAST, entry.nFileSizeLow, L"\\", 0, inRom))
            break;
    } while (FindNextFileW(search, &entry));
    FindClose(search);
}

// The item among first and its following siblings whose name on disk is `name`.
HTREEITEM FindChildByName(HTREEITEM first, const wchar_t *name)
{
    for (HTREEITEM child = first; child; child = TreeView_GetNextSibling(TreeWindow, child)) {
        TVITEMW tv;
        wchar_t caption[260];
        if (!ReadItem(child, TVIF_TEXT | TVIF_PARAM, tv, caption))
            continue;
        wchar_t childName[260];
        ItemNameFromCaption(caption, IsFileRecord((const wchar_t *)tv.lParam), childName, ARRAYSIZE(childName));
        if (!_wcsicmp(childName, name))
            return child;
    }
    return nullptr;
}

// Selects the deepest item that still exists along the path; nothing when not even its first
// component does.
void Reselect(HTREEITEM root, const wchar_t *path)
{
    if (!wcscmp(path, L"\\")) {
        TreeView_SelectItem(TreeWindow, root);
        return;
    }
    HTREEITEM deepest = nullptr;
    HTREEITEM level = TreeView_GetChild(TreeWindow, root);
    const wchar_t *rest = path[0] == L'\\' ? path + 1 : path;
    while (*rest) {
        const wchar_t *end = wcschr(rest, L'\\');
        size_t length = end ? (size_t)(end - rest) : wcslen(rest);
        wchar_t component[260];
        StringCchCopyNW(component, ARRAYSIZE(component), rest, length);
        HTREEITEM found = FindChildByName(level, component);
        if (!found)
            break;
        deepest = found;
        level = TreeView_GetChild(TreeWindow, found);
        if (!end)
            break;
        rest = end + 1;
    }
    TreeView_SelectItem(TreeWindow, deepest);
}

int VerticalPosition()
{
    SCROLLINFO info = {};
    info.cbSize = sizeof(info);
    info.fMask = SIF_POS;
    if (!GetScrollInfo(TreeWindow, SB_VERT, &info))
        return 0;
    return info.nPos;
}

} // namespace

HTREEITEM FindContainingFolderItem()
{
    HTREEITEM selection = TreeView_GetSelection(TreeWindow);
    if (!selection)
        return nullptr;
    HTREEITEM root = TreeView_GetRoot(TreeWindow);
    TVITEMW tv;
    bool read = ReadItem(selection, TVIF_IMAGE | TVIF_STATE, tv, nullptr);

    HTREEITEM result = root;
    for (HTREEITEM item = selection; item && item != root; item = TreeView_GetParent(TreeWindow, item)) {
        if (IsFolderItem(item)) {
            result = item;
            break;
        }
    }
    if (read && selection != root && IsPictureFolder(tv.iImage) && !(tv.state & TVIS_EXPANDED)) {
        TVITEMW closed = {};
        closed.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
        closed.hItem = selection;
        closed.iImage = 1;
        closed.iSelectedImage = 1;
        TreeView_SetItem(TreeWindow, &closed);
    }
    return result;
}

void RefreshTree()
{
    int savedPosition = VerticalPosition();
    wchar_t savedPath[260] = L"";
    GetSelectedPath(savedPath, ARRAYSIZE(savedPath));

    HTREEITEM root = TreeView_GetRoot(TreeWindow);
    if (!root || !TreeView_GetChild(TreeWindow, root))
        return;
    // The path above was read by the rule of the old captions; every caption is made anew now.
    CaptionSizesShown = Settings.ShowFileSize;

    HCURSOR previous = SetCursor(WaitCursor());
    InvalidateRect(TreeWindow, nullptr, TRUE);
    UpdateWindow(TreeWindow);
    InvalidateRect(MainWindow, nullptr, TRUE);
    UpdateWindow(MainWindow);
    SendMessageW(MainWindow, WM_SETREDRAW, FALSE, 0);
    SendMessageW(TreeWindow, WM_SETREDRAW, FALSE, 0);

    if (Settings.TrueIcon) {
        for (int count = ImageList_GetImageCount(TreeImageList); count > BaseImageCount; --count)
            ImageList_Remove(TreeImageList, count - 1);
        for (int &slot : FreeIconSlots)
            slot = 0;
    }

    // The top-level folders as they are now; the rebuilt items join the root's children while
    // the others are still waiting, so each is taken from this list exactly once.
    std::vector<HTREEITEM> folders;
    for (HTREEITEM child = TreeView_GetChild(TreeWindow, root); child;
         child = TreeView_GetNextSibling(TreeWindow, child)) {
        TVITEMW tv;
        if (ReadItem(child, TVIF_IMAGE, tv, nullptr) && IsPictureFolder(tv.iImage))
            folders.push_back(child);
    }
    for (HTREEITEM folder : folders)
        RebuildTopLevelFolder(root, folder);

    RemoveRootFiles(root);
    ReadRootFiles(root);
    SortChildren(TreeWindow, root);
    SetCursor(previous);

    Reselect(root, savedPath);

    SendMessageW(TreeWindow, WM_SETREDRAW, TRUE, 0);
    SendMessageW(TreeWindow, WM_SETREDRAW, FALSE, 0);
    int position = VerticalPosition();
    for (; position < savedPosition; ++position)
        SendMessageW(TreeWindow, WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 1), 0);
    for (; position > savedPosition; --position)
        SendMessageW(TreeWindow, WM_VSCROLL, MAKEWPARAM(SB_LINEUP, 1), 0);

    SendMessageW(MainWindow, WM_SETREDRAW, TRUE, 0);
    SendMessageW(TreeWindow, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(TreeWindow, nullptr, TRUE);
    UpdateWindow(TreeWindow);
}
