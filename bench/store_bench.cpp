// The object store's own cost: enumerating a folder of 10,000 files through the store beside a
// bare FindFirstFileW/FindNextFileW loop over the same host folder in the same run, for a folder
// with no ROM or archive entries below it and for one with both; and the cost of one change of
// an archive bit as the archive list grows.
//   store_bench [DEVICE-FOLDER]   (default: a new folder in %TEMP%, removed afterwards)
// Reports figures; passes or fails nothing.
#include "bench_folders.h"

#include "ce_store.h"

#include <strsafe.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

const int Runs = 9;
const int Files = 10000;

// A folder of files made on the host directly (the store is what is measured, not the making).
bool MakeFolder(const std::wstring &host, int n)
{
    CreateDirectoryW(host.c_str(), nullptr);
    for (int i = 0; i < n; ++i) {
        wchar_t name[MAX_PATH];
        StringCchPrintfW(name, ARRAYSIZE(name), L"%ls\\file %05d.txt", host.c_str(), i);
        HANDLE f = CreateFileW(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (f == INVALID_HANDLE_VALUE)
            return false;
        CloseHandle(f);
    }
    return true;
}

double RawLoop(const std::wstring &hostFolder, int *count)
{
    double start = Now();
    *count = CountEntries(hostFolder + L"\\*", false);
    return Now() - start;
}

double StoreLoop(const std::wstring &deviceFolder, int *count)
{
    double start = Now();
    *count = CountEntries(deviceFolder + L"\\*", true);
    return Now() - start;
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    bool temporary;
    std::wstring device = BenchDevice(argc, argv, L"tarnwick-store-bench-", &temporary);
    std::wstring image = device + L"\\store";
    CreateDirectoryW(device.c_str(), nullptr);
    CreateDirectoryW(image.c_str(), nullptr);
    if (!MakeFolder(image + L"\\Plain", Files) || !MakeFolder(image + L"\\Marked", Files)) {
        fwprintf(stderr, L"cannot write the folders of %d files\n", Files);
        return 1;
    }
    // The marked folder holds a ROM entry and entries with archive bits of their own.
    FILE *rom = _wfopen((device + L"\\rom.txt").c_str(), L"wb");
    if (rom) {
        fputs("file \\Marked\\file 00000.txt\n", rom);
        fclose(rom);
    }
    if (!CeStoreSetDevice(device.c_str())) {
        fwprintf(stderr, L"cannot use the device %ls\n", device.c_str());
        return 1;
    }
    for (int i = 1; i <= 100; ++i) {
        wchar_t name[MAX_PATH];
        StringCchPrintfW(name, ARRAYSIZE(name), L"\\Marked\\file %05d.txt", i);
        CeSetFileAttributesW(name, FILE_ATTRIBUTE_NORMAL);
    }

    wprintf(L"Enumerating a folder of %d files (median of %d runs, ms)\n", Files, Runs);
    wprintf(L"%-44ls %8ls %8ls %8ls %10ls\n", L"folder", L"raw", L"store", L"ratio", L"us/entry");
    struct {
        const wchar_t *what, *folder;
    } cases[] = {{L"no ROM or archive entries below it", L"\\Plain"},
                 {L"a ROM entry and 100 archive records in it", L"\\Marked"}};
    for (auto &c : cases) {
        std::vector<double> raw, store;
        int rawCount = 0, storeCount = 0;
        for (int run = 0; run < Runs; ++run) {
            raw.push_back(RawLoop(image + c.folder, &rawCount));
            store.push_back(StoreLoop(c.folder, &storeCount));
        }
        double r = Median(raw), s = Median(store);
        wprintf(L"%-44ls %8.1f %8.1f %8.2f %10.2f  (%d and %d entries)\n", c.what, r, s, s / r,
                (s - r) * 1000.0 / Files, rawCount, storeCount);
    }

    // A question about one entry: every path is judged by its long names against the host.
    {
        std::vector<double> raw, store;
        std::wstring host = L"\\\\?\\" + image + L"\\Plain\\file 04321.txt";
        for (int i = 0; i < 1000; ++i) {
            double start = Now();
            GetFileAttributesW(host.c_str());
            double middle = Now();
            CeGetFileAttributesW(L"\\Plain\\file 04321.txt");
            raw.push_back(middle - start);
            store.push_back(Now() - middle);
        }
        wprintf(L"GetFileAttributesW of one file (median of 1000 calls, ms): raw %.4f, store %.4f\n", Median(raw),
                Median(store));
    }

    // One archive-bit change with the list holding few entries and many: the cost of a change
    // should not grow with the list.
    wprintf(L"One archive-bit change (median of 200 changes, ms) with the archive list holding:\n");
    int recorded = 100;
    for (int size : {100, 2000, 10000}) {
        for (; recorded < size; ++recorded) {
            wchar_t name[MAX_PATH];
            StringCchPrintfW(name, ARRAYSIZE(name), L"\\Plain\\file %05d.txt", recorded);
            CeSetFileAttributesW(name, FILE_ATTRIBUTE_NORMAL);
        }
        std::vector<double> change;
        for (int i = 0; i < 200; ++i) {
            double start = Now();
            CeSetFileAttributesW(L"\\Marked\\file 09999.txt", i % 2 ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_ARCHIVE);
            change.push_back(Now() - start);
        }
        wprintf(L"%8d entries: %8.3f\n", size, Median(change));
    }

    CeStoreSetDevice(nullptr);
    if (temporary)
        RemoveHostTree(device);
    return 0;
}
