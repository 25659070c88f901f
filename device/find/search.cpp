// The file search: one worker thread per Find click walks the folders and reports the matches.
#include "find/search.h"

#include "shell/appstate.h"

volatile LONG SearchGeneration;
volatile LONG StoppedSearch;
volatile LONG RunningSearches;

namespace {

const int PathChars = 260;
// Rows go to the page in batches: a message across threads costs more than a row, and each batch
// costs the list a scroll-bar update worth a few hundred rows. A batch is sent when full or when
// this long has passed since the last one, so rows keep appearing while the walk goes on.
const int BatchRows = 512;
const DWORD BatchWaitMs = 100;

// The thread's own copy of the request, its count and the rows not yet sent.
struct SearchState {
    SearchRequest criteria; // strings below, not the request's
    wchar_t pattern[PathChars];
    int found;
    FoundEntry *batch;      // BatchRows entries, or none when memory was short
    FoundEntry single;
    int batched;
    DWORD lastSent;         // tick count of the last batch sent (or of the start)
};

void Debug(const wchar_t *text)
{
    wchar_t line[PathChars + 8];
    StringCchPrintfW(line, ARRAYSIZE(line), L"%s\r\n", text);
    OutputDebugStringW(line);
}

bool Stopped(const SearchState &search)
{
    return StopRequested || search.criteria.generation <= StoppedSearch;
}

// Folder path, "\" unless it is "My Device" or ends in one, then name; false when too long.
bool JoinPath(const wchar_t *folder, const wchar_t *name, wchar_t *path, size_t cchPath)
{
    size_t length = wcslen(folder);
    bool separator = _wcsicmp(folder, L"My Device") != 0 && (length == 0 || folder[length - 1] != L'\\');
    return SUCCEEDED(StringCchPrintfW(path, cchPath, separator ? L"%s\\%s" : L"%s%s", folder, name));
}

void SendBatch(SearchState &search)
{
    if (search.batched == 0)
        return;
    FoundBatch batch = {search.batched, search.batch ? search.batch : &search.single};
    SendMessageW(search.criteria.page, FindFoundMessage, (WPARAM)search.criteria.generation,
                 (LPARAM)&batch);
    search.batched = 0;
    search.lastSent = GetTickCount();
}

void Report(SearchState &search, const wchar_t *folder, const WIN32_FIND_DATAW &entry)
{
    // Without room for a batch each row goes alone.
    FoundEntry &row = search.batch ? search.batch[search.batched] : search.single;
    ++search.batched;
    StringCchCopyW(row.folder, PathChars, folder);
    StringCchCopyW(row.name, PathChars, entry.cFileName);
    row.size = entry.nFileSizeLow;
    row.isFolder = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    row.lastWrite = entry.ftLastWriteTime;
    if (!search.batch || search.batched == BatchRows ||
        GetTickCount() - search.lastSent >= BatchWaitMs)
        SendBatch(search);
}

// Year, month and day as one number, so that a range is one comparison.
long DateKey(int year, int month, int day)
{
    return year * 10000L + month * 100L + day;
}

bool Matches(const SearchState &search, const WIN32_FIND_DATAW &entry)
{
    const SearchRequest &c = search.criteria;
    if (c.dateFilterOn) {
        SYSTEMTIME date;
        if (!FileTimeToSystemTime(&entry.ftLastWriteTime, &date))
            return false;
        long key = DateKey(date.wYear, date.wMonth, date.wDay);
        if (key < DateKey(c.fromYear, c.fromMonth, c.fromDay) || key > DateKey(c.toYear, c.toMonth, c.toDay))
            return false;
    }
    if (c.sizeFilterOn) {
        ULONGLONG size = ((ULONGLONG)entry.nFileSizeHigh << 32) | entry.nFileSizeLow;
        switch (c.sizeComparison) {
        case SizeAtMost:
            if (size > c.size)
                return false;
            break;
        case SizeAtLeast:
            if (size < c.size)
                return false;
            break;
        default:
            if (size != c.size)
                return false;
            break;
        }
    }
    return true;
}

} // namespace

// One folder: a matching pass tests the entries the pattern enumerates; a visit runs the matching
// pass and then, unless an exact name was found here, descends into the sub-folders. Answers 1
// when this call matched at least one entry.
int SearchFolder(SearchState &search, const wchar_t *folderPath, int matchingPass)
{
    wchar_t folder[PathChars], pattern[PathChars];
    if (FAILED(StringCchCopyW(folder, ARRAYSIZE(folder), folderPath)) ||
        !JoinPath(folder, matchingPass ? search.pattern : L"*.*", pattern, ARRAYSIZE(pattern)))
        return 0; // deeper than a path can be: nothing to find there

    if (!matchingPass) {
        int added = SearchFolder(search, folder, 1);
        if (added && !search.criteria.hasWildcard)
            return added;
    }

    Debug(pattern);
    Debug(search.pattern);
    WIN32_FIND_DATAW entry;
    HANDLE enumeration = FindFirstFileW(pattern, &entry);
    if (enumeration == INVALID_HANDLE_VALUE) {
        if (GetLastError() != ERROR_NO_MORE_FILES)
            Debug(L"FindFirstFile returned invalid handle.");
        return 0;
    }
    int added = 0;
    bool first = true;
    do {
        if (!first && Stopped(search))
            break;
        first = false;
        if (wcscmp(entry.cFileName, L".") == 0 || wcscmp(entry.cFileName, L"..") == 0)
            continue;
        if (matchingPass) {
            if (Matches(search, entry)) {
                ++search.found;
                Report(search, folder, entry);
                added = 1;
            }
        } else if (search.criteria.includeSubfolders &&
                   (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            if (Stopped(search))
                break;
            wchar_t child[PathChars];
            if (!JoinPath(folder, entry.cFileName, child, ARRAYSIZE(child))) {
                Debug(entry.cFileName);
                continue;
            }
            Debug(child);
            SearchFolder(search, child, 0);
        }
    } while (FindNextFileW(enumeration, &entry));
    FindClose(enumeration);
    return added;
}

SearchRequest *NewSearchRequest(const wchar_t *pattern, const wchar_t *folder)
{
    SearchRequest *request = (SearchRequest *)LocalAlloc(LPTR, sizeof(SearchRequest));
    if (!request)
        return nullptr;
    size_t patternChars = wcslen(pattern) + 1, folderChars = wcslen(folder) + 1;
    request->pattern = (wchar_t *)LocalAlloc(LMEM_FIXED, patternChars * sizeof(wchar_t));
    request->folder = (wchar_t *)LocalAlloc(LMEM_FIXED, folderChars * sizeof(wchar_t));
    if (!request->pattern || !request->folder) {
        FreeSearchRequest(request);
        return nullptr;
    }
    StringCchCopyW(request->pattern, patternChars, pattern);
    StringCchCopyW(request->folder, folderChars, folder);
    return request;
}

void FreeSearchRequest(SearchRequest *request)
{
    if (!request)
        return;
    if (request->pattern)
        LocalFree(request->pattern);
    if (request->folder)
        LocalFree(request->folder);
    LocalFree(request);
}

LONG BeginSearch()
{
    StopRequested = 0;
    return InterlockedIncrement(&SearchGeneration);
}

void StopSearches()
{
    InterlockedExchange(&StoppedSearch, SearchGeneration);
    StopRequested = 1;
}

DWORD WINAPI SearchThreadProc(LPVOID lpParameter)
{
    InterlockedIncrement(&RunningSearches);
    SearchRequest *request = (SearchRequest *)lpParameter;
    SearchState search = {};
    search.criteria = *request;
    search.criteria.pattern = search.criteria.folder = nullptr;
    wchar_t folder[PathChars];
    bool fits = SUCCEEDED(StringCchCopyW(search.pattern, PathChars, request->pattern)) &&
                SUCCEEDED(StringCchCopyW(folder, PathChars, request->folder));
    FreeSearchRequest(request);
    search.batch = (FoundEntry *)LocalAlloc(LMEM_FIXED, BatchRows * sizeof(FoundEntry));
    search.lastSent = GetTickCount();

    int result = fits ? SearchFolder(search, folder, 0) : 0;

    SendBatch(search);
    if (search.batch)
        LocalFree(search.batch);
    SendMessageW(search.criteria.page, FindDoneMessage, (WPARAM)search.criteria.generation,
                 (LPARAM)search.found);
    InterlockedDecrement(&RunningSearches);
    return (DWORD)result;
}
