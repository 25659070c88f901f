// Folder expansion inside the program's own process: the time to fill, sort and show a folder
// of 1,000, 2,000 and 10,000 files, to collapse it and to fill it again, with True Icon off and
// on, beside the raw host enumeration and the object store's of the same folder; the memory the
// items take.
//   expand_bench [DEVICE-FOLDER]   (default: a new folder in %TEMP%, removed afterwards)
// Reports figures; passes or fails nothing.
#include "bench_tree.h"

#include "resources/resource.h"
#include "shell/appstate.h"
#include "shell/settings.h"
#include "shell/startup.h"
#include "tree/captions.h"
#include "tree/expand.h"
#include "tree/items.h"

#include <psapi.h>

#include <cstdio>

namespace {

const int Runs = 5;
const int Sizes[3] = {1000, 2000, 10000};

PROCESS_MEMORY_COUNTERS Memory()
{
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof(counters);
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
    return counters;
}

std::vector<std::wstring> Captions(HTREEITEM parent)
{
    std::vector<std::wstring> captions;
    for (HTREEITEM child = TreeView_GetChild(TreeWindow, parent); child;
         child = TreeView_GetNextSibling(TreeWindow, child))
        captions.push_back(Caption(child));
    return captions;
}

// A user's expansion and collapse (keyboard on the selected item): the control reports both
// every time, so the real handlers fill and discard the folder. Each answers the time until the
// tree is painted; `settled` adds what the program does after the paint (pictures shown later).
double UserKey(HTREEITEM item, WPARAM key, double *settled = nullptr)
{
    TreeView_SelectItem(TreeWindow, item);
    Pump();
    double start = Now();
    SendMessageW(TreeWindow, WM_KEYDOWN, key, 0);
    UpdateWindow(MainWindow);
    double painted = Now() - start;
    Pump();
    UpdateWindow(MainWindow);
    if (settled)
        *settled = Now() - start;
    return painted;
}

double UserExpand(HTREEITEM item, double *settled = nullptr)
{
    return UserKey(item, VK_ADD, settled);
}

// A collapse is drawn once the program has reached its queue again (its children go then too).
double UserCollapse(HTREEITEM item)
{
    double settled = 0;
    UserKey(item, VK_SUBTRACT, &settled);
    return settled;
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

void SetTrueIcon(int on)
{
    if (Settings.TrueIcon != on)
        ToggleTrueIcon(); // loads or drops the type icons and refreshes the tree, as the menu does
    Pump();
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    bool temporary;
    std::wstring device = BenchDevice(argc, argv, L"tarnwick-bench-", &temporary);
    if (!OpenBenchDevice(device))
        return 1;
    for (int n : Sizes) {
        if (!MakeBenchFolder(n)) {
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

    wprintf(L"In-process: keys on the selected folder until painted (median of %d runs; sizes in "
            L"captions on; \"settled\": until the program is idle again)\n",
            Runs);
    wprintf(L"%5ls %6ls %7ls %7ls %9ls %9ls %9ls %9ls %7ls %7ls %7ls\n", L"icon", L"files",
            L"raw", L"store", L"expand", L"settled", L"collapse", L"re-exp", L"exp/raw",
            L"exp/sto", L"col/exp");
    double expandCost[2][3] = {};
    SIZE_T perItem = 0;
    std::vector<std::wstring> kept[3];
    for (int trueIcon = 0; trueIcon < 2; ++trueIcon) {
        SetTrueIcon(trueIcon);
        HTREEITEM root = TreeView_GetRoot(TreeWindow);
        for (int s = 0; s < 3; ++s) {
            int n = Sizes[s];
            HTREEITEM item = ChildNamed(root, BenchFolder(n).c_str() + 1);
            if (!item) {
                fwprintf(stderr, L"no item for %ls\n", BenchFolder(n).c_str());
                return 1;
            }
            std::vector<double> raw, store, expand, settled, collapse, again;
            for (int run = 0; run < Runs; ++run) {
                raw.push_back(RawEnumeration(n));
                store.push_back(StoreEnumeration(n));
                double idle = 0;
                expand.push_back(UserExpand(item, &idle));
                settled.push_back(idle);
                if (run == Runs - 1 && !trueIcon) {
                    kept[s] = Captions(item);
                    PROCESS_MEMORY_COUNTERS full = Memory();
                    if (n == 10000 && full.PagefileUsage > started.PagefileUsage)
                        perItem = (full.PagefileUsage - started.PagefileUsage) / n;
                }
                collapse.push_back(UserCollapse(item));
                again.push_back(UserExpand(item));
                UserCollapse(item);
                // A slow configuration is measured once: the table stays the same, only noisier.
                if (expand.back() > 5000 || collapse.back() > 5000)
                    break;
            }
            double w = Median(raw), t = Median(store), x = Median(expand), c = Median(collapse);
            expandCost[trueIcon][s] = x;
            wprintf(L"%5ls %6d %7.1f %7.1f %9.1f %9.1f %9.1f %9.1f %7.2f %7.2f %7.2f\n",
                    trueIcon ? L"on" : L"off", n, w, t, x, Median(settled), c, Median(again), x / w,
                    x / t, c / x);
            fflush(stdout);
        }
    }
    wprintf(L"True Icon on / off, expansion: %.2f (1,000), %.2f (2,000), %.2f (10,000)\n",
            expandCost[1][0] / expandCost[0][0], expandCost[1][1] / expandCost[0][1],
            expandCost[1][2] / expandCost[0][2]);
    SetTrueIcon(0);
    HTREEITEM root = TreeView_GetRoot(TreeWindow);

    for (int s = 0; s < 3; s += 2) {
        int n = Sizes[s];
        HTREEITEM item = ChildNamed(root, BenchFolder(n).c_str() + 1);
        double fill, sort, show;
        Phases(item, &fill, &sort, &show);
        UserCollapse(item);
        wprintf(L"%8d files: fill %.1f ms, sort %.1f ms, show %.1f ms\n", n, fill, sort, show);
    }
    wprintf(L"10,000 tree messages: %.1f ms; 10,000 debug lines: %.1f ms\n", MessageCost(10000),
            DebugLineCost(10000));
    SIZE_T peak = Memory().PeakPagefileUsage;
    wprintf(L"growth of the expansion, 10,000 / 1,000 files: %.1f (n log n: 13.3)\n",
            expandCost[0][2] / expandCost[0][0]);
    wprintf(L"memory: program started %zu KB private, %zu bytes per item of 10,000, peak %zu KB "
            L"(before start %zu KB)\n",
            (size_t)(started.PagefileUsage / 1024), (size_t)perItem, (size_t)(peak / 1024),
            (size_t)(empty.PagefileUsage / 1024));

    // Inserting each item at its sorted position instead, once per size (it is slow).
    wprintf(L"sorted insertion (TVI_SORT) instead of insert at end + one sort:\n");
    for (int s = 0; s < 3; s += 2) {
        int n = Sizes[s];
        HTREEITEM item = ChildNamed(root, BenchFolder(n).c_str() + 1);
        double x = SortedInsertionExpand(item);
        bool same = Captions(item) == kept[s];
        UserCollapse(item);
        wprintf(L"%8d files: %10.1f ms, %.1f times insert at end; same order: %ls\n", n, x,
                x / expandCost[0][s], same ? L"yes" : L"NO");
    }

    DestroyWindow(MainWindow);
    Pump();
    if (temporary) {
        for (int n : Sizes)
            RemoveBenchFolder(n);
        CeStoreSetDevice(nullptr);
        RemoveDirectoryW((device + L"\\store").c_str());
        RemoveDirectoryW(device.c_str());
    }
    return 0;
}
