// The Find results: the list view on the Name page, its rows and their records, the sorting by a
// column, the drawing of rows with shortened texts, and the actions of the context menu.
#pragma once

#include "ce.h"

// The record behind each row (its item parameter), owned by the row.
struct FindResult {
    wchar_t *name;
    wchar_t *location;      // the folder without a trailing "\"; "" for the root
    DWORD size;             // nFileSizeLow, folders too
    FILETIME *lastWrite;    // as stored, or none
};

// 1 ascending, 0 descending: reset to 1 when the Name page starts.
extern int SortAscending;
// Column of the last header tap; kept from one Find dialog to the next.
extern int LastSortColumn;
// Records alive now (one per row of every results list).
extern int FindResultCount;

// The four columns "Name", "Location", "Size", "Modified".
void InsertResultColumns(HWND list);
// Appends one row; answers 1 when the row was added. Without a list (it has gone) no record stays.
int AddFindResult(HWND list, const wchar_t *folderPath, const wchar_t *name, DWORD size,
                  int isFolder, const FILETIME *lastWrite);
// LVN_DELETEITEM: releases the row's record.
void FindResultDeleted(const NMLISTVIEW *notification);
// The list's sort callback; lParamSort is the column.
int CALLBACK CompareFindResults(LPARAM a, LPARAM b, LPARAM column);
// LVN_COLUMNCLICK: the first tap on a column sorts ascending, the next tap on it descending.
void ResultsColumnClick(HWND list, int column);

// The text itself when it fits width with margin, otherwise a shortened copy ending in "..."
// that keeps at least one character. The copy is valid until the next call.
const wchar_t *FitTextToWidth(HDC dc, const wchar_t *text, int width, int margin);
// WM_DRAWITEM of the list.
void DrawResultRow(const DRAWITEMSTRUCT *draw);

// NM_CLICK while a row is selected: the context menu, owned by the page, and its action.
void ShowResultsMenu(HWND page, HWND list);
// One entry of the context menu (IDM_FIND_TARGET ... IDM_RESULT_PROPERTIES) on the selected row.
void RunResultAction(HWND page, HWND list, int command);
