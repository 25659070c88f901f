// Find: a search from the Find click to "N file(s) found" over trees of 100,000 and 20,000
// entries, beside a bare recursive walk of the same tree through the object store, and the sort
// of 20,000 rows by each column.
//   find_bench [DEVICE-FOLDER [PERCENT]]   (default: a new folder in %TEMP%, removed afterwards;
//                                          PERCENT scales the trees' top-level folders)
// Reports figures; passes or fails nothing.
#include "bench_tree.h"

#include "find/finddialog.h"
#include "find/results.h"
#include "find/search.h"
#include "resources/dialog_ids.h"
#include "resources/find_ids.h"
#include "shell/appstate.h"
#include "shell/dialogs.h"
#include "shell/startup.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

const int Runs = 5;

// A tree of `top` folders, each with `sub` sub-folders of `files` files; every `txtEvery`-th
// file is a .txt. Answers the number of entries (folders and files).
int MakeTree(const std::wstring &root, int top, int sub, int files, int txtEvery)
{
    if (!CeCreateDirectoryW(root.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        return -1;
    int entries = 0, n = 0;
    for (int t = 0; t < top; ++t) {
        std::wstring a = root + L"\\Folder " + std::to_wstring(t);
        CeCreateDirectoryW(a.c_str(), nullptr);
        ++entries;
        for (int s = 0; s < sub; ++s) {
            std::wstring b = a + L"\\Sub " + std::to_wstring(s);
            CeCreateDirectoryW(b.c_str(), nullptr);
            ++entries;
            for (int f = 0; f < files; ++f, ++n) {
                wchar_t name[64];
                StringCchPrintfW(name, ARRAYSIZE(name), L"\\document %06d.%s", n, n % txtEvery ? L"dat" : L"txt");
                HANDLE file = CeCreateFileW((b + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                            FILE_ATTRIBUTE_NORMAL, nullptr);
                if (file == INVALID_HANDLE_VALUE)
                    return -1;
                DWORD written;
                WriteFile(file, name, (DWORD)(n % 5) * 300, &written, nullptr);
                CloseHandle(file);
                ++entries;
            }
        }
    }
    return entries;
}

// What a search needs at the least: one enumeration per folder, every entry looked at.
int BareWalk(const std::wstring &folder, const wchar_t *suffix)
{
    int matched = 0;
    WIN32_FIND_DATAW entry;
    HANDLE search = CeFindFirstFileW((folder + L"\\*.*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    do {
        size_t length = wcslen(entry.cFileName), tail = wcslen(suffix);
        if (length >= tail && _wcsicmp(entry.cFileName + length - tail, suffix) == 0)
            ++matched;
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            matched += BareWalk(folder + L"\\" + entry.cFileName, suffix);
    } while (CeFindNextFileW(search, &entry));
    CeFindClose(search);
    return matched;
}

std::wstring Text(HWND window)
{
    wchar_t text[100] = L"";
    GetWindowTextW(window, text, ARRAYSIZE(text));
    return text;
}

// One search through the open dialog: from the Find click until the status line has the count.
double TimedSearch(const wchar_t *folder, const wchar_t *pattern, int *rows)
{
    SetDlgItemTextW(FindNamePage, IDC_LOOK_IN, folder);
    SetDlgItemTextW(FindNamePage, IDC_NAMED, pattern);
    HWND button = GetDlgItem(FindNamePage, IDC_FIND_BUTTON);
    HWND status = GetDlgItem(FindDialogWindow, IDC_FIND_STATUS);
    double start = Now();
    SendMessageW(button, BM_CLICK, 0, 0);
    // The end comes as a sent message, which GetMessage handles without returning: wait briefly
    // and look each time.
    while (Text(status).empty() || Text(button) != L"Find") {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
        Pump();
    }
    double elapsed = Now() - start;
    *rows = ListView_GetItemCount(GetDlgItem(FindNamePage, IDC_RESULTS));
    return elapsed;
}

// What one message from another thread costs here: the price of a row sent on its own.
double CrossThreadMessageCost(HWND target, int n)
{
    struct Job {
        HWND target;
        int n;
    } job = {target, n};
    double start = Now();
    HANDLE thread = CreateThread(nullptr, 0, [](LPVOID parameter) -> DWORD {
        Job *job = (Job *)parameter;
        for (int i = 0; i < job->n; ++i)
            SendMessageW(job->target, WM_NULL, 0, 0);
        return 0;
    }, &job, 0, nullptr);
    while (MsgWaitForMultipleObjects(1, &thread, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0)
        Pump();
    CloseHandle(thread);
    return Now() - start;
}

// The engine alone: the same search on this thread, its rows taken by a window that keeps nothing.
double EngineAlone(const wchar_t *folder, const wchar_t *pattern)
{
    HWND sink = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    SearchRequest *request = NewSearchRequest(pattern, folder);
    request->page = sink;
    request->generation = BeginSearch();
    request->hasWildcard = 1;
    request->includeSubfolders = 1;
    double start = Now();
    SearchThreadProc(request);
    double elapsed = Now() - start;
    DestroyWindow(sink);
    return elapsed;
}

struct Figures {
    int entries100k = 0, entries20k = 0;
    int percent = 100;
};
Figures g_figures;

void CALLBACK RunBenchmarks(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(nullptr, id);
    // Only the Name page shows, as for a user; the list is on screen while rows arrive.
    struct Tree {
        const wchar_t *folder;
        const wchar_t *pattern, *suffix;
        int entries;
    } trees[] = {
        {L"\\Tree 100000\\", L"*.txt", L".txt", g_figures.entries100k},
        {L"\\Tree 20000\\", L"*.*", L"", g_figures.entries20k},
    };
    wprintf(L"Search from the Find click to \"N file(s) found\" (median of %d runs), beside a bare "
            L"recursive FindFirstFileW/FindNextFileW walk of the same tree\n", Runs);
    wprintf(L"%-8ls %8ls %8ls %10ls %10ls %7ls %12ls\n", L"pattern", L"entries", L"rows", L"walk ms",
            L"search ms", L"ratio", L"us per row");
    for (const Tree &tree : trees) {
        std::wstring host = std::wstring(tree.folder);
        host.pop_back();
        std::vector<double> walks, searches;
        int rows = 0, walked = 0;
        for (int run = 0; run < Runs; ++run) {
            double start = Now();
            walked = BareWalk(host, tree.suffix);
            walks.push_back(Now() - start);
            searches.push_back(TimedSearch(tree.folder, tree.pattern, &rows));
        }
        std::vector<double> engine;
        for (int run = 0; run < Runs; ++run)
            engine.push_back(EngineAlone(tree.folder, tree.pattern));
        double walk = Median(walks), search = Median(searches);
        wprintf(L"%-8ls %8d %8d %10.1f %10.1f %7.2f %12.1f\n", tree.pattern, tree.entries, rows, walk, search,
                search / walk, rows ? (search - walk) * 1000.0 / rows : 0.0);
        if (walked != rows)
            wprintf(L"  (the walk matched %d)\n", walked);
        wprintf(L"  the engine alone, rows taken by nothing: %.1f ms (%.2f of the walk)\n", Median(engine),
                Median(engine) / walk);
    }

    // The 20,000 rows of the last search, sorted by each column (a tap on its header).
    HWND list = GetDlgItem(FindNamePage, IDC_RESULTS);
    wprintf(L"Sort of %d rows (one header tap, median of %d):\n", ListView_GetItemCount(list), Runs);
    const wchar_t *headers[] = {L"Name", L"Location", L"Size", L"Modified"};
    for (int column = 0; column < 4; ++column) {
        std::vector<double> times;
        for (int run = 0; run < Runs; ++run) {
            double start = Now();
            ResultsColumnClick(list, column);
            times.push_back(Now() - start);
        }
        wprintf(L"  %-9ls %8.1f ms\n", headers[column], Median(times));
    }
    // The same rows put in by this thread as the page does with a batch: what the list costs.
    {
        HWND list = GetDlgItem(FindNamePage, IDC_RESULTS);
        int rows = ListView_GetItemCount(list);
        double cleared = Now();
        ListView_DeleteAllItems(list);
        wprintf(L"clearing %d rows: %.1f ms\n", rows, Now() - cleared);
        FILETIME time;
        GetSystemTimeAsFileTime(&time);
        double start = Now();
        SendMessageW(list, WM_SETREDRAW, FALSE, 0);
        for (int i = 0; i < rows; ++i) {
            wchar_t folder[64], name[64];
            StringCchPrintfW(folder, ARRAYSIZE(folder), L"\\Tree 20000\\Folder %d\\Sub %d", i % 20, i % 10);
            StringCchPrintfW(name, ARRAYSIZE(name), L"document %06d.dat", i);
            AddFindResult(list, folder, name, 600, 0, &time);
        }
        SendMessageW(list, WM_SETREDRAW, TRUE, 0);
        double added = Now() - start;
        InvalidateRect(list, nullptr, FALSE);
        UpdateWindow(list);
        wprintf(L"%d rows added by the list's own thread in one batch: %.1f ms, %.1f us per row "
                L"(paint after: %.1f ms)\n",
                rows, added, rows ? added * 1000.0 / rows : 0.0, Now() - start - added);
    }

    int n = 20000;
    double message = CrossThreadMessageCost(FindNamePage, n);
    wprintf(L"one message from another thread: %.1f us (%d in %.1f ms)\n", message * 1000.0 / n, n, message);

    fflush(stdout);
    PostMessageW(FindDialogWindow, WM_COMMAND, IDOK, 0);
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    bool temporary;
    std::wstring device = BenchDevice(argc, argv, L"tarnwick-find-bench-", &temporary);
    if (argc >= 3)
        g_figures.percent = std::max(1, std::min(100, _wtoi(argv[2])));
    setvbuf(stdout, nullptr, _IONBF, 0);
    if (!OpenBenchDevice(device))
        return 1;
    double made = Now();
    // 100 x 10 folders of 99 files: 100,100 entries, every 99th file a .txt (1,000 matches);
    // 20 x 10 folders of 99 files: 20,020 entries.
    g_figures.entries100k = MakeTree(L"\\Tree 100000", g_figures.percent, 10, 99, 99);
    g_figures.entries20k = MakeTree(L"\\Tree 20000", std::max(1, g_figures.percent / 5), 10, 99, 1000000);
    if (g_figures.entries100k <= 0 || g_figures.entries20k <= 0) {
        fwprintf(stderr, L"cannot write the trees\n");
        return 1;
    }
    wprintf(L"trees written in %.1f s\n", (Now() - made) / 1000.0);

    if (!StartTarnwick(GetModuleHandleW(nullptr), SW_SHOW)) {
        fwprintf(stderr, L"Tarnwick did not start\n");
        return 1;
    }
    Pump();
    SetTimer(nullptr, 0, 200, RunBenchmarks);
    RunResourceDialog(MainWindow, IDD_FIND, FindDialogProc);
    DestroyWindow(MainWindow);
    Pump();
    if (temporary) {
        CeStoreSetDevice(nullptr);
        RemoveHostTree(device);
    }
    return 0;
}
