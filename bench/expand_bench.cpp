// Expansion of large folders: the time to fill, sort and show a folder of 1,000 and of 10,000
// files beside a bare enumeration of the same folder, and the memory the items take.
//   expand_bench [DEVICE-FOLDER]   (default: a new folder in %TEMP%, removed afterwards)
// Reports figures; passes or fails nothing.
#define CE_HOST_SIDE // device paths go through the Ce* functions by name, host paths directly
#include "resources/resource.h"
#include "shell/appstate.h"
#include "shell/settings.h"
#include "shell/startup.h"
#include "tree/captions.h"
#include "tree/expand.h"
#include "tree/items.h"

#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

const int Runs = 5;

double Now()
{
    static LARGE_INTEGER frequency;
    if (!frequency.QuadPart)
        QueryPerformanceFrequency(&frequency);
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return counter.QuadPart * 1000.0 / frequency.QuadPart;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void Pump()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

PROCESS_MEMORY_COUNTERS Memory()
{
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof(counters);
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
    return counters;
}

// A folder of n files with names of varied case and length, written through the object store.
bool MakeFolder(const std::wstring &folder, int n)
{
    if (!CeCreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        return false;
    for (int i = 0; i < n; ++i) {
        wchar_t name[64];
        // A scrambled order so the file system's order is not already the sorted one.
        unsigned key = (unsigned)i * 2654435761u;
        StringCchPrintfW(name, ARRAYSIZE(name), L"%s\\%c%08x file %d.%s", folder.c_str(),
                         (key >> 28) % 2 ? L'D' : L'd', key, i, i % 3 ? L"txt" : L"exe");
        HANDLE file = CeCreateFileW(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return false;
        DWORD written;
        WriteFile(file, name, (DWORD)(i % 7) * 100, &written, nullptr);
        CloseHandle(file);
    }
    return true;
}

double BareEnumeration(const std::wstring &folder)
{
    double start = Now();
    WIN32_FIND_DATAW entry;
    HANDLE search = CeFindFirstFileW((folder + L"\\*.*").c_str(), &entry);
    int count = 0;
    if (search != INVALID_HANDLE_VALUE) {
        do
            ++count;
        while (CeFindNextFileW(search, &entry));
        CeFindClose(search);
    }
    return Now() - start;
}

HTREEITEM ChildNamed(HTREEITEM parent, const wchar_t *caption)
{
    for (HTREEITEM child = TreeView_GetChild(TreeWindow, parent); child;
         child = TreeView_GetNextSibling(TreeWindow, child)) {
        wchar_t text[260];
        TVITEMW item = {};
        item.mask = TVIF_TEXT;
        item.hItem = child;
        item.pszText = text;
        item.cchTextMax = ARRAYSIZE(text);
        if (TreeView_GetItem(TreeWindow, &item) && wcscmp(text, caption) == 0)
            return child;
    }
    return nullptr;
}

std::vector<std::wstring> Captions(HTREEITEM parent)
{
    std::vector<std::wstring> captions;
    for (HTREEITEM child = TreeView_GetChild(TreeWindow, parent); child;
         child = TreeView_GetNextSibling(TreeWindow, child)) {
        wchar_t text[260];
        TVITEMW item = {};
        item.mask = TVIF_TEXT;
        item.hItem = child;
        item.pszText = text;
        item.cchTextMax = ARRAYSIZE(text);
        TreeView_GetItem(TreeWindow, &item);
        captions.push_back(text);
    }
    return captions;
}

// A user's expansion and collapse (keyboard on the selected item): the control reports both
// every time, so the real handlers fill and discard the folder.
double UserExpand(HTREEITEM item)
{
    TreeView_SelectItem(TreeWindow, item);
    double start = Now();
    SendMessageW(TreeWindow, WM_KEYDOWN, VK_ADD, 0);
    UpdateWindow(MainWindow);
    return Now() - start;
}

void UserCollapse(HTREEITEM item)
{
    TreeView_SelectItem(TreeWindow, item);
    SendMessageW(TreeWindow, WM_KEYDOWN, VK_SUBTRACT, 0);
    Pump();
}

// The same fill with each item inserted at its sorted position.
double SortedInsertionExpand(HTREEITEM item)
{
    double start = Now();
    PopulateOnExpand = false;
    wchar_t pattern[260];
    BuildFolderPattern(TreeWindow, item, pattern, ARRAYSIZE(pattern));
    PopulateFolderAt(TreeWindow, pattern, item, TVI_SORT);
    SortChildren(TreeWindow, item);
    TreeView_Expand(TreeWindow, item, TVE_EXPAND);
    PopulateOnExpand = true;
    UpdateWindow(MainWindow);
    return Now() - start;
}

// The steps of the expanding handler one by one, each timed: fill, sort, show.
void Phases(HTREEITEM item, double *fill, double *sort, double *show)
{
    PopulateOnExpand = false;
    wchar_t pattern[260];
    BuildFolderPattern(TreeWindow, item, pattern, ARRAYSIZE(pattern));
    double start = Now();
    PopulateFolder(TreeWindow, pattern, item);
    double filled = Now();
    SortChildren(TreeWindow, item);
    double sorted = Now();
    TreeView_Expand(TreeWindow, item, TVE_EXPAND);
    UpdateWindow(MainWindow);
    double shown = Now();
    PopulateOnExpand = true;
    *fill = filled - start;
    *sort = sorted - filled;
    *show = shown - sorted;
}

// What the control costs per message here (the fill sends one per file), and one debug line
// (the fill writes one per file while sizes are shown).
double MessageCost(int n)
{
    double start = Now();
    for (int i = 0; i < n; ++i)
        TreeView_GetCount(TreeWindow);
    return Now() - start;
}

double DebugLineCost(int n)
{
    double start = Now();
    for (int i = 0; i < n; ++i)
        OutputDebugStringW(L"(1.5 KB)\r\n");
    return Now() - start;
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    std::wstring device;
    bool temporary = argc < 2;
    if (temporary) {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        device = std::wstring(temp) + L"tarnwick-bench-" + std::to_wstring(GetCurrentProcessId());
    } else {
        device = argv[1];
    }
    CreateDirectoryW(device.c_str(), nullptr);
    CreateDirectoryW((device + L"\\store").c_str(), nullptr);
    if (!CeStoreSetDevice(device.c_str())) {
        fwprintf(stderr, L"cannot use the device %ls\n", device.c_str());
        return 1;
    }
    const int sizes[2] = {1000, 10000};
    for (int n : sizes) {
        if (!MakeFolder(L"\\Files " + std::to_wstring(n), n)) {
            fwprintf(stderr, L"cannot write the folder of %d files\n", n);
            return 1;
        }
    }

    PROCESS_MEMORY_COUNTERS empty = Memory();
    if (!StartTarnwick(GetModuleHandleW(nullptr), SW_SHOW)) {
        fwprintf(stderr, L"Tarnwick did not start\n");
        return 1;
    }
    Pump();
    PROCESS_MEMORY_COUNTERS started = Memory();
    HTREEITEM root = TreeView_GetRoot(TreeWindow);

    wprintf(L"Expansion of a folder of n files (median of %d runs; sizes in captions on)\n", Runs);
    wprintf(L"%8ls %14ls %14ls %8ls\n", L"files", L"enumerate ms", L"expand ms", L"ratio");
    double expandCost[2] = {};
    SIZE_T perItem = 0, peak = 0;
    std::vector<std::wstring> kept[2];
    for (int s = 0; s < 2; ++s) {
        int n = sizes[s];
        std::wstring folder = L"\\Files " + std::to_wstring(n);
        HTREEITEM item = ChildNamed(root, (L"Files " + std::to_wstring(n)).c_str());
        if (!item) {
            fwprintf(stderr, L"no item for %ls\n", folder.c_str());
            return 1;
        }
        std::vector<double> enumerate, expand;
        for (int run = 0; run < Runs; ++run) {
            enumerate.push_back(BareEnumeration(folder));
            expand.push_back(UserExpand(item));
            if (run == Runs - 1) {
                kept[s] = Captions(item);
                PROCESS_MEMORY_COUNTERS full = Memory();
                if (n == 10000 && full.PagefileUsage > started.PagefileUsage)
                    perItem = (full.PagefileUsage - started.PagefileUsage) / n;
            }
            UserCollapse(item);
        }
        double e = Median(enumerate), x = Median(expand);
        expandCost[s] = x;
        wprintf(L"%8d %14.1f %14.1f %8.2f\n", n, e, x, x / e);
    }
    for (int s = 0; s < 2; ++s) {
        int n = sizes[s];
        HTREEITEM item = ChildNamed(root, (L"Files " + std::to_wstring(n)).c_str());
        double fill, sort, show;
        Phases(item, &fill, &sort, &show);
        UserCollapse(item);
        wprintf(L"%8d files: fill %.1f ms, sort %.1f ms, show %.1f ms\n", n, fill, sort, show);
    }
    wprintf(L"10,000 tree messages: %.1f ms; 10,000 debug lines: %.1f ms\n", MessageCost(10000),
            DebugLineCost(10000));
    peak = Memory().PeakPagefileUsage;
    wprintf(L"growth of the expansion, 10,000 / 1,000 files: %.1f (n log n: 13.3)\n",
            expandCost[1] / expandCost[0]);
    wprintf(L"memory: program started %zu KB private, %zu bytes per item of 10,000, peak %zu KB "
            L"(before start %zu KB)\n",
            (size_t)(started.PagefileUsage / 1024), (size_t)perItem, (size_t)(peak / 1024),
            (size_t)(empty.PagefileUsage / 1024));

    // Inserting each item at its sorted position instead, once per size (it is slow).
    wprintf(L"sorted insertion (TVI_SORT) instead of insert at end + one sort:\n");
    for (int s = 0; s < 2; ++s) {
        int n = sizes[s];
        HTREEITEM item = ChildNamed(root, (L"Files " + std::to_wstring(n)).c_str());
        double x = SortedInsertionExpand(item);
        bool same = Captions(item) == kept[s];
        UserCollapse(item);
        wprintf(L"%8d files: %10.1f ms, %.1f times insert at end; same order: %ls\n", n, x,
                x / expandCost[s], same ? L"yes" : L"NO");
    }

    DestroyWindow(MainWindow);
    Pump();
    if (temporary) {
        for (int n : sizes) {
            std::wstring folder = L"\\Files " + std::to_wstring(n);
            WIN32_FIND_DATAW entry;
            HANDLE search = CeFindFirstFileW((folder + L"\\*.*").c_str(), &entry);
            if (search != INVALID_HANDLE_VALUE) {
                do
                    CeDeleteFileW((folder + L"\\" + entry.cFileName).c_str());
                while (CeFindNextFileW(search, &entry));
                CeFindClose(search);
            }
            CeRemoveDirectoryW(folder.c_str());
        }
        CeStoreSetDevice(nullptr);
        RemoveDirectoryW((device + L"\\store").c_str());
        RemoveDirectoryW(device.c_str());
    }
    return 0;
}
