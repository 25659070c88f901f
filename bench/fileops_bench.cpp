// File operations on large trees, each beside the bare platform loop over the same files in the
// same run:
//   - copy of a tree of 2,000 files and 200 MB with CopyItem, a bare CopyFileW loop through the
//     object store, and the desktop's xcopy /e /i on the image's host folders;
//   - deletion of a tree of 10,000 files with DeletePath and a bare DeleteFileW loop;
//   - Paste of one file into an expanded folder of 10,000 items: the whole command, the copy
//     alone, and the tree update (insert and sort).
//   fileops_bench [DEVICE-FOLDER [copy|delete|paste]]   (default: all three on a new folder in
//   %TEMP%, removed afterwards)
// Reports figures; passes or fails nothing.
#include "bench_tree.h"

#include "fileops/clipboard.h"
#include "fileops/engine.h"
#include "resources/resource.h"
#include "shell/appstate.h"
#include "shell/startup.h"
#include "tree/captions.h"
#include "tree/expand.h"
#include "tree/items.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

const int Runs = 3;
const int CopyFolders = 20, CopyFilesPerFolder = 100;
const int CopyFileBytes = 200 * 1024 * 1024 / (CopyFolders * CopyFilesPerFolder); // 2,000 files, 200 MB
const int DeleteFolders = 100, DeleteFilesPerFolder = 100;                          // 10,000 files
const int BigFolderFiles = 10000;

std::wstring Join(const std::wstring &folder, const std::wstring &name)
{
    return folder == L"\\" ? folder + name : folder + L"\\" + name;
}

bool WriteDeviceFile(const std::wstring &path, const std::vector<char> &bytes)
{
    HANDLE file = CeCreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    BOOL ok = bytes.empty() || WriteFile(file, bytes.data(), (DWORD)bytes.size(), &written, nullptr);
    CloseHandle(file);
    return ok && written == bytes.size();
}

// folders x files under root; answers the device paths of the folders and of the files.
bool MakeTree(const std::wstring &root, int folders, int files, int bytes, std::vector<std::wstring> &folderPaths,
              std::vector<std::wstring> &filePaths)
{
    std::vector<char> content(bytes);
    for (size_t i = 0; i < content.size(); ++i)
        content[i] = (char)(i * 7 + 3);
    folderPaths.clear();
    filePaths.clear();
    if (!CeCreateDirectoryW(root.c_str(), nullptr))
        return false;
    for (int f = 0; f < folders; ++f) {
        std::wstring folder = Join(root, L"Folder " + std::to_wstring(f));
        if (!CeCreateDirectoryW(folder.c_str(), nullptr))
            return false;
        folderPaths.push_back(folder);
        for (int i = 0; i < files; ++i) {
            std::wstring file = Join(folder, L"file " + std::to_wstring(i) + L".dat");
            if (!WriteDeviceFile(file, content))
                return false;
            filePaths.push_back(file);
        }
    }
    return true;
}

// The same path with another top folder: "\Src\Folder 1\x" -> "\Dst\Folder 1\x".
std::wstring Rebase(const std::wstring &path, const std::wstring &from, const std::wstring &to)
{
    return to + path.substr(from.size());
}

bool RunXcopy(const std::wstring &from, const std::wstring &to)
{
    wchar_t hostFrom[MAX_PATH * 2], hostTo[MAX_PATH * 2];
    if (!CeStoreHostPath(from.c_str(), hostFrom, ARRAYSIZE(hostFrom)) ||
        !CeStoreHostPath(to.c_str(), hostTo, ARRAYSIZE(hostTo)))
        return false;
    // xcopy takes plain paths: the "\\?\" prefix off.
    std::wstring command = L"xcopy.exe /e /i /q /y \"" + std::wstring(hostFrom + 4) + L"\" \"" + (hostTo + 4) + L"\"";
    STARTUPINFOW startup = {sizeof(startup)};
    startup.dwFlags = STARTF_USESTDHANDLES;
    HANDLE nul = ::CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
    startup.hStdInput = startup.hStdOutput = startup.hStdError = nul;
    PROCESS_INFORMATION process = {};
    BOOL started = CreateProcessW(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
    if (nul != INVALID_HANDLE_VALUE)
        CloseHandle(nul);
    if (!started)
        return false;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return code == 0;
}

// Counts the files below a device folder (to check that each copy is whole).
int CountFiles(const std::wstring &folder)
{
    WIN32_FIND_DATAW entry;
    HANDLE search = CeFindFirstFileW(Join(folder, L"*.*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    int count = 0;
    do {
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            count += CountFiles(Join(folder, entry.cFileName));
        else
            ++count;
    } while (CeFindNextFileW(search, &entry));
    CeFindClose(search);
    return count;
}

void CopyBenchmark()
{
    std::vector<std::wstring> folders, files;
    if (!MakeTree(L"\\Src", CopyFolders, CopyFilesPerFolder, CopyFileBytes, folders, files)) {
        fwprintf(stderr, L"cannot write the copy tree\n");
        return;
    }
    std::vector<double> engine, bare, xcopy;
    bool whole = true, xcopyRan = true;
    for (int run = 0; run < Runs; ++run) {
        double start = Now();
        CopyItem(L"\\Src", L"\\Engine copy");
        engine.push_back(Now() - start);
        whole = whole && CountFiles(L"\\Engine copy") == (int)files.size() && LastCopyFailures == 0;
        DeletePath(L"\\Engine copy", TRUE);

        start = Now();
        CeCreateDirectoryW(L"\\Bare copy", nullptr);
        for (const std::wstring &folder : folders)
            CeCreateDirectoryW(Rebase(folder, L"\\Src", L"\\Bare copy").c_str(), nullptr);
        for (const std::wstring &file : files)
            CeCopyFileW(file.c_str(), Rebase(file, L"\\Src", L"\\Bare copy").c_str(), FALSE);
        bare.push_back(Now() - start);
        whole = whole && CountFiles(L"\\Bare copy") == (int)files.size();
        DeletePath(L"\\Bare copy", TRUE);

        start = Now();
        xcopyRan = RunXcopy(L"\\Src", L"\\Xcopy copy") && xcopyRan;
        xcopy.push_back(Now() - start);
        whole = whole && CountFiles(L"\\Xcopy copy") == (int)files.size();
        DeletePath(L"\\Xcopy copy", TRUE);
    }
    DeletePath(L"\\Src", TRUE);
    double e = Median(engine), b = Median(bare), x = Median(xcopy);
    wprintf(L"\nCopy of a tree of %d files in %d folders, %.1f MB (median of %d runs)\n", (int)files.size(),
            CopyFolders, (double)files.size() * CopyFileBytes / (1024 * 1024), Runs);
    wprintf(L"  CopyItem                 %9.1f ms\n", e);
    wprintf(L"  bare CopyFileW loop      %9.1f ms   CopyItem / bare  = %.2f\n", b, e / b);
    wprintf(L"  xcopy /e /i (host)       %9.1f ms   CopyItem / xcopy = %.2f%ls\n", x, e / x,
            xcopyRan ? L"" : L"  (xcopy reported an error)");
    if (!whole)
        wprintf(L"  WARNING: a copy was not whole\n");
}

// One deletion of a fresh tree, by DeletePath or by the bare loop over its files and folders.
double TimedDelete(bool engine, bool &gone, int &fileCount)
{
    std::vector<std::wstring> folders, files;
    if (!MakeTree(L"\\Del", DeleteFolders, DeleteFilesPerFolder, 16, folders, files)) {
        fwprintf(stderr, L"cannot write the delete tree\n");
        gone = false;
        return 0;
    }
    fileCount = (int)files.size();
    double start = Now();
    if (engine) {
        DeletePath(L"\\Del", TRUE);
    } else {
        for (const std::wstring &file : files)
            CeDeleteFileW(file.c_str());
        for (const std::wstring &folder : folders)
            CeRemoveDirectoryW(folder.c_str());
        CeRemoveDirectoryW(L"\\Del");
    }
    double took = Now() - start;
    gone = gone && CeGetFileAttributesW(L"\\Del") == INVALID_FILE_ATTRIBUTES;
    return took;
}

void DeleteBenchmark()
{
    const int runs = 5;
    std::vector<double> engine, bare;
    bool gone = true;
    int fileCount = 0;
    for (int run = 0; run < runs; ++run) {
        // Which goes first alternates, so neither always meets the other's disk writes.
        bool engineFirst = run % 2 == 0;
        (engineFirst ? engine : bare).push_back(TimedDelete(engineFirst, gone, fileCount));
        (engineFirst ? bare : engine).push_back(TimedDelete(!engineFirst, gone, fileCount));
    }
    double e = Median(engine), b = Median(bare);
    wprintf(L"\nDeletion of a tree of %d files in %d folders (median of %d runs)\n", fileCount, DeleteFolders, runs);
    wprintf(L"  DeletePath               %9.1f ms\n", e);
    wprintf(L"  bare DeleteFileW loop    %9.1f ms   DeletePath / bare = %.2f\n", b, e / b);
    if (!gone)
        wprintf(L"  WARNING: a tree was left\n");
}

void PasteBenchmark()
{
    std::vector<char> content(1536, 'p');
    CeCreateDirectoryW(L"\\Big", nullptr);
    for (int i = 0; i < BigFolderFiles; ++i) {
        unsigned key = (unsigned)i * 2654435761u; // an order the sort has to work for
        wchar_t name[64];
        StringCchPrintfW(name, ARRAYSIZE(name), L"\\Big\\%08x item %d.txt", key, i);
        if (!WriteDeviceFile(name, std::vector<char>(i % 5 * 10, 'x'))) {
            fwprintf(stderr, L"cannot write the big folder\n");
            return;
        }
    }
    WriteDeviceFile(L"\\pasted.txt", content);
    if (!StartTarnwick(GetModuleHandleW(nullptr), SW_SHOW)) {
        fwprintf(stderr, L"Tarnwick did not start\n");
        return;
    }
    Pump();
    HTREEITEM root = TreeView_GetRoot(TreeWindow);
    HTREEITEM big = ChildNamed(root, L"Big");
    if (!big) {
        fwprintf(stderr, L"no item for \\Big\n");
        return;
    }
    TreeView_SelectItem(TreeWindow, big);
    SendMessageW(TreeWindow, WM_KEYDOWN, VK_ADD, 0);
    Pump();
    HTREEITEM pasted = ChildNamed(root, L"pasted.txt (1.5 KB)");
    std::vector<double> command, copy, insert, sort, paint;
    bool shown = true;
    for (int run = 0; run < Runs; ++run) {
        // The whole command: Copy on the file, Paste with the big folder selected.
        TreeView_SelectItem(TreeWindow, pasted);
        SendMessageW(MainWindow, WM_COMMAND, IDM_COPY, 0);
        TreeView_SelectItem(TreeWindow, big);
        double start = Now();
        SendMessageW(MainWindow, WM_COMMAND, IDM_PASTE, 0);
        UpdateWindow(MainWindow);
        command.push_back(Now() - start);
        HTREEITEM item = ChildNamed(big, L"pasted.txt (1.5 KB)");
        shown = shown && item && (int)TreeView_GetCount(TreeWindow) > BigFolderFiles;

        // The copy alone, to a name of its own.
        start = Now();
        CopyItem(L"\\pasted.txt", L"\\Big\\copy alone.txt");
        copy.push_back(Now() - start);
        DeletePath(L"\\Big\\copy alone.txt", FALSE);

        // The tree update alone: the item out again, then inserted at the end and the folder
        // sorted, as Paste does.
        TreeView_DeleteItem(TreeWindow, item);
        UpdateWindow(MainWindow);
        start = Now();
        HTREEITEM again = InsertTreeItemAt(TreeWindow, L"pasted.txt", big, TVI_LAST, 1536, L"\\Big\\", 0, 0);
        MarkParentExpandable(TreeWindow, again);
        double inserted = Now();
        SortChildren(TreeWindow, big);
        double sorted = Now();
        UpdateWindow(MainWindow);
        insert.push_back(inserted - start);
        sort.push_back(sorted - inserted);
        paint.push_back(Now() - sorted);

        TreeView_DeleteItem(TreeWindow, again);
        DeletePath(L"\\Big\\pasted.txt", FALSE);
        Pump();
    }
    DestroyWindow(MainWindow);
    Pump();
    double c = Median(command), k = Median(copy), i = Median(insert), s = Median(sort), p = Median(paint);
    wprintf(L"\nPaste of one file into an expanded folder of %d items (median of %d runs)\n", BigFolderFiles, Runs);
    wprintf(L"  Paste command (copy + tree update) %9.1f ms\n", c);
    wprintf(L"  the copy alone (CopyItem)          %9.1f ms\n", k);
    wprintf(L"  the tree update (insert + sort)    %9.1f ms   (insert %.1f, sort %.1f)\n", i + s, i, s);
    wprintf(L"  the paint that follows             %9.1f ms\n", p);
    if (!shown)
        wprintf(L"  WARNING: the pasted item was not shown\n");
}

// Empties the image through the store, then removes the device folder.
void RemoveDevice(const std::wstring &path)
{
    WIN32_FIND_DATAW entry;
    HANDLE search = CeFindFirstFileW(L"\\*.*", &entry);
    if (search != INVALID_HANDLE_VALUE) {
        std::vector<std::pair<std::wstring, bool>> top;
        do
            top.push_back({Join(L"\\", entry.cFileName), (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
        while (CeFindNextFileW(search, &entry));
        CeFindClose(search);
        for (auto &item : top)
            DeletePath(item.first.c_str(), item.second);
    }
    std::wstring store = path + L"\\store";
    ::RemoveDirectoryW(store.c_str());
    ::DeleteFileW((path + L"\\archive.txt").c_str());
    ::RemoveDirectoryW(path.c_str());
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    bool temporary;
    std::wstring device = BenchDevice(argc, argv, L"tarnwick-fileops-bench-", &temporary);
    if (!OpenBenchDevice(device))
        return 1;
    std::wstring only = argc > 2 ? argv[2] : L"";
    if (only.empty() || only == L"copy")
        CopyBenchmark();
    if (only.empty() || only == L"delete")
        DeleteBenchmark();
    if (only.empty() || only == L"paste")
        PasteBenchmark();
    if (temporary)
        RemoveDevice(device);
    return 0;
}
