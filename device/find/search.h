// The file search: a worker thread that walks the folders and reports every entry matching the
// Find dialog's criteria to the dialog's Name page.
#pragma once

#include "ce.h"

// What the Find dialog asks for. Made on the heap by NewSearchRequest; the search thread owns it
// and frees it (FreeSearchRequest) once it has copied it.
struct SearchRequest {
    wchar_t *pattern;       // name pattern, as typed ("*.*" when none was typed)
    wchar_t *folder;        // folder to search: "" for the root, else a path ending in "\"
    HWND page;              // the Name page: it puts the rows into its list and, at the end,
                            // sets its button and the status line (FindFoundMessage, FindDoneMessage)
    LONG generation;        // this search's number (BeginSearch)
    int hasWildcard;        // the pattern holds a "*"
    int includeSubfolders;
    int dateFilterOn;
    int sizeFilterOn;
    ULONGLONG size;         // size bound in bytes; typed KB values need more than 32 bits
    int sizeComparison;     // SizeAtMost, SizeAtLeast or SizeExactly
    int fromYear, fromMonth, fromDay;
    int toYear, toMonth, toDay;
};

enum { SizeExactly = 0, SizeAtLeast = 1, SizeAtMost = 2 };

// A request with copies of the two texts, everything else zero; none when memory is short.
SearchRequest *NewSearchRequest(const wchar_t *pattern, const wchar_t *folder);
void FreeSearchRequest(SearchRequest *request);

// One matching entry as the search reports it.
struct FoundEntry {
    wchar_t folder[260];    // the folder it lies in ("" for the root, else ending in "\")
    wchar_t name[260];
    DWORD size;             // nFileSizeLow
    int isFolder;
    FILETIME lastWrite;
};

// Sent by the search thread to the request's page: wParam the search's generation, lParam a
// FoundBatch. The page adds the rows only while the generation is the one it started; a page
// that has gone never sees them.
const UINT FindFoundMessage = WM_APP + 40;
// Sent once at the end: wParam the generation, lParam the number of matches.
const UINT FindDoneMessage = WM_APP + 41;

struct FoundBatch {
    int count;
    FoundEntry *entries;
};

// Each search has its own number; a search stops when StopRequested is set or when its number is
// no longer above StoppedSearch, which only grows. So a stop is never undone by a later search
// clearing StopRequested, and a search left behind by a closed dialog never resumes.
extern volatile LONG SearchGeneration;
extern volatile LONG StoppedSearch;
// Searches whose thread is still running.
extern volatile LONG RunningSearches;

// On the user-interface thread, before a search starts: clears StopRequested and answers the new
// search's number.
LONG BeginSearch();
// Stops every search started so far (and, through StopRequested, the content counter).
void StopSearches();

// The thread entry; lpParameter is a SearchRequest. Answers the top-level SearchFolder's result.
DWORD WINAPI SearchThreadProc(LPVOID lpParameter);
