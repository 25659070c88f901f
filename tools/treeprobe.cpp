// Reads a running Tarnwick's screen from another process of the same prefix, for the launcher's
// tests and tools that drive the program from outside:
//   treeprobe tree           one line per item shown in the tree: left top right bottom (screen
//                            coordinates of its text), expanded (0/1), then the captions from the
//                            root down, "/"-joined
//   treeprobe item CAPTION   the first expanded-visible item with that caption: caption, expanded
//                            (0/1), children, and the screen point of its expand button ("-" when
//                            it has none), tab-separated
//   treeprobe menu           the open pop-up menu's window: left top right bottom (its entries
//                            belong to the process that shows it and cannot be read from here)
// Exits 1 when there is nothing to read, 2 when the program's memory cannot be reached.
#include <windows.h>
#include <commctrl.h>
#include <strsafe.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>

namespace {

// One block of the program's memory holding whatever a tree message reads or writes.
struct RemoteBlock {
    HANDLE Process;
    void *Address;
};

bool WriteRemote(const RemoteBlock &block, const void *data, SIZE_T size)
{
    SIZE_T written = 0;
    return WriteProcessMemory(block.Process, block.Address, data, size, &written) && written == size;
}

bool ReadRemote(const RemoteBlock &block, void *data, SIZE_T size)
{
    SIZE_T read = 0;
    return ReadProcessMemory(block.Process, block.Address, data, size, &read) && read == size;
}

const SIZE_T TextOffset = 1024; // caption buffer behind the structures in the block
const int TextCapacity = 260;

// Fills `item` (state and children mask) and `caption` for `handle`.
bool ReadItem(HWND tree, const RemoteBlock &block, HTREEITEM handle, TVITEMW *item, wchar_t *caption)
{
    TVITEMW request = {};
    request.mask = TVIF_TEXT | TVIF_STATE | TVIF_CHILDREN | TVIF_HANDLE;
    request.hItem = handle;
    request.stateMask = TVIS_EXPANDED;
    request.pszText = (LPWSTR)((char *)block.Address + TextOffset);
    request.cchTextMax = TextCapacity;
    if (!WriteRemote(block, &request, sizeof request))
        return false;
    if (!SendMessageW(tree, TVM_GETITEMW, 0, (LPARAM)block.Address))
        return false;
    if (!ReadRemote(block, item, sizeof *item))
        return false;
    RemoteBlock text = {block.Process, (char *)block.Address + TextOffset};
    if (!ReadRemote(text, caption, TextCapacity * sizeof(wchar_t)))
        return false;
    caption[TextCapacity - 1] = 0;
    return true;
}

// Finds the expand button of a visible item by hit-testing its row left of the caption; answers
// false when the row has no button.
bool FindButton(HWND tree, const RemoteBlock &block, HTREEITEM handle, POINT *screenPoint)
{
    RECT row = {};
    memcpy(&row, &handle, sizeof handle); // the message takes the item in the rectangle's place
    if (!WriteRemote(block, &row, sizeof row) ||
        !SendMessageW(tree, TVM_GETITEMRECT, TRUE, (LPARAM)block.Address) ||
        !ReadRemote(block, &row, sizeof row))
        return false;
    int y = (row.top + row.bottom) / 2;
    for (int x = 0; x < row.left; x++) {
        TVHITTESTINFO hit = {};
        hit.pt.x = x;
        hit.pt.y = y;
        if (!WriteRemote(block, &hit, sizeof hit))
            return false;
        HTREEITEM found = (HTREEITEM)SendMessageW(tree, TVM_HITTEST, 0, (LPARAM)block.Address);
        if (!ReadRemote(block, &hit, sizeof hit))
            return false;
        if (found == handle && (hit.flags & TVHT_ONITEMBUTTON)) {
            // The middle of the button: walk to its right edge, then back by half.
            int right = x;
            while (right + 1 < row.left) {
                hit.pt.x = right + 1;
                hit.flags = 0;
                WriteRemote(block, &hit, sizeof hit);
                SendMessageW(tree, TVM_HITTEST, 0, (LPARAM)block.Address);
                ReadRemote(block, &hit, sizeof hit);
                if (!(hit.flags & TVHT_ONITEMBUTTON))
                    break;
                right++;
            }
            POINT point = {(x + right) / 2, y};
            ClientToScreen(tree, &point);
            *screenPoint = point;
            return true;
        }
    }
    return false;
}

void PrintUtf8(const wchar_t *line)
{
    char utf8[2048];
    if (WideCharToMultiByte(CP_UTF8, 0, line, -1, utf8, sizeof utf8, nullptr, nullptr))
        printf("%s\n", utf8);
}

void PrintItem(const wchar_t *caption, const TVITEMW &item, bool hasButton, POINT button)
{
    wchar_t line[400];
    if (hasButton)
        StringCchPrintfW(line, ARRAYSIZE(line), L"%s\t%d\t%d\t%ld,%ld", caption,
                         (item.state & TVIS_EXPANDED) ? 1 : 0, item.cChildren, button.x, button.y);
    else
        StringCchPrintfW(line, ARRAYSIZE(line), L"%s\t%d\t%d\t-", caption,
                         (item.state & TVIS_EXPANDED) ? 1 : 0, item.cChildren);
    PrintUtf8(line);
}

// One line per item in the tree's visible part: its text's screen rectangle, its state and path.
int ListTree(HWND tree, const RemoteBlock &block)
{
    for (HTREEITEM handle = TreeView_GetFirstVisible(tree); handle;
         handle = TreeView_GetNextVisible(tree, handle)) {
        RECT rect = {};
        memcpy(&rect, &handle, sizeof handle); // the message takes the item in the rectangle's place
        if (!WriteRemote(block, &rect, sizeof rect) ||
            !SendMessageW(tree, TVM_GETITEMRECT, TRUE, (LPARAM)block.Address))
            break; // below the visible part
        if (!ReadRemote(block, &rect, sizeof rect))
            return 2;
        MapWindowPoints(tree, nullptr, (POINT *)&rect, 2);
        TVITEMW item = {};
        wchar_t caption[TextCapacity];
        if (!ReadItem(tree, block, handle, &item, caption))
            return 2;
        std::wstring path = caption;
        for (HTREEITEM up = TreeView_GetParent(tree, handle); up; up = TreeView_GetParent(tree, up)) {
            TVITEMW parent = {};
            if (!ReadItem(tree, block, up, &parent, caption))
                return 2;
            path = std::wstring(caption) + L"/" + path;
        }
        wchar_t line[1200];
        StringCchPrintfW(line, ARRAYSIZE(line), L"%ld %ld %ld %ld %d %s", rect.left, rect.top, rect.right,
                         rect.bottom, (item.state & TVIS_EXPANDED) ? 1 : 0, path.c_str());
        PrintUtf8(line);
    }
    return 0;
}

// The line of the first expanded-visible item with that caption.
int ShowItem(HWND tree, const RemoteBlock &block, const wchar_t *wanted)
{
    for (HTREEITEM handle = TreeView_GetFirstVisible(tree); handle;
         handle = TreeView_GetNextVisible(tree, handle)) {
        TVITEMW item = {};
        wchar_t caption[TextCapacity];
        if (!ReadItem(tree, block, handle, &item, caption))
            return 2;
        if (_wcsicmp(caption, wanted) != 0)
            continue;
        POINT button = {};
        bool hasButton = item.cChildren != 0 && FindButton(tree, block, handle, &button);
        PrintItem(caption, item, hasButton, button);
        return 0;
    }
    return 1;
}

int ShowMenu()
{
    HWND window = FindWindowW(L"#32768", nullptr);
    RECT rect;
    if (!window || !IsWindowVisible(window) || !GetWindowRect(window, &rect))
        return 1;
    printf("%ld %ld %ld %ld\n", rect.left, rect.top, rect.right, rect.bottom);
    return 0;
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    bool tree = argc == 2 && !wcscmp(argv[1], L"tree");
    bool item = argc == 3 && !wcscmp(argv[1], L"item");
    if (argc == 2 && !wcscmp(argv[1], L"menu"))
        return ShowMenu();
    if (!tree && !item) {
        fprintf(stderr, "usage: treeprobe tree | item CAPTION | menu\n");
        return 2;
    }
    HWND main = FindWindowW(L"Tarnwick", nullptr);
    HWND control = main ? GetDlgItem(main, 9001) : nullptr;
    if (!control) {
        fprintf(stderr, "treeprobe: no Tarnwick window with its tree\n");
        return 1;
    }
    DWORD processId = 0;
    GetWindowThreadProcessId(control, &processId);
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId);
    void *address = process ? VirtualAllocEx(process, nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE) : nullptr;
    if (!address) {
        fprintf(stderr, "treeprobe: cannot reach the program's memory (error %lu)\n", GetLastError());
        if (process)
            CloseHandle(process);
        return 2;
    }
    RemoteBlock block = {process, address};
    int result = tree ? ListTree(control, block) : ShowItem(control, block, argv[2]);
    VirtualFreeEx(process, address, 0, MEM_RELEASE);
    CloseHandle(process);
    return result;
}
