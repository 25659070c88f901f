// The Find results list: rows and their records, sorting, owner drawing and the context menu.
#include "find/results.h"

#include "fileops/clipboard.h"
#include "fileops/engine.h"
#include "fileops/feedback.h"
#include "find/finddialog.h"
#include "find/search.h"
#include "properties/properties.h"
#include "resources/dialog_ids.h"
#include "resources/fileops_ids.h"
#include "resources/find_ids.h"
#include "shell/appstate.h"
#include "shell/dialogs.h"
#include "shell/waitcursor.h"
#include "tree/captions.h"
#include "tree/expand.h"
#include "tree/items.h"

// Fills an owner-drawn list view with search hits and runs the user's commands on the selected
// one. AddFindResult gives each row its cell texts and, as the item parameter, a heap record that
// the sort callback compares; drawing and the menu actions read the cell texts back instead.
// Deleting a row makes the control report it, and FindResultDeleted then frees the record. A
// header tap sets the two shared sort variables before starting the sort, because the callback
// reads the direction from there. Painting shortens each text to its column through one shared
// static buffer, so a shortened text has to be drawn before the next is made.
int SortAscending = 1;
int LastSortColumn;
int FindResultCount;

namespace {

// Size of the text buffers, terminator included, so a cell or path holds at most 259 characters.
// SelectedRow writes up to this many into each buffer passed to it.
const int CellChars = 260;

// The count includes the terminator: "ab" takes 3 characters. Null when memory runs out; the
// caller frees the copy with LocalFree.
wchar_t *CopyText(const wchar_t *text)
{
    size_t chars = wcslen(text) + 1;
    wchar_t *copy = (wchar_t *)LocalAlloc(LMEM_FIXED, chars * sizeof(wchar_t));
    if (copy)
        StringCchCopyW(copy, chars, text);
    return copy;
}

// Accepts null and half-built records, which is how NewFindResult uses it to clean up. The count
// drops here, matching the increment in NewFindResult.
void ReleaseFindResult(FindResult *result)
{
    if (!result)
        return;
    if (result->name)
        LocalFree(result->name);
    if (result->location)
        LocalFree(result->location);
    if (result->lastWrite)
        LocalFree(result->lastWrite);
    LocalFree(result);
    --FindResultCount;
}

// Copies everything it is given, so the caller's buffers may go afterwards. The answer is a
// complete record or null, never one with a text missing.
FindResult *NewFindResult(const wchar_t *name, const wchar_t *location, DWORD size,
                          const FILETIME *lastWrite)
{
    // LPTR zeroes the record, so members not yet allocated are null and ReleaseFindResult skips
    // them.
    FindResult *result = (FindResult *)LocalAlloc(LPTR, sizeof(FindResult));
    if (!result)
        return nullptr;
    // Counted before the copies are made, because the failure path below goes through
    // ReleaseFindResult, which counts down.
    ++FindResultCount;
    result->name = CopyText(name);
    result->location = CopyText(location);
    result->size = size;
    if (lastWrite) {
        result->lastWrite = (FILETIME *)LocalAlloc(LMEM_FIXED, sizeof(FILETIME));
        if (result->lastWrite)
            *result->lastWrite = *lastWrite;
    }
    // A null time is a failure only when the caller passed one; a record without a time is valid.
    if (!result->name || !result->location || (lastWrite && !result->lastWrite)) {
        ReleaseFindResult(result);
        return nullptr;
    }
    return result;
}

// "%s %s" of the local short date and time; false when the time cannot be converted.
bool FormatModified(const FILETIME &lastWrite, wchar_t *text, size_t cchText)
{
    FILETIME local;
    SYSTEMTIME when;
    if (!FileTimeToLocalFileTime(&lastWrite, &local) || !FileTimeToSystemTime(&local, &when))
        return false;
    // Both start empty, so if one format call fails the other part is still shown.
    wchar_t date[100] = L"", time[100] = L"";
    GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &when, nullptr, date, ARRAYSIZE(date));
    GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &when, nullptr, time, ARRAYSIZE(time));
    StringCchPrintfW(text, cchText, L"%s %s", date, time);
    return true;
}

// With no fit count requested the maximum extent of 0 is ignored, and the full width of the first
// length characters comes back.
int TextWidth(HDC dc, const wchar_t *text, int length)
{
    SIZE extent = {};
    GetTextExtentExPointW(dc, text, length, 0, nullptr, nullptr, &extent);
    return extent.cx;
}

// The rectangle is a copy, so the inset does not reach the caller's cell. Nothing is clipped here,
// so the text must already be fitted. DT_NOPREFIX keeps an "&" in a file name visible.
void DrawCell(HDC dc, const wchar_t *text, RECT cell, int inset, UINT align)
{
    cell.left += inset;
    cell.right -= inset;
    DrawTextW(dc, text, -1, &cell, DT_NOPREFIX | DT_NOCLIP | DT_SINGLELINE | DT_VCENTER | align);
}

// The selected row with its name and full path (location, "\", name); -1 when there is none or
// the path does not fit.
int SelectedRow(HWND list, wchar_t *name, wchar_t *location, wchar_t *path)
{
    int row = ListView_GetNextItem(list, -1, LVNI_SELECTED);
    if (row < 0)
        return -1;
    ListView_GetItemText(list, row, 0, name, CellChars);
    ListView_GetItemText(list, row, 1, location, CellChars);
    if (FAILED(StringCchPrintfW(path, CellChars, L"%s\\%s", location, name)))
        return -1;
    return row;
}

// Shows the file in the main tree; the Find dialog closes afterwards.
void FindTarget(const wchar_t *location, const wchar_t *name)
{
    if (TreeView_GetCount(TreeWindow) == 1) {
        // Only the root is left (it was collapsed): the control would not report its expansion
        // again, so the tree starts afresh.
        TreeView_DeleteAllItems(TreeWindow); // TVN_DELETEITEMW releases the records
        InsertTreeItem(TreeWindow, L"My Device", nullptr, 0, L"", 1, 1);
        TreeView_SetImageList(TreeWindow, nullptr, TVSIL_NORMAL);
        TreeView_SetImageList(TreeWindow, TreeImageList, TVSIL_NORMAL);
    }
    HCURSOR previous = SetCursor(WaitCursor());
    HTREEITEM root = TreeView_GetRoot(TreeWindow);
    TreeView_Expand(TreeWindow, root, TVE_EXPAND);
    LocateInTree(root, location, name, 0, 0);
    PopulateOnExpand = true;
    SetCursor(previous);
}

void OpenResult(const wchar_t *path)
{
    SHELLEXECUTEINFOW info = {};
    info.cbSize = sizeof(info);
    info.hwnd = MainWindow;
    info.lpVerb = L"open";
    info.lpFile = path;
    info.nShow = SW_SHOWNORMAL;
    ShellExecuteExW(&info);
}

// Only notes the path and name in the shared clipboard state; the file itself is not touched here.
// Clearing CutItem keeps the item of an earlier cut from staying beside the copy.
void CopyResult(const wchar_t *path, const wchar_t *name)
{
    StringCchCopyW(FileClipboard.Path, ARRAYSIZE(FileClipboard.Path), path);
    StringCchCopyW(FileClipboard.Name, ARRAYSIZE(FileClipboard.Name), name);
    FileClipboard.ClipboardMode = ClipboardCopy;
    FileClipboard.CutItem = nullptr;
}

// Asks, deletes, and removes the row when the entry is gone; what resisted keeps its row and
// the user is told, as the tree's Delete does.
void DeleteResult(HWND list, int row, const wchar_t *path, const wchar_t *name)
{
    if (!ConfirmDelete(name))
        return;
    // Asked before the deletion, since afterwards the path may no longer exist; the answer also
    // picks the warning below.
    BOOL folder = IsFolderPath(path) != 0;
    HCURSOR previous = SetCursor(WaitCursor());
    DeletePath(path, folder);
    SetCursor(previous);
    // Success is judged by whether the path still exists, not by what DeletePath answers.
    if (GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES) {
        ListView_DeleteItem(list, row); // LVN_DELETEITEM releases the record
        return;
    }
    ShowWarning(folder ? IDS_CANNOT_DELETE_ALL : IDS_CANNOT_DELETE);
}

// The path reaches the dialog through globals, so both must be set before it runs.
void ShowResultProperties(HWND page, const wchar_t *path)
{
    StringCchCopyW(PropertiesPath, ARRAYSIZE(PropertiesPath), path);
    PropertiesFromFind = true;
    RunResourceDialog(page, IDD_PROPERTIES, PropertiesDialogProc);
}

} // namespace

// The index order here is what the sort callback, AddFindResult and SelectedRow rely on: 0 name, 1
// location, 2 size, 3 modified.
void InsertResultColumns(HWND list)
{
    static const struct {
        const wchar_t *header;
        int width;
    } columns[] = {{L"Name", 80}, {L"Location", 80}, {L"Size", 50}, {L"Modified", 120}};
    for (int i = 0; i < (int)ARRAYSIZE(columns); ++i) {
        LVCOLUMNW column = {};
        column.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        column.fmt = LVCFMT_LEFT;
        column.cx = columns[i].width;
        column.pszText = (wchar_t *)columns[i].header;
        column.iSubItem = i;
        ListView_InsertColumn(list, i, &column);
    }
}

int AddFindResult(HWND list, const wchar_t *folderPath, const wchar_t *name, DWORD size,
                  int isFolder, const FILETIME *lastWrite)
{
    wchar_t location[CellChars];
    StringCchCopyW(location, ARRAYSIZE(location), folderPath);
    size_t length = wcslen(location);
    // "\Temp\" becomes "\Temp" and "\" becomes "", so SelectedRow can join location and name with
    // one backslash.
    if (length > 0 && location[length - 1] == L'\\')
        location[length - 1] = L'\0';

    // A list that has gone answers every message with 0, which reads as row 0: ask first.
    if (!IsWindow(list))
        return 0;
    FindResult *result = NewFindResult(name, location, size, lastWrite);
    if (!result)
        return 0;
    wchar_t sizeText[32] = L"", sizeCell[40];
    if (!isFolder)
        FormatSizeText(size, SizePlain, sizeText, ARRAYSIZE(sizeText));
    // A folder's size text stays empty, so its cell holds just the leading space.
    StringCchPrintfW(sizeCell, ARRAYSIZE(sizeCell), L" %s", sizeText);

    // The control keeps its own copy of the cell texts; the record goes along as the item
    // parameter and belongs to the row once the insertion succeeds.
    LVITEMW item = {};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = ListView_GetItemCount(list);
    item.pszText = (wchar_t *)name;
    item.lParam = (LPARAM)result;
    int row = ListView_InsertItem(list, &item);
    if (row < 0) {
        // No list, or it refused the row: the record has no owner.
        ReleaseFindResult(result);
        return 0;
    }
    ListView_SetItemText(list, row, 1, location);
    ListView_SetItemText(list, row, 2, sizeCell);
    wchar_t modified[220];
    // If the time cannot be converted the cell stays blank, though the record still sorts by it.
    if (lastWrite && FormatModified(*lastWrite, modified, ARRAYSIZE(modified)))
        ListView_SetItemText(list, row, 3, modified);
    return 1;
}

void FindResultDeleted(const NMLISTVIEW *notification)
{
    ReleaseFindResult((FindResult *)notification->lParam);
}

int CALLBACK CompareFindResults(LPARAM first, LPARAM second, LPARAM column)
{
    const FindResult *a = (const FindResult *)first, *b = (const FindResult *)second;
    if (!a || !b)
        return 0;
    // Swapping the operands reverses the whole order, including the name comparison that settles
    // ties.
    if (!SortAscending) {
        const FindResult *swap = a;
        a = b;
        b = swap;
    }
    switch (column) {
    case 1: {
        int order = lstrcmpW(a->location, b->location);
        if (order)
            return order;
        break;
    }
    case 2:
        // Compared rather than subtracted, because an unsigned difference such as 1 - 3 would wrap
        // to a large value.
        if (a->size != b->size)
            return a->size < b->size ? -1 : 1;
        break;
    case 3:
        if (a->lastWrite && b->lastWrite) {
            int order = CompareFileTime(a->lastWrite, b->lastWrite);
            if (order)
                return order;
        }
        break;
    }
    // Reached for the Name column and whenever the chosen column does not decide.
    return lstrcmpW(a->name, b->name);
}

void ResultsColumnClick(HWND list, int column)
{
    // After column 0 was sorted ascending, a tap on 2 gives 1, a second tap on 2 gives 0 and a
    // third gives 1 again.
    SortAscending = column == LastSortColumn && SortAscending == 1 ? 0 : 1;
    LastSortColumn = column;
    ListView_SortItems(list, CompareFindResults, column);
}

// Callers can compare the returned pointer with text to learn whether it was shortened.
const wchar_t *FitTextToWidth(HDC dc, const wchar_t *text, int width, int margin)
{
    // Room for 259 characters, the three dots and the terminator.
    static wchar_t fitted[CellChars + 3];
    int length = lstrlenW(text);
    if (length == 0 || TextWidth(dc, text, length) + margin <= width)
        return text;
    StringCchCopyW(fitted, CellChars, text);
    length = lstrlenW(fitted);
    int dots = TextWidth(dc, L"...", 3);
    // Drops one character at a time until the rest fits with the dots. With width 100, margin 4
    // and dots 12 wide, the kept part may take 84. At one character it stops, even if that is
    // still too wide.
    while (length > 1) {
        --length;
        if (TextWidth(dc, fitted, length) + dots + margin <= width)
            break;
    }
    fitted[length] = L'\0';
    StringCchCatW(fitted, ARRAYSIZE(fitted), L"...");
    return fitted;
}

void DrawResultRow(const DRAWITEMSTRUCT *draw)
{
    // Read once: the list is painted in the window colour the system had when this began.
    static const COLORREF windowColour = GetSysColor(COLOR_WINDOW);
    HWND list = draw->hwndItem;
    HDC dc = draw->hDC;
    int row = (int)draw->itemID;

    wchar_t text[CellChars] = L"";
    LVITEMW item = {};
    item.mask = LVIF_TEXT | LVIF_STATE;
    item.iItem = row;
    item.stateMask = (UINT)-1;
    item.pszText = text;
    item.cchTextMax = ARRAYSIZE(text);
    ListView_GetItem(list, &item);
    bool focused = GetFocus() == list;
    // A selected row loses its highlight while the list lacks the focus; a drop target keeps it
    // regardless.
    bool highlighted = ((item.state & LVIS_SELECTED) && focused) || (item.state & LVIS_DROPHILITED);

    RECT bounds, label;
    ListView_GetItemRect(list, row, &bounds, LVIR_BOUNDS);
    ListView_GetItemRect(list, row, &label, LVIR_LABEL);
    // The background starts at the label, leaving out whatever lies to its left.
    bounds.left = label.left;

    COLORREF oldText = 0, oldBack = 0;
    if (highlighted) {
        oldText = SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        oldBack = SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
        FillRect(dc, &bounds, GetSysColorBrush(COLOR_HIGHLIGHT));
    } else {
        HBRUSH fill = CreateSolidBrush(windowColour);
        FillRect(dc, &bounds, fill);
        DeleteObject(fill);
    }

    // The margin of 4 is the inset of 2 on both sides; below, 12 matches the inset of 6. Change
    // them together. The name must be drawn now, as text is reused for the other cells.
    DrawCell(dc, FitTextToWidth(dc, text, label.right - label.left, 4), label, 2, DT_LEFT);

    RECT cell = label;
    LVCOLUMNW column = {};
    column.mask = LVCF_FMT | LVCF_WIDTH;
    // Each cell starts where the previous one ended, and asking for a column past the last one
    // fails and ends the loop.
    for (int c = 1; ListView_GetColumn(list, c, &column); ++c) {
        cell.left = cell.right;
        cell.right = cell.left + column.cx;
        ListView_GetItemText(list, row, c, text, ARRAYSIZE(text));
        if (!text[0])
            continue;
        const wchar_t *shown = FitTextToWidth(dc, text, column.cx, 12);
        UINT align = DT_LEFT;
        // An unchanged pointer means the text fits and takes the column's alignment; a shortened
        // one stays at the left so its beginning shows.
        if (shown == text) {
            UINT format = column.fmt & LVCFMT_JUSTIFYMASK;
            align = format == LVCFMT_RIGHT ? DT_RIGHT : format == LVCFMT_CENTER ? DT_CENTER : DT_LEFT;
        }
        DrawCell(dc, shown, cell, 6, align);
    }

    if ((item.state & LVIS_FOCUSED) && focused)
        DrawFocusRect(dc, &bounds);
    if (highlighted) {
        SetTextColor(dc, oldText);
        SetBkColor(dc, oldBack);
    }
}

void ShowResultsMenu(HWND page, HWND list)
{
    if (ListView_GetSelectedCount(list) == 0)
        return;
    HMENU menu = LoadMenuW(AppInstance, MAKEINTRESOURCEW(IDR_RESULTS_MENU));
    if (!menu)
        return;
    DWORD position = GetMessagePos();
    // TPM_RETURNCMD makes the call answer the chosen id, or 0 when the menu is dismissed, so the
    // action runs after the menu is destroyed. GetMessagePos gives screen coordinates, as this
    // call expects.
    int command = (int)TrackPopupMenuEx(GetSubMenu(menu, 0), TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD,
                                        GET_X_LPARAM(position), GET_Y_LPARAM(position), page, nullptr);
    DestroyMenu(menu);
    if (command)
        RunResultAction(page, list, command);
}

void RunResultAction(HWND page, HWND list, int command)
{
    wchar_t name[CellChars], location[CellChars], path[CellChars];
    // Handled before the general row check because the dialog closes here even when no row is
    // usable. The row is read and the target shown before EndDialog, while the list still exists.
    if (command == IDM_FIND_TARGET) {
        StopSearches();
        if (SelectedRow(list, name, location, path) >= 0)
            FindTarget(location, name);
        EndDialog(FindDialogWindow, IDCANCEL);
        return;
    }
    int row = SelectedRow(list, name, location, path);
    if (row < 0)
        return;
    switch (command) {
    case IDM_RESULT_OPEN:
        OpenResult(path);
        break;
    case IDM_RESULT_COPY:
        CopyResult(path, name);
        break;
    case IDM_RESULT_DELETE:
        DeleteResult(list, row, path, name);
        break;
    case IDM_RESULT_PROPERTIES:
        ShowResultProperties(page, path);
        break;
    }
}
