// What the benchmarks share: the device folder, the clock, medians, the folders of n files and
// the two loops.
#include "bench_folders.h"

#include <algorithm>
#include <cstdio>

// Prepares the device folder and the test folders for the benchmarks, and times enumerations of
// them. A run picks a device with BenchDevice and must open it with OpenBenchDevice before any Ce*
// call here. MakeBenchFolder then writes the files that RawEnumeration and StoreEnumeration walk
// through the same CountEntries loop, so their times differ only by the functions called.
std::wstring BenchDevice(int argc, wchar_t **argv, const wchar_t *prefix, bool *temporary)
{
    *temporary = argc < 2;
    if (!*temporary)
        return argv[1];
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // GetTempPathW ends its path with a backslash, so the prefix follows directly.
    return std::wstring(temp) + prefix + std::to_wstring(GetCurrentProcessId());
}

bool OpenBenchDevice(const std::wstring &device)
{
    CreateDirectoryW(device.c_str(), nullptr);
    CreateDirectoryW((device + L"\\store").c_str(), nullptr);
    // The two creations above may fail because the folders exist already, so only this answer
    // decides.
    if (CeStoreSetDevice(device.c_str()))
        return true;
    fwprintf(stderr, L"cannot use the device %ls\n", device.c_str());
    return false;
}

void RemoveHostTree(const std::wstring &path)
{
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW((path + L"\\*").c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            // Following "." or ".." would recurse into this folder again or climb out of it.
            if (!wcscmp(entry.cFileName, L".") || !wcscmp(entry.cFileName, L".."))
                continue;
            std::wstring child = path + L"\\" + entry.cFileName;
            SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL); // a read-only file too
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveHostTree(child);
            else
                DeleteFileW(child.c_str());
        } while (FindNextFileW(search, &entry));
        // The search is closed before the folder is removed, as an open handle would keep it in
        // place.
        FindClose(search);
    }
    RemoveDirectoryW(path.c_str());
}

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
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // An even count gives the upper of the two middle values: of 4 sorted values, the third.
    return values[values.size() / 2];
}

std::wstring BenchFolder(int n)
{
    return L"\\Files " + std::to_wstring(n);
}

int CountEntries(const std::wstring &pattern, bool store)
{
    WIN32_FIND_DATAW entry;
    // A handle from one family of functions must be continued and closed by the same family, hence
    // the repeated test of `store`.
    HANDLE search = store ? CeFindFirstFileW(pattern.c_str(), &entry)
                          : FindFirstFileW(pattern.c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    int count = 0;
    do
        ++count;
    while (store ? CeFindNextFileW(search, &entry) : FindNextFileW(search, &entry));
    store ? CeFindClose(search) : FindClose(search);
    return count;
}

bool MakeBenchFolder(int n)
{
    std::wstring folder = BenchFolder(n);
    // Names depend only on i, so a partly written folder is completed by overwriting.
    if (CountEntries(folder + L"\\*.*", true) == n)
        return true;
    if (!CeCreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        return false;
    for (int i = 0; i < n; ++i) {
        wchar_t name[64];
        // A scrambled order so the file system's order is not already the sorted one.
        unsigned key = (unsigned)i * 2654435761u;
        // For i = 1 the key is 9e3779b1, whose top digit 9 is odd, giving "D9e3779b1 file 1.txt";
        // i = 0 gives "d00000000 file 0.exe".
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

void RemoveBenchFolder(int n)
{
    std::wstring folder = BenchFolder(n);
    WIN32_FIND_DATAW entry;
    HANDLE search = CeFindFirstFileW((folder + L"\\*.*").c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
        do
            CeDeleteFileW((folder + L"\\" + entry.cFileName).c_str());
        while (CeFindNextFileW(search, &entry));
        CeFindClose(search);
    }
    // Works only once the folder is empty, so it comes after the deletions.
    CeRemoveDirectoryW(folder.c_str());
}

double RawEnumeration(int n)
{
    // BenchFolder starts with a backslash, so it joins the image root as it is.
    std::wstring pattern = std::wstring(CeStoreImageRoot()) + BenchFolder(n) + L"\\*.*";
    double start = Now();
    CountEntries(pattern, false);
    return Now() - start;
}

double StoreEnumeration(int n)
{
    std::wstring pattern = BenchFolder(n) + L"\\*.*";
    double start = Now();
    CountEntries(pattern, true);
    return Now() - start;
}
