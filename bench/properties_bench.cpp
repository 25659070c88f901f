// The content count of a large folder tree through the real Properties dialog, beside a bare
// recursive walk of the same tree through the object store in the same run.
//   properties_bench [DEVICE-FOLDER]   (default: a new folder in %TEMP%, removed afterwards)
// The dialog's figure runs from WM_INITDIALOG to the counter's last write into it; it is taken
// with the texts written after every entry and with writes coalesced. Reports figures; passes or
// fails nothing.
#include "bench_folders.h"

#include "properties/contentcounter.h"
#include "properties/properties.h"
#include "resources/dialog_ids.h"
#include "resources/properties_ids.h"
#include "shell/appstate.h"
#include "shell/dialogs.h"
#include "tree/captions.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

const int Runs = 5;
// The counts follow from the loops in MakeTree: 100 groups plus 100 * 9 subfolders make 1,000
// folders, and 900 * 110 makes 99,000 files. \Bench itself is not among them, because Walk counts
// only what lies below its start.
const int Groups = 100, SubFolders = 9, FilesPerFolder = 110; // 1,000 folders, 99,000 files
const int RomEvery = 40;                                      // one file in 40 lies in ROM

struct Totals {
    DWORD files = 0, folders = 0, romFiles = 0;
    ULONGLONG bytes = 0, romBytes = 0;
};

// The tree below \Bench, with its ROM list; answers false when the store refuses a write.
bool MakeTree(const std::wstring &device)
{
    std::wstring rom;
    if (!CeCreateDirectoryW(L"\\Bench", nullptr))
        return false;
    int n = 0;
    for (int g = 0; g < Groups; ++g) {
        wchar_t group[64];
        StringCchPrintfW(group, ARRAYSIZE(group), L"\\Bench\\Group %02d", g);
        if (!CeCreateDirectoryW(group, nullptr))
            return false;
        for (int s = 0; s < SubFolders; ++s) {
            wchar_t sub[96];
            StringCchPrintfW(sub, ARRAYSIZE(sub), L"%s\\Sub %d", group, s);
            if (!CeCreateDirectoryW(sub, nullptr))
                return false;
            // n runs on across folders, so file names are unique in the whole tree and the type,
            // size and ROM choices depend on n alone. For example, n = 40 is a .txt of 500 bytes
            // (40 % 7 = 5) listed as "file", and n = 120 is a .dll of 100 bytes listed as
            // "module".
            for (int f = 0; f < FilesPerFolder; ++f, ++n) {
                wchar_t name[128];
                StringCchPrintfW(name, ARRAYSIZE(name), L"%s\\file %05d.%s", sub, n, n % 3 ? L"txt" : L"dll");
                HANDLE file = CeCreateFileW(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                            FILE_ATTRIBUTE_NORMAL, nullptr);
                if (file == INVALID_HANDLE_VALUE)
                    return false;
                // The largest write is 6 * 100 = 600 bytes, so the buffer covers it; every seventh
                // file stays empty.
                static const char bytes[700] = {};
                DWORD written;
                WriteFile(file, bytes, (DWORD)(n % 7) * 100, &written, nullptr);
                CloseHandle(file);
                if (n % RomEvery == 0)
                    rom += std::wstring(n % 3 ? L"file " : L"module ") + name + L"\n";
            }
        }
    }
    // The first call only measures. The length is passed explicitly, so no terminator is counted
    // and the file ends with the last newline.
    std::string utf8(WideCharToMultiByte(CP_UTF8, 0, rom.c_str(), (int)rom.size(), nullptr, 0, nullptr, nullptr), '\0');
    WideCharToMultiByte(CP_UTF8, 0, rom.c_str(), (int)rom.size(), &utf8[0], (int)utf8.size(), nullptr, nullptr);
    FILE *list = _wfopen((device + L"\\rom.txt").c_str(), L"wb");
    if (!list)
        return false;
    fwrite(utf8.data(), 1, utf8.size(), list);
    fclose(list);
    // The device was opened before this list was written, so it is set again now that rom.txt is
    // complete.
    return CeStoreSetDevice(device.c_str()) != FALSE;
}

// The bare walk: FindFirstFileW/FindNextFileW, depth first, totalling as the counter does.
void Walk(const std::wstring &folder, Totals &totals)
{
    WIN32_FIND_DATAW entry;
    HANDLE search = CeFindFirstFileW((folder + L"\\*.*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        // Every directory entry is counted and descended into without a test for "." or "..", so
        // the walk depends on the store not listing them.
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            ++totals.folders;
            Walk(folder + L"\\" + entry.cFileName, totals);
        } else {
            // The cast comes before the shift because a 32-bit value cannot be shifted by 32; high
            // 1 and low 5 give 4,294,967,301.
            ULONGLONG size = ((ULONGLONG)entry.nFileSizeHigh << 32) | entry.nFileSizeLow;
            ++totals.files;
            totals.bytes += size;
            if (entry.dwFileAttributes & (FILE_ATTRIBUTE_INROM | FILE_ATTRIBUTE_ROMMODULE)) {
                totals.romBytes += size;
                ++totals.romFiles;
            }
        }
    } while (CeFindNextFileW(search, &entry));
    CeFindClose(search);
}

double BareWalk(Totals &totals)
{
    // Walk only adds, so without this reset each run would pile onto the one before.
    totals = Totals();
    double start = Now();
    Walk(L"\\Bench", totals);
    return Now() - start;
}

// --- The dialog, watched ------------------------------------------------------------------------

const int Lines[3] = {IDC_PROP_SIZE, IDC_PROP_CONTAINS, IDC_PROP_ROMSIZE};
// Indexed like Lines, as is FinalTexts: 0 is the size, 1 the counts, 2 the ROM size. SameAsWalk
// relies on that order.
WNDPROC LineProcedures[3];
double OpenedAt, LastWriteAt;
int Writes;
wchar_t FinalTexts[3][64];

LRESULT CALLBACK WatchedLine(HWND control, UINT message, WPARAM wParam, LPARAM lParam)
{
    int line = 0;
    // The search stops at index 2 without testing it, so a control matching neither of the first
    // two is taken as the third.
    while (line < 2 && GetDlgCtrlID(control) != Lines[line])
        ++line;
    if (message == WM_SETTEXT) {
        // The time is taken before the control handles the text, so the figure ends where the last
        // write begins.
        LastWriteAt = Now();
        ++Writes;
    }
    return CallWindowProcW(LineProcedures[line], control, message, wParam, lParam);
}

INT_PTR CALLBACK WatchedDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        // The clock starts and the lines are subclassed before PropertiesDialogProc sees
        // WM_INITDIALOG, so texts it sets while initialising are counted too.
        OpenedAt = Now();
        Writes = 0;
        for (int line = 0; line < 3; ++line)
            LineProcedures[line] = (WNDPROC)SetWindowLongPtrW(GetDlgItem(dialog, Lines[line]), GWLP_WNDPROC,
                                                              (LONG_PTR)WatchedLine);
        // The timer only polls for the end of the count. Its delay stays out of the figure, which
        // ends at LastWriteAt.
        SetTimer(dialog, 1, 5, nullptr);
        break;
    case WM_TIMER:
        if (ContentCountsRunning == 0) {
            KillTimer(dialog, 1);
            // The texts are copied while the controls still exist; the cancel is posted, so it is
            // handled after this message has returned.
            for (int line = 0; line < 3; ++line)
                GetDlgItemTextW(dialog, Lines[line], FinalTexts[line], ARRAYSIZE(FinalTexts[line]));
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        }
        // No WM_TIMER reaches PropertiesDialogProc, whatever its timer id.
        return TRUE;
    }
    return PropertiesDialogProc(dialog, message, wParam, lParam);
}

double DialogCount()
{
    StringCchCopyW(PropertiesPath, ARRAYSIZE(PropertiesPath), L"\\Bench");
    PropertiesFromFind = true;
    // Cleared so that a dialog that writes nothing cannot reuse the time of an earlier run's
    // write.
    LastWriteAt = 0;
    RunResourceDialog(nullptr, IDD_PROPERTIES, WatchedDialog);
    return LastWriteAt - OpenedAt;
}

// Compares formatted texts, not numbers, so a difference shows only when it changes what the
// dialog would display.
bool SameAsWalk(const Totals &totals)
{
    wchar_t size[64], counts[64], rom[64];
    FormatSizeText(totals.bytes, SizePlain, size, ARRAYSIZE(size));
    FormatCountsText(totals.files, totals.folders, counts, ARRAYSIZE(counts));
    FormatSizeText(totals.romBytes, SizePlain, rom, ARRAYSIZE(rom));
    return !wcscmp(size, FinalTexts[0]) && !wcscmp(counts, FinalTexts[1]) && !wcscmp(rom, FinalTexts[2]);
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    bool temporary;
    std::wstring device = BenchDevice(argc, argv, L"tarnwick-bench-", &temporary);
    if (!OpenBenchDevice(device))
        return 1;
    AppInstance = GetModuleHandleW(nullptr);
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    double made = Now();
    if (!MakeTree(device)) {
        fwprintf(stderr, L"cannot write the tree (error %lu)\n", GetLastError());
        return 1;
    }
    Totals totals;
    BareWalk(totals); // warms the host's caches for both
    wprintf(L"Tree of %lu entries (%lu files, %lu folders, %lu in ROM) written in %.0f ms\n",
            totals.files + totals.folders, totals.files, totals.folders, totals.romFiles,
            Now() - made);
    wprintf(L"Count of \\Bench: dialog from WM_INITDIALOG to its last write, beside a bare walk\n");
    wprintf(L"(median of %d runs each, taken in turn)\n\n", Runs);
    wprintf(L"%-26ls %10ls %11ls %7ls %9ls %6ls\n", L"writes", L"walk ms", L"dialog ms", L"ratio",
            L"writes", L"exact");
    struct Mode {
        const wchar_t *name;
        DWORD interval;
    } modes[] = {{L"after every entry", 0}, {L"coalesced, 30 ms a line", 30}};
    for (const Mode &mode : modes) {
        ContentWriteInterval = mode.interval;
        std::vector<double> walks, dialogs;
        int writes = 0;
        bool exact = true;
        for (int run = 0; run < Runs; ++run) {
            // Walk and dialog alternate within each run, so a slow spell on the host tends to
            // touch both medians.
            walks.push_back(BareWalk(totals));
            dialogs.push_back(DialogCount());
            // WM_INITDIALOG zeroes Writes, so this keeps the last run's number alone, whereas
            // exact turns false for good after one mismatch in any run.
            writes = Writes;
            exact = exact && SameAsWalk(totals);
        }
        double w = Median(walks), d = Median(dialogs);
        wprintf(L"%-26ls %10.0f %11.0f %6.2fx %9d %6ls\n", mode.name, w, d, d / w, writes, exact ? L"yes" : L"NO");
    }
    // These are the texts of the last coalesced run, since each dialog overwrites them.
    wprintf(L"\nFinal texts: %ls | %ls | %ls\n", FinalTexts[0], FinalTexts[1], FinalTexts[2]);
    // A folder named on the command line is kept, with the tree in it.
    if (temporary)
        RemoveHostTree(device);
    return 0;
}
