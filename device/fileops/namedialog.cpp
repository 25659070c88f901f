// The New Folder / Rename dialog (105): one name asked for, one file-system call, and the one
// affected tree item brought up to date.
#include "fileops/namedialog.h"

#include "fileops/feedback.h"
#include "resources/fileops_ids.h"
#include "shell/appstate.h"
#include "shell/dialogs.h"
#include "tree/captions.h"
#include "tree/expand.h"
#include "tree/items.h"
#include "tree/refresh.h"

bool NewFolderMode;

namespace {

// The name in the edit, at most 259 characters; false when it is empty or holds a "\\", which
// would make the name a path into another folder.
bool ReadName(HWND dialog, wchar_t *name)
{
    name[0] = L'\0';
    return GetDlgItemTextW(dialog, IDC_NAME_EDIT, name, TreePathChars) > 0 && !wcschr(name, L'\\');
}

// Closes the dialog after a refusal: hidden first, then the mode's message.
void Refuse(HWND dialog, int textId)
{
    ShowWindow(dialog, SW_HIDE);
    ShowWarning(textId);
    EndDialog(dialog, IDOK);
}

BOOL OnInitDialog(HWND dialog, HWND, LPARAM)
{
    wchar_t title[100 + TreePathChars] = L"";
    if (NewFolderMode) {
        wchar_t prompt[100] = L"";
        LoadStringW(AppInstance, IDS_NEW_FOLDER_PROMPT, prompt, ARRAYSIZE(prompt));
        SetDlgItemTextW(dialog, IDC_NAME_PROMPT, prompt);
        LoadStringW(AppInstance, IDS_NEW_FOLDER_TITLE, title, 100);
    } else {
        wchar_t name[TreePathChars] = L"";
        if (GetSelectedName(name, ARRAYSIZE(name)) > 0 && name[0])
            SetDlgItemTextW(dialog, IDC_NAME_EDIT, name);
        StringCchPrintfW(title, ARRAYSIZE(title), L"Rename %s to :", name);
        SetDlgItemTextW(dialog, IDC_NAME_PROMPT, title);
    }
    Edit_LimitText(GetDlgItem(dialog, IDC_NAME_EDIT), TreePathChars - 1);
    SHDoneButton(dialog, SHDB_HIDE);
    SetWindowTextW(dialog, title);
    CentreOnParent(dialog);
    SipShowIM(SIPF_ON);
    return TRUE; // the focus goes to the edit
}

void CreateFolder(HWND dialog)
{
    wchar_t name[TreePathChars], path[TreePathChars] = L"";
    if (!ReadName(dialog, name) || GetSelectionFolder(TreeWindow, path, ARRAYSIZE(path)) == 0) {
        Refuse(dialog, IDS_CANNOT_CREATE_DIRECTORY);
        return;
    }
    wchar_t line[TreePathChars + 2];
    StringCchPrintfW(line, ARRAYSIZE(line), L"%s\r\n", path);
    OutputDebugStringW(line);
    HTREEITEM folderItem = FindContainingFolderItem();
    if (!folderItem)
        folderItem = TreeView_GetRoot(TreeWindow);
    EnsureTrailingBackslash(path, ARRAYSIZE(path));
    wchar_t folderPath[TreePathChars];
    StringCchCopyW(folderPath, ARRAYSIZE(folderPath), path);
    if (FAILED(StringCchCatW(path, ARRAYSIZE(path), name)) || !CreateDirectoryW(path, nullptr)) {
        Refuse(dialog, IDS_CANNOT_CREATE_DIRECTORY);
        return;
    }
    TVITEMW data = {};
    data.mask = TVIF_STATE | TVIF_CHILDREN;
    data.stateMask = TVIS_EXPANDED;
    data.hItem = folderItem;
    if (!TreeView_GetItem(TreeWindow, &data) || (data.state & TVIS_EXPANDED)) {
        InsertTreeItemAt(TreeWindow, name, folderItem, TVI_LAST, 0, folderPath, 1, 0); // sorted below
    } else if (data.cChildren == 0) {
        data.mask = TVIF_CHILDREN;
        data.cChildren = 1;
        TreeView_SetItem(TreeWindow, &data);
    }
    SortChildren(TreeWindow, folderItem);
    EndDialog(dialog, IDOK);
}

void RenameSelection(HWND dialog)
{
    wchar_t newName[TreePathChars], path[TreePathChars], name[TreePathChars] = L"";
    HTREEITEM item = TreeView_GetSelection(TreeWindow);
    if (!ReadName(dialog, newName) || GetSelectedPath(path, ARRAYSIZE(path)) == 0 || !item ||
        item == TreeView_GetRoot(TreeWindow)) {
        Refuse(dialog, IDS_CANNOT_RENAME);
        return;
    }
    GetSelectedName(name, ARRAYSIZE(name));
    // The folder part keeps its trailing "\": the path without its last (name length) characters.
    size_t pathLength = wcslen(path), nameLength = wcslen(name);
    wchar_t newPath[TreePathChars];
    if (nameLength > pathLength ||
        FAILED(StringCchCopyNW(newPath, ARRAYSIZE(newPath), path, pathLength - nameLength)) ||
        FAILED(StringCchCatW(newPath, ARRAYSIZE(newPath), newName)) || !MoveFileW(path, newPath)) {
        Refuse(dialog, IDS_CANNOT_RENAME);
        return;
    }
    // The caption is the bare new name; the item's record follows it, so that the next sort of
    // the folder places the item by the name it has now.
    TVITEMW data = {};
    data.mask = TVIF_PARAM;
    data.hItem = item;
    wchar_t *oldRecord = TreeView_GetItem(TreeWindow, &data) ? (wchar_t *)data.lParam : nullptr;
    bool file = oldRecord && IsFileRecord(oldRecord);
    wchar_t caption[TreePathChars], bare[TreePathChars];
    StringCchCopyW(caption, ARRAYSIZE(caption), newName);
    ItemNameFromCaption(newName, file, bare, ARRAYSIZE(bare));
    if (wcscmp(bare, newName) != 0) {
        // A name that ends like a size (" (2 KB)") would lose that end when read back as the
        // file's name: it gets its real size after it, as a rebuilt item would.
        wchar_t size[32];
        FormatSizeText(GetPathFileSize(newPath), SizeInParentheses, size, ARRAYSIZE(size));
        if (FAILED(StringCchPrintfW(caption, ARRAYSIZE(caption), L"%s %s", newName, size)))
            StringCchCopyW(caption, ARRAYSIZE(caption), newName);
    }
    wchar_t *record = oldRecord ? NewItemRecord(caption, !file) : nullptr;
    data.mask = TVIF_TEXT | (record ? TVIF_PARAM : 0);
    data.pszText = caption;
    data.cchTextMax = TreePathChars;
    data.lParam = (LPARAM)record;
    if (TreeView_SetItem(TreeWindow, &data) && record)
        ReleaseItemRecord(oldRecord);
    else
        ReleaseItemRecord(record);
    EndDialog(dialog, IDOK);
}

void OnCommand(HWND dialog, int id, HWND, UINT)
{
    switch (id) {
    case IDOK:
        if (NewFolderMode)
            CreateFolder(dialog);
        else
            RenameSelection(dialog);
        break;
    case IDCANCEL:
        EndDialog(dialog, IDCANCEL);
        break;
    }
}

void OnDestroy(HWND)
{
    SipShowIM(SIPF_OFF);
}

} // namespace

INT_PTR CALLBACK NameDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        return HANDLE_WM_INITDIALOG(dialog, wParam, lParam, OnInitDialog);
    case WM_COMMAND:
        HANDLE_WM_COMMAND(dialog, wParam, lParam, OnCommand);
        return TRUE;
    case WM_DESTROY:
        HANDLE_WM_DESTROY(dialog, wParam, lParam, OnDestroy);
        return TRUE;
    }
    return FALSE;
}
