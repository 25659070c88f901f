// Folder opening and closing as a user meets it: the real Tarnwick.exe on a display, started in
// this prefix, a folder of n files opened and closed by a tap on its button after the tree has
// been scrolled and painted, each timed from here until the tree is painted again; beside the
// raw host enumeration and the object store's of the same folder, in the same run.
//   tree_driver DEVICE-FOLDER TARNWICK-EXE [RUNS [SIZES]]   (SIZES: "1000,2000,10000")
// DEVICE-FOLDER holds "store" (made when missing); the folders "\Files n" are written into it.
// Reports figures; passes or fails nothing.
#include "bench_folders.h"

#include <commctrl.h>

#include <cstdio>
#include <cstring>

namespace {

// A wait gives up after this long: the figure then reads "> limit" and Tarnwick is restarted.
const DWORD WaitLimit = 90000;
std::vector<int> Sizes = {1000, 2000, 10000};

struct Target {
    PROCESS_INFORMATION process;
    HWND main, tree;
    char *remote; // a page in Tarnwick's memory for the structures the tree reads and writes
};

Target App;

LRESULT Ask(UINT message, WPARAM wParam, LPARAM lParam)
{
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(App.tree, message, wParam, lParam, SMTO_NORMAL, WaitLimit, &answer);
    return (LRESULT)answer;
}

template <typename T> void Put(const T &value, size_t offset = 0)
{
    WriteProcessMemory(App.process.hProcess, App.remote + offset, &value, sizeof(value), nullptr);
}

template <typename T> void Get(T &value, size_t offset = 0)
{
    ReadProcessMemory(App.process.hProcess, App.remote + offset, &value, sizeof(value), nullptr);
}

std::wstring Caption(HTREEITEM item)
{
    const size_t textAt = 256;
    TVITEMW data = {};
    data.mask = TVIF_TEXT;
    data.hItem = item;
    data.pszText = (wchar_t *)(App.remote + textAt);
    data.cchTextMax = 260;
    Put(data);
    if (!Ask(TVM_GETITEMW, 0, (LPARAM)App.remote))
        return L"";
    wchar_t text[260] = L"";
    ReadProcessMemory(App.process.hProcess, App.remote + textAt, text, sizeof(text), nullptr);
    text[259] = L'\0';
    return text;
}

HTREEITEM ChildNamed(HTREEITEM parent, const std::wstring &caption)
{
    for (HTREEITEM child = (HTREEITEM)Ask(TVM_GETNEXTITEM, TVGN_CHILD, (LPARAM)parent); child;
         child = (HTREEITEM)Ask(TVM_GETNEXTITEM, TVGN_NEXT, (LPARAM)child)) {
        if (Caption(child) == caption)
            return child;
    }
    return nullptr;
}

bool Expanded(HTREEITEM item)
{
    return (Ask(TVM_GETITEMSTATE, (WPARAM)item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
}

// Waits until Tarnwick has answered and painted the tree: the state has come, nothing is left
// to paint, and a round trip has let a paint in progress finish (a message sent now is answered
// when the paint returns, before anything posted after it).
bool WaitPaintedWhen(bool (*done)(HTREEITEM), HTREEITEM item, double start)
{
    while (Now() - start < WaitLimit) {
        if ((!done || done(item)) && !GetUpdateRect(App.tree, nullptr, FALSE)) {
            Ask(WM_NULL, 0, 0);
            return true;
        }
        Sleep(1);
    }
    return false;
}

// True when no shown row shows the program picture (2) any more: every shown program has its
// own icon (the bench's other files have their type's icon from the start).
bool ShownIconsIn(HTREEITEM)
{
    UINT rows = (UINT)Ask(TVM_GETVISIBLECOUNT, 0, 0) + 1;
    for (HTREEITEM row = (HTREEITEM)Ask(TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0); row && rows;
         row = (HTREEITEM)Ask(TVM_GETNEXTITEM, TVGN_NEXTVISIBLE, (LPARAM)row), --rows) {
        TVITEMW data = {};
        data.mask = TVIF_IMAGE;
        data.hItem = row;
        Put(data);
        Ask(TVM_GETITEMW, 0, (LPARAM)App.remote);
        Get(data);
        if (data.iImage == 2)
            return false;
    }
    return true;
}

bool IsOpen(HTREEITEM item)
{
    return Expanded(item) && Ask(TVM_GETNEXTITEM, TVGN_CHILD, (LPARAM)item);
}

bool IsClosed(HTREEITEM item)
{
    return !Expanded(item) && !Ask(TVM_GETNEXTITEM, TVGN_CHILD, (LPARAM)item);
}

// The item's caption in the tree's client coordinates.
bool CaptionRect(HTREEITEM item, RECT *row)
{
    *row = RECT();
    memcpy(row, &item, sizeof(item)); // the tree reads the item from the rectangle
    Put(*row);
    if (!Ask(TVM_GETITEMRECT, TRUE, (LPARAM)App.remote))
        return false;
    Get(*row);
    return true;
}

// The screen point of the item's expand button, found by the tree's own hit test along its row.
bool ButtonPoint(HTREEITEM item, POINT *point)
{
    RECT row;
    if (!CaptionRect(item, &row))
        return false;
    int first = -1, last = -1;
    for (int x = 0; x < row.left; ++x) {
        TVHITTESTINFO hit = {};
        hit.pt.x = x;
        hit.pt.y = (row.top + row.bottom) / 2;
        Put(hit);
        Ask(TVM_HITTEST, 0, (LPARAM)App.remote);
        Get(hit);
        if (hit.hItem == item && (hit.flags & TVHT_ONITEMBUTTON)) {
            if (first < 0)
                first = x;
            last = x;
        }
    }
    if (first < 0)
        return false;
    point->x = (first + last) / 2;
    point->y = (row.top + row.bottom) / 2;
    ClientToScreen(App.tree, point);
    return true;
}

void Tap(POINT point)
{
    SetCursorPos(point.x, point.y);
    INPUT input[2] = {};
    input[0].type = input[1].type = INPUT_MOUSE;
    input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    input[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, input, sizeof(INPUT));
}

// Taps the folder's button and answers the milliseconds until the tree shows the folder in its
// new state, painted; -1 past the limit. `iconsIn` (for an opening) also waits until the shown
// rows have their own icons.
double TapAndWait(HTREEITEM item, bool open, double *iconsIn = nullptr)
{
    POINT point;
    if (!ButtonPoint(item, &point))
        return -2;
    double start = Now();
    Tap(point);
    if (!WaitPaintedWhen(open ? IsOpen : IsClosed, item, start))
        return -1;
    double painted = Now() - start;
    if (iconsIn)
        *iconsIn = WaitPaintedWhen(ShownIconsIn, item, start) ? Now() - start : -1;
    return painted;
}

// A tap in the middle of an item's caption (it selects the item).
bool TapRow(HTREEITEM item)
{
    RECT row;
    if (!CaptionRect(item, &row))
        return false;
    POINT point = {(row.left + row.right) / 2, (row.top + row.bottom) / 2};
    ClientToScreen(App.tree, &point);
    Tap(point);
    return true;
}

// What a user does in an open folder before closing it: scrolls down its rows, taps one of its
// files and scrolls back up to the folder.
void ScrollThrough()
{
    for (int page = 0; page < 2; ++page) {
        PostMessageW(App.tree, WM_VSCROLL, SB_PAGEDOWN, 0);
        WaitPaintedWhen(nullptr, nullptr, Now());
    }
    if (HTREEITEM shown = (HTREEITEM)Ask(TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0)) {
        TapRow(shown);
        Sleep(50);
        WaitPaintedWhen(nullptr, nullptr, Now());
    }
    PostMessageW(App.tree, WM_VSCROLL, SB_TOP, 0);
    WaitPaintedWhen(nullptr, nullptr, Now());
}

// The − key on the selected folder while the view shows its files further down, as after the
// folder was selected and its rows scrolled through; answers as TapAndWait.
double KeyCloseWhileScrolled(HTREEITEM item)
{
    Ask(TVM_SELECTITEM, TVGN_CARET, (LPARAM)item);
    for (int page = 0; page < 2; ++page) {
        PostMessageW(App.tree, WM_VSCROLL, SB_PAGEDOWN, 0);
        WaitPaintedWhen(nullptr, nullptr, Now());
    }
    double start = Now();
    PostMessageW(App.tree, WM_KEYDOWN, VK_SUBTRACT, 0);
    PostMessageW(App.tree, WM_KEYUP, VK_SUBTRACT, 0);
    if (!WaitPaintedWhen(IsClosed, item, start))
        return -1;
    return Now() - start;
}

void Stop()
{
    if (!App.process.hProcess)
        return;
    if (App.main)
        PostMessageW(App.main, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(App.process.hProcess, 10000) != WAIT_OBJECT_0)
        TerminateProcess(App.process.hProcess, 1);
    WaitForSingleObject(App.process.hProcess, 10000);
    CloseHandle(App.process.hProcess);
    CloseHandle(App.process.hThread);
    App = Target();
}

bool Start(const wchar_t *exe, const wchar_t *device, bool trueIcon)
{
    HKEY key;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Halbrook\\Ostrel", 0, nullptr, 0,
                        KEY_SET_VALUE, nullptr, &key, nullptr) == ERROR_SUCCESS) {
        const wchar_t *value = trueIcon ? L"1" : L"0";
        RegSetValueExW(key, L"TrueIcon", 0, REG_SZ, (const BYTE *)value, 4);
        RegCloseKey(key);
    }
    SetEnvironmentVariableW(L"CE_DEVICE_DIR", device);
    std::wstring command = L"\"" + std::wstring(exe) + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    if (!CreateProcessW(exe, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &App.process))
        return false;
    double start = Now();
    while (Now() - start < 30000) {
        HWND main = FindWindowW(L"Tarnwick", L"Tarnwick");
        HWND tree = main ? GetDlgItem(main, 9001) : nullptr;
        if (tree && IsWindowVisible(main)) {
            App.main = main;
            App.tree = tree;
            break;
        }
        Sleep(20);
    }
    if (!App.tree)
        return false;
    App.remote = (char *)VirtualAllocEx(App.process.hProcess, nullptr, 4096,
                                        MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    HTREEITEM root = (HTREEITEM)Ask(TVM_GETNEXTITEM, TVGN_ROOT, 0);
    if (!App.remote || !WaitPaintedWhen(IsOpen, root, Now()))
        return false;
    Sleep(300); // the window has settled on the display
    return true;
}

void Figure(double ms)
{
    if (ms == -1)
        wprintf(L" %9ls", L">90000");
    else if (ms < 0)
        wprintf(L" %9ls", L"-");
    else
        wprintf(L" %9.1f", ms);
}

// Keeps a figure; false when the step did not finish (the run stops there).
bool Take(std::vector<double> &figures, double ms)
{
    figures.push_back(ms);
    return ms >= 0;
}

// The median, or the failure of a step that did not finish; -2 (no figure) when never taken.
double Result(const std::vector<double> &figures)
{
    if (figures.empty())
        return -2;
    return figures.back() < 0 ? figures.back() : Median(figures);
}

void Ratio(double a, double b)
{
    if (a < 0 || b <= 0)
        wprintf(L" %7ls", L"-");
    else
        wprintf(L" %7.2f", a / b);
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc < 3) {
        fwprintf(stderr, L"usage: tree_driver DEVICE-FOLDER TARNWICK-EXE [RUNS]\n");
        return 2;
    }
    const wchar_t *device = argv[1], *exe = argv[2];
    int runs = argc > 3 ? _wtoi(argv[3]) : 3;
    if (runs < 1)
        runs = 1;
    if (argc > 4) {
        Sizes.clear();
        for (const wchar_t *p = argv[4]; *p;) {
            wchar_t *end;
            long n = wcstol(p, &end, 10);
            if (n > 0)
                Sizes.push_back((int)n);
            p = *end ? end + 1 : end;
        }
    }
    CreateDirectoryW(device, nullptr);
    CreateDirectoryW((std::wstring(device) + L"\\store").c_str(), nullptr);
    if (!CeStoreSetDevice(device)) {
        fwprintf(stderr, L"cannot use the device %ls\n", device);
        return 1;
    }
    for (int n : Sizes) {
        if (!MakeBenchFolder(n)) {
            fwprintf(stderr, L"cannot write the folder of %d files\n", n);
            return 1;
        }
    }

    wprintf(L"Tarnwick.exe on the display, a tap on the folder's button, until the tree is painted "
            L"(median of up to %d runs; one run when a figure passes 5 s); icons-in: until the shown "
            L"programs have their own icons; key-col: the - key on the selected folder while its "
            L"files are scrolled into view\n",
            runs);
    wprintf(L"%5ls %6ls %7ls %7ls %9ls %9ls %9ls %9ls %9ls %7ls %7ls %7ls\n", L"icon", L"files",
            L"raw", L"store", L"expand", L"icons-in", L"collapse", L"re-exp", L"key-col", L"exp/raw",
            L"exp/sto", L"col/exp");
    for (int trueIcon = 0; trueIcon < 2; ++trueIcon) {
        for (int n : Sizes) {
            if (!App.tree && !Start(exe, device, trueIcon)) {
                fwprintf(stderr, L"Tarnwick did not start\n");
                Stop();
                return 1;
            }
            HTREEITEM root = (HTREEITEM)Ask(TVM_GETNEXTITEM, TVGN_ROOT, 0);
            HTREEITEM item = ChildNamed(root, BenchFolder(n).substr(1));
            if (!item) {
                fwprintf(stderr, L"no item for %ls\n", BenchFolder(n).c_str());
                Stop();
                return 1;
            }
            std::vector<double> raw, store, expand, icons, collapse, again, keyClose;
            bool done = true;
            for (int run = 0; run < runs && done; ++run) {
                raw.push_back(RawEnumeration(n));
                store.push_back(StoreEnumeration(n));
                double iconsIn = -2;
                done = Take(expand, TapAndWait(item, true, trueIcon ? &iconsIn : nullptr));
                if (trueIcon)
                    done = done && Take(icons, iconsIn);
                if (done) {
                    ScrollThrough();
                    done = Take(collapse, TapAndWait(item, false));
                }
                done = done && Take(again, TapAndWait(item, true));
                done = done && Take(keyClose, KeyCloseWhileScrolled(item));
                if (done && (expand.back() > 5000 || collapse.back() > 5000 ||
                             keyClose.back() > 5000))
                    break;
            }
            double e = Result(expand), w = Median(raw), s = Median(store);
            wprintf(L"%5ls %6d %7.1f %7.1f", trueIcon ? L"on" : L"off", n, w, s);
            Figure(e);
            Figure(Result(icons));
            Figure(Result(collapse));
            Figure(Result(again));
            Figure(Result(keyClose));
            Ratio(e, w);
            Ratio(e, s);
            Ratio(Result(collapse), e);
            wprintf(L"\n");
            fflush(stdout);
            if (!done)
                Stop(); // still busy: start again for the next folder
        }
        Stop();
    }
    return 0;
}
