// The Find dialog (106) and its pages: the criteria, the start and stop of the search, the
// status line and the two drop-down lists with their history.
#include "find/finddialog.h"

#include "find/history.h"
#include "find/results.h"
#include "find/search.h"
#include "resources/find_ids.h"
#include "shell/appstate.h"
#include "shell/dialogs.h"
#include "tree/browse.h"
#include "tree/items.h"

#include <stdlib.h>
#include <wctype.h>

// Builds a search request from the controls of two child pages, runs it on a worker thread and
// shows the rows the thread reports. OnFindClick reads the criteria, clears the list, takes a
// generation number from BeginSearch and starts the thread; FindFoundMessage and FindDoneMessage
// then bring the results back to the Name page. Messages whose generation differs from
// g_pageSearch are dropped, so a late batch of an earlier search can't mix with the current rows.
// The Name page reads the Date page's controls through FindDatePage, so both pages have to exist
// before a search starts.
HWND FindDialogWindow;
HWND FindNamePage;
HWND FindDatePage;

namespace {

const int TextChars = 260;
// Posted by the Look in list's selection of "Browse...": the dialog runs once the list has
// finished with its own notification.
const UINT BrowseLookInMessage = WM_APP + 42;

// Index of the Look in entry selected when the list last dropped down.
int g_lookInDropIndex = -1;
// The search whose rows the Name page takes; 0 for none.
LONG g_pageSearch;
// The list's redraw is off while rows of a search wait to be shown; when they were last shown.
bool g_rowsHeld;
// Tick count of the last call of ShowHeldRows, whether or not rows were waiting then.
DWORD g_rowsShown;
const DWORD ShowRowsEveryMs = 250;

// Stamps the time even when nothing is held. OnFindClick relies on this: with a click at tick
// 1000, a batch that arrives at 1100 stays hidden, and the first batch at 1250 or later shows them
// all.
void ShowHeldRows(HWND list)
{
    g_rowsShown = GetTickCount();
    if (!g_rowsHeld)
        return;
    g_rowsHeld = false;
    // Turning the redraw back on paints nothing by itself, so the list is invalidated as well. The
    // background is not erased, which keeps flicker down.
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, FALSE);
}

INT_PTR CALLBACK NamePageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK DatePageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

const wchar_t *const FixedPatterns[] = {L"*.*", L"*.exe", L"*.psw", L"*.pwi", L"*.pxt"};

void Debug(const wchar_t *text)
{
    wchar_t line[TextChars + 8];
    StringCchPrintfW(line, ARRAYSIZE(line), L"%s\r\n", text);
    OutputDebugStringW(line);
}

// Creates a page as a modeless child dialog from its template resource; null when the template
// can't be found, loaded or locked. The page's WM_INITDIALOG runs before this returns, which is
// why the pages also set their global handles themselves.
HWND CreatePage(HWND dialog, int id, DLGPROC procedure)
{
    HRSRC found = FindResourceW(AppInstance, MAKEINTRESOURCEW(id), RT_DIALOG);
    HGLOBAL loaded = found ? LoadResource(AppInstance, found) : nullptr;
    const DLGTEMPLATE *page = loaded ? (const DLGTEMPLATE *)LockResource(loaded) : nullptr;
    return page ? CreateDialogIndirectParamW(AppInstance, page, dialog, procedure, 0) : nullptr;
}

// Entry i of a combo box; false when there is none or it does not fit.
bool ReadEntry(HWND list, int i, wchar_t *text)
{
    int length = ComboBox_GetLBTextLen(list, i);
    // CB_GETLBTEXT takes no buffer size, so the length is checked first: 259 characters and the
    // terminator just fit in TextChars. An index of -1 (no selection) ends here too.
    if (length == CB_ERR || length >= TextChars)
        return false;
    return ComboBox_GetLBText(list, i, text) != CB_ERR;
}

bool IsFixedLookIn(const wchar_t *text)
{
    return _wcsicmp(text, L"Browse...") == 0 || _wcsicmp(text, L"My Device") == 0;
}

bool IsFixedPattern(const wchar_t *text)
{
    for (const wchar_t *pattern : FixedPatterns)
        if (_wcsicmp(text, pattern) == 0)
            return true;
    return false;
}

// After an entry was added at `added`, deletes the oldest history entries (from the end) until at
// most MaxHistoryEntries are left; fixed entries stay wherever they are. Answers the index of the
// added entry afterwards.
int BoundList(HWND list, bool (*isFixed)(const wchar_t *), int added)
{
    int count = ComboBox_GetCount(list), history = 0;
    for (int i = 0; i < count; ++i) {
        wchar_t text[TextChars];
        // An entry too long to read counts as history, so it can be deleted below.
        if (!ReadEntry(list, i, text) || !isFixed(text))
            ++history;
    }
    // Going from the end down, a deletion moves only entries that were already looked at. The
    // added entry is passed over even when it is the last one, as it is after an AddString to an
    // unsorted list.
    for (int i = count - 1; i >= 0 && history > MaxHistoryEntries; --i) {
        wchar_t text[TextChars];
        if (i == added || (ReadEntry(list, i, text) && isFixed(text)))
            continue;
        ComboBox_DeleteString(list, i);
        --history;
        // A deletion before the added entry moves it up by one: with the entry at 9 and number 3
        // deleted, it is now at 8.
        if (i < added)
            --added;
    }
    return added;
}

bool IsChecked(HWND page, int id)
{
    return IsDlgButtonChecked(page, id) == BST_CHECKED;
}

// Tab 0 is the Name page; any other value shows the Date page.
void ShowPages(int tab)
{
    ShowWindow(FindNamePage, tab == 0 ? SW_SHOW : SW_HIDE);
    ShowWindow(FindDatePage, tab == 0 ? SW_HIDE : SW_SHOW);
    InvalidateRect(FindNamePage, nullptr, TRUE);
    InvalidateRect(FindDatePage, nullptr, TRUE);
}

// --- Dialog 106 ----------------------------------------------------------------------------------

BOOL OnFindInit(HWND dialog, HWND, LPARAM)
{
    FindDialogWindow = dialog;
    InitFullScreenDialog(dialog);

    HWND tabs = GetDlgItem(dialog, IDC_FIND_TAB);
    TCITEMW tab = {};
    tab.mask = TCIF_TEXT;
    tab.pszText = (wchar_t *)L"Name";
    TabCtrl_InsertItem(tabs, 0, &tab);
    tab.pszText = (wchar_t *)L"Date && Size";
    TabCtrl_InsertItem(tabs, 1, &tab);

    FindNamePage = CreatePage(dialog, IDD_FIND_NAME, NamePageProc);
    FindDatePage = CreatePage(dialog, IDD_FIND_DATE, DatePageProc);
    // Both pages make themselves visible while they initialize, so the Date page has to be hidden
    // here.
    ShowPages(0);
    return TRUE;
}

void OnFindCommand(HWND dialog, int id, HWND, UINT)
{
    switch (id) {
    case IDOK:
        // The search is told to stop before the dialog that shows its results goes away.
        StopSearches();
        EndDialog(dialog, IDOK);
        break;
    case IDCANCEL:
        StopSearches();
        // The Name page saves both histories when it gets IDCANCEL. It is sent, not posted, so
        // that the combo boxes are read while they still exist.
        if (FindNamePage)
            SendMessageW(FindNamePage, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        EndDialog(dialog, IDCANCEL);
        break;
    }
}

LRESULT OnFindNotify(HWND dialog, int id, NMHDR *header)
{
    if (id == IDC_FIND_TAB && header->code == TCN_SELCHANGE)
        ShowPages(TabCtrl_GetCurSel(GetDlgItem(dialog, IDC_FIND_TAB)));
    return 0;
}

void OnFindDestroy(HWND)
{
    // A parent gets WM_DESTROY before its children, so these are already null when the Name page
    // cleans up; OnNameDestroy therefore works from the page handle it is given.
    FindDialogWindow = FindNamePage = FindDatePage = nullptr;
}

// --- Page 108 ------------------------------------------------------------------------------------

BOOL OnNameInit(HWND page, HWND, LPARAM)
{
    FindNamePage = page;
    SortAscending = 1;
    // Only the position is set, inside the tab control's area; the size stays that of the
    // template.
    SetWindowPos(page, HWND_TOP, 10, 25, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    InsertResultColumns(GetDlgItem(page, IDC_RESULTS));

    HWND lookIn = GetDlgItem(page, IDC_LOOK_IN), named = GetDlgItem(page, IDC_NAMED);
    // The history goes in first and the two fixed entries after it. The selection of "My Device"
    // below counts on that entry being the last.
    LoadFindHistory(lookIn, named);
    ComboBox_AddString(lookIn, L"Browse...");
    ComboBox_AddString(lookIn, L"My Device");

    wchar_t folder[TextChars] = L"";
    GetSelectionFolder(TreeWindow, folder, ARRAYSIZE(folder));
    if (folder[0] && wcscmp(folder, L"\\") != 0)
        SetWindowTextW(lookIn, folder);
    else
        ComboBox_SetCurSel(lookIn, ComboBox_GetCount(lookIn) - 1);

    for (const wchar_t *pattern : FixedPatterns) {
        // The loaded history may already hold a fixed pattern; it is not added twice.
        if (ComboBox_FindStringExact(named, -1, pattern) == CB_ERR)
            ComboBox_AddString(named, pattern);
    }
    // Looked up by text, because its index depends on how much history was loaded.
    ComboBox_SetCurSel(named, ComboBox_FindStringExact(named, -1, L"*.*"));
    SipShowIM(SIPF_ON);
    return TRUE;
}

// Checks the size text as a whole number; false (and the user is told) when it is not one.
bool SizeTextIsValid()
{
    wchar_t text[20] = L"";
    GetDlgItemTextW(FindDatePage, IDC_SIZE_VALUE, text, ARRAYSIZE(text));
    // Reads the text once as a real number and once as an integer: "1.5" gives 1.5 and 1 and is
    // refused, "12" gives 12 both times. An empty edit gives 0 twice and passes; ReadSizeCriterion
    // then sets no size filter.
    if (wcstod(text, nullptr) == (double)wcstol(text, nullptr, 10))
        return true;
    MessageBoxW(MainWindow, L"You must specify a valid number.", L"Find Files", MB_ICONERROR);
    return false;
}

// The Look in text as the search takes it: "" for the root, else a path ending in "\".
void ReadLookIn(HWND page, wchar_t *folder)
{
    folder[0] = L'\0';
    GetDlgItemTextW(page, IDC_LOOK_IN, folder, TextChars);
    if (_wcsicmp(folder, L"My Device") == 0)
        StringCchCopyW(folder, TextChars, L"\\");
    // The spaces have to go before the "\" is added: "\Temp  " becomes "\Temp" and then "\Temp\".
    // "My Device" and an empty text both become "\" and leave as "".
    TrimTrailingSpaces(folder);
    size_t length = wcslen(folder);
    if (length == 0 || folder[length - 1] != L'\\')
        StringCchCatW(folder, TextChars, L"\\"); // a full buffer stays without it
    if (wcscmp(folder, L"\\") == 0)
        folder[0] = L'\0';
}

// Puts a new folder or pattern at the top of its list; one that is already there keeps its place.
// The root arrives as "" and is not recorded, since "My Device" stands for it.
void AddToHistory(HWND page, const wchar_t *folder, const wchar_t *pattern)
{
    HWND lookIn = GetDlgItem(page, IDC_LOOK_IN), named = GetDlgItem(page, IDC_NAMED);
    if (folder[0] && ComboBox_FindStringExact(lookIn, -1, folder) == CB_ERR) {
        ComboBox_InsertString(lookIn, 0, folder);
        ComboBox_SetCurSel(lookIn, 0);
        // The answer can be ignored: nothing lies before index 0, so the new entry can't move.
        BoundList(lookIn, IsFixedLookIn, 0);
    }
    if (ComboBox_FindStringExact(named, -1, pattern) == CB_ERR) {
        ComboBox_InsertString(named, 0, pattern);
        BoundList(named, IsFixedPattern, 0);
    }
}

void ReadSizeCriterion(SearchRequest *request)
{
    // Zero or text that is no number leaves the request without a size criterion.
    BOOL converted = FALSE;
    UINT value = GetDlgItemInt(FindDatePage, IDC_SIZE_VALUE, &converted, FALSE);
    if (!converted || value == 0)
        return;
    request->sizeFilterOn = 1;
    wchar_t comparison[TextChars] = L"";
    HWND list = GetDlgItem(FindDatePage, IDC_SIZE_COMPARISON);
    int selected = ComboBox_GetCurSel(list);
    if (selected != CB_ERR)
        ReadEntry(list, selected, comparison);
    // The blank entry, no selection and any other text all mean an exact size. The strings must
    // match those that OnDateInit adds.
    request->sizeComparison = wcscmp(comparison, L"At most") == 0    ? SizeAtMost
                              : wcscmp(comparison, L"At least") == 0 ? SizeAtLeast
                                                                     : SizeExactly;
    // Widened before multiplying: 4194304 KB is 4294967296 bytes, which would wrap to 0 in 32
    // bits. 3 KB gives 3072.
    request->size = IsChecked(FindDatePage, IDC_UNIT_BYTES) ? (ULONGLONG)value : (ULONGLONG)value * 1024;
}

void ReadDateCriterion(SearchRequest *request)
{
    SYSTEMTIME from = {}, to = {};
    DateTime_GetSystemtime(GetDlgItem(FindDatePage, IDC_DATE_FROM), &from);
    DateTime_GetSystemtime(GetDlgItem(FindDatePage, IDC_DATE_TO), &to);
    // Early years are moved on by a century: 1950 becomes 2050, while 1959 stays. The end date
    // below has its own limit, 1938.
    request->fromYear = from.wYear <= 1958 ? from.wYear + 100 : from.wYear;
    request->fromMonth = from.wMonth;
    request->fromDay = from.wDay;
    request->toYear = to.wYear <= 1938 ? to.wYear + 100 : to.wYear;
    request->toMonth = to.wMonth;
    request->toDay = to.wDay;
}

void OnFindClick(HWND page)
{
    HWND button = GetDlgItem(page, IDC_FIND_BUTTON);
    wchar_t caption[16] = L"";
    GetWindowTextW(button, caption, ARRAYSIZE(caption));
    // The button's caption is the state of the page: "Stop" means a search was started and its end
    // not yet reported. Only OnSearchDone sets it back to "Find", so the two texts must stay the
    // same in all three places.
    if (_wcsicmp(caption, L"Stop") == 0) {
        StopSearches();
        return;
    }
    // Checked before anything changes, so a refused size leaves the old results and the history as
    // they were.
    if (!SizeTextIsValid())
        return;

    wchar_t folder[TextChars], pattern[TextChars] = L"";
    ReadLookIn(page, folder);
    GetDlgItemTextW(page, IDC_NAMED, pattern, ARRAYSIZE(pattern));
    if (!pattern[0])
        StringCchCopyW(pattern, ARRAYSIZE(pattern), L"*.*");
    AddToHistory(page, folder, pattern);

    HWND list = GetDlgItem(page, IDC_RESULTS);
    // An earlier search may have left the list's redraw off; it has to be on again for the emptied
    // list to be painted. This also restarts the interval for showing rows.
    ShowHeldRows(list);
    ListView_DeleteAllItems(list); // each row releases its record
    InvalidateRect(page, nullptr, TRUE);
    Debug(folder);
    Debug(pattern);

    SearchRequest *request = NewSearchRequest(pattern, folder);
    if (!request)
        return;
    request->page = page;
    // Only "*" counts here; a pattern with just a "?" is passed on as having no wildcard.
    request->hasWildcard = wcschr(pattern, L'*') != nullptr;
    request->dateFilterOn = !IsChecked(FindDatePage, IDC_ALL_FILES);
    ReadSizeCriterion(request);
    if (request->dateFilterOn)
        ReadDateCriterion(request);
    request->includeSubfolders = IsChecked(FindDatePage, IDC_INCLUDE_SUBFOLDERS);

    // Set before the thread starts, so that its very first batch already matches. The request must
    // be complete by then too, as this function no longer touches it once the thread runs.
    request->generation = g_pageSearch = BeginSearch();
    SetDlgItemTextW(FindDialogWindow, IDC_FIND_STATUS, L"");
    HANDLE thread = CreateThread(nullptr, 0, SearchThreadProc, request, 0, nullptr);
    // Without a thread nobody else holds the request, so it is released here, and the button keeps
    // its "Find" caption.
    if (!thread) {
        g_pageSearch = 0;
        FreeSearchRequest(request);
        return;
    }
    // This gives up only the handle; the thread runs on.
    CloseHandle(thread);
    SetWindowTextW(button, L"Stop");
    SipShowIM(SIPF_OFF);
}

void OnBrowseLookIn(HWND page)
{
    HWND lookIn = GetDlgItem(page, IDC_LOOK_IN);
    if (RunResourceDialog(page, IDD_BROWSE_FOLDER, BrowseFolderDialogProc) != IDOK) {
        // Browse was cancelled: back to the entry selected when the list dropped down, or to none
        // if that index was -1.
        ComboBox_SetCurSel(lookIn, g_lookInDropIndex);
        return;
    }
    // A folder already listed is removed and added anew, so it appears once and counts as the
    // added entry, which BoundList never deletes. BoundList may shift it, so its answer is
    // selected and not the index from AddString.
    int existing = ComboBox_FindStringExact(lookIn, -1, BrowseFolderPath);
    if (existing != CB_ERR)
        ComboBox_DeleteString(lookIn, existing);
    int added = ComboBox_AddString(lookIn, BrowseFolderPath);
    ComboBox_SetCurSel(lookIn, BoundList(lookIn, IsFixedLookIn, added));
}

void OnNameCommand(HWND page, int id, HWND control, UINT code)
{
    switch (id) {
    case IDC_LOOK_IN:
        if (code == CBN_DROPDOWN) {
            g_lookInDropIndex = ComboBox_GetCurSel(control);
        } else if (code == CBN_SELENDOK) {
            wchar_t text[TextChars];
            // The edit may not show the new choice yet at this notification, so the text is read
            // from the list by index.
            if (ReadEntry(control, ComboBox_GetCurSel(control), text) && _wcsicmp(text, L"Browse...") == 0)
                PostMessageW(page, BrowseLookInMessage, 0, 0);
        }
        break;
    case IDC_FIND_BUTTON:
        if (code == BN_CLICKED)
            OnFindClick(page);
        break;
    case IDOK:
    case IDCANCEL:
        SaveFindHistory(GetDlgItem(page, IDC_LOOK_IN), GetDlgItem(page, IDC_NAMED));
        EndDialog(page, id);
        break;
    }
}

LRESULT OnNameNotify(HWND page, int id, NMHDR *header)
{
    if (id != IDC_RESULTS)
        return 0;
    switch (header->code) {
    case LVN_COLUMNCLICK:
        ResultsColumnClick(header->hwndFrom, ((NMLISTVIEW *)header)->iSubItem);
        break;
    case LVN_DELETEITEM:
        FindResultDeleted((NMLISTVIEW *)header);
        break;
    case NM_CLICK:
        ShowResultsMenu(page, header->hwndFrom);
        break;
    case NM_DBLCLK:
        return 1; // consumed
    }
    return 0;
}

void OnNameDrawItem(HWND, const DRAWITEMSTRUCT *draw)
{
    if (draw->CtlID == IDC_RESULTS)
        DrawResultRow(draw);
}

// Rows of the search this page started; a search the page no longer waits for adds nothing.
void OnFound(HWND page, LONG generation, const FoundBatch *batch)
{
    if (generation != g_pageSearch)
        return;
    HWND list = GetDlgItem(page, IDC_RESULTS);
    // A visible list updates its scroll bars on every insertion, and each showing of new rows
    // costs as much as a few thousand of them: rows go in with the redraw off and show a few
    // times a second, and at the end.
    if (!g_rowsHeld) {
        SendMessageW(list, WM_SETREDRAW, FALSE, 0);
        g_rowsHeld = true;
    }
    for (int i = 0; i < batch->count; ++i) {
        const FoundEntry &entry = batch->entries[i];
        AddFindResult(list, entry.folder, entry.name, entry.size, entry.isFolder, &entry.lastWrite);
    }
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFF9C to 200 gives
    // 300 ms, so the rows are shown.
    if (GetTickCount() - g_rowsShown >= ShowRowsEveryMs)
        ShowHeldRows(list);
}

void OnSearchDone(HWND page, LONG generation, int found)
{
    if (generation != g_pageSearch)
        return;
    // The last batch may have come within the interval, and no further one would show it.
    ShowHeldRows(GetDlgItem(page, IDC_RESULTS));
    SetDlgItemTextW(page, IDC_FIND_BUTTON, L"Find");
    wchar_t status[64];
    StringCchPrintfW(status, ARRAYSIZE(status), L"%d file(s) found", found);
    SetDlgItemTextW(FindDialogWindow, IDC_FIND_STATUS, status);
}

void OnNameDestroy(HWND page)
{
    SipShowIM(SIPF_OFF);
    // No batch that still arrives can match 0. Both variables outlive the dialog, and a g_rowsHeld
    // left true would keep the next dialog's first batch from turning its redraw off.
    g_pageSearch = 0;
    g_rowsHeld = false;
    // Emptied while the page can still take LVN_DELETEITEM, through which each row's record is
    // released.
    ListView_DeleteAllItems(GetDlgItem(page, IDC_RESULTS));
}

INT_PTR CALLBACK NamePageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        return HANDLE_WM_INITDIALOG(page, wParam, lParam, OnNameInit);
    case WM_COMMAND:
        HANDLE_WM_COMMAND(page, wParam, lParam, OnNameCommand);
        return TRUE;
    case WM_NOTIFY:
        // A dialog procedure's return value only says that the message was handled; the result for
        // the control goes through DWLP_MSGRESULT.
        SetWindowLongPtrW(page, DWLP_MSGRESULT, HANDLE_WM_NOTIFY(page, wParam, lParam, OnNameNotify));
        return TRUE;
    case WM_DRAWITEM:
        HANDLE_WM_DRAWITEM(page, wParam, lParam, OnNameDrawItem);
        return TRUE;
    case WM_DESTROY:
        HANDLE_WM_DESTROY(page, wParam, lParam, OnNameDestroy);
        return TRUE;
    case BrowseLookInMessage:
        OnBrowseLookIn(page);
        return TRUE;
    case FindFoundMessage:
        OnFound(page, (LONG)wParam, (const FoundBatch *)lParam);
        return TRUE;
    case FindDoneMessage:
        OnSearchDone(page, (LONG)wParam, (int)lParam);
        return TRUE;
    }
    return FALSE;
}

// --- Page 109 ------------------------------------------------------------------------------------

BOOL OnDateInit(HWND page, HWND, LPARAM)
{
    FindDatePage = page;
    SetWindowPos(page, HWND_TOP, 10, 25, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    HWND spin = GetDlgItem(page, IDC_SIZE_SPIN);
    // One acceleration step of 1, so holding the arrow never makes the value jump faster.
    UDACCEL step = {1, 1};
    SendMessageW(spin, UDM_SETACCEL, 1, (LPARAM)&step);
    SendMessageW(spin, UDM_SETRANGE32, 0, 9999);
    SendMessageW(spin, UDM_SETPOS32, 0, 0);
    // The starting state filters nothing: all dates, size 0, subfolders included.
    CheckDlgButton(page, IDC_ALL_FILES, BST_CHECKED);
    CheckDlgButton(page, IDC_INCLUDE_SUBFOLDERS, BST_CHECKED);
    CheckDlgButton(page, IDC_UNIT_BYTES, BST_CHECKED);
    HWND comparison = GetDlgItem(page, IDC_SIZE_COMPARISON);
    // The blank entry lets the user go back to an exact size after choosing one of the others.
    ComboBox_AddString(comparison, L"");
    ComboBox_AddString(comparison, L"At least");
    ComboBox_AddString(comparison, L"At most");
    return TRUE;
}

void OnDateCommand(HWND page, int id, HWND, UINT code)
{
    if (id == IDC_ALL_FILES && code == BN_CLICKED) {
        // The date pickers can be used only while "all files" is off, the same condition under
        // which OnFindClick reads them.
        BOOL enable = !IsChecked(page, IDC_ALL_FILES);
        EnableWindow(GetDlgItem(page, IDC_DATE_FROM), enable);
        EnableWindow(GetDlgItem(page, IDC_DATE_TO), enable);
    } else if (id == IDCANCEL) {
        EndDialog(page, IDCANCEL);
    }
}

INT_PTR CALLBACK DatePageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        return HANDLE_WM_INITDIALOG(page, wParam, lParam, OnDateInit);
    case WM_COMMAND:
        HANDLE_WM_COMMAND(page, wParam, lParam, OnDateCommand);
        return TRUE;
    }
    return FALSE;
}

} // namespace

INT_PTR CALLBACK FindDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        return HANDLE_WM_INITDIALOG(dialog, wParam, lParam, OnFindInit);
    case WM_COMMAND:
        HANDLE_WM_COMMAND(dialog, wParam, lParam, OnFindCommand);
        return TRUE;
    case WM_NOTIFY:
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, HANDLE_WM_NOTIFY(dialog, wParam, lParam, OnFindNotify));
        return TRUE;
    case WM_DESTROY:
        HANDLE_WM_DESTROY(dialog, wParam, lParam, OnFindDestroy);
        return TRUE;
    }
    return FALSE;
}

// Remembers where the current run of spaces began and forgets it at the next other character, so
// only a run that reaches the end is cut. In "ab c  " the run at 2 is dropped at "c" and the one
// at 4 is cut, leaving "ab c"; a text of spaces alone becomes empty.
void TrimTrailingSpaces(wchar_t *text)
{
    wchar_t *runStart = nullptr;
    for (wchar_t *at = text; *at; at = CharNextW(at)) {
        if (iswctype(*at, _SPACE)) {
            if (!runStart)
                runStart = at;
        } else {
            runStart = nullptr;
        }
    }
    if (runStart)
        *runStart = L'\0';
}
