// Reads the running Tarnwick's screen for the end-to-end tests, from another process of the
// same prefix:
//   treeprobe tree   one line per visible tree item: left top right bottom (screen coordinates
//                    of its text), expanded (0/1), then the captions from the root down, "/"-joined
//   treeprobe menu   the open popup menu's window: left top right bottom
// Exits 1 when there is nothing to read.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// A block of memory in the other process, for the messages that write through a pointer.
struct Remote {
    HANDLE process;
    void *address;
    Remote(HANDLE p, size_t size) : process(p)
    {
        address = VirtualAllocEx(process, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    }
    ~Remote()
    {
        if (address)
            VirtualFreeEx(process, address, 0, MEM_RELEASE);
    }
    bool Write(const void *data, size_t size, size_t offset = 0)
    {
        return WriteProcessMemory(process, (char *)address + offset, data, size, nullptr);
    }
    bool Read(void *data, size_t size, size_t offset = 0)
    {
        return ReadProcessMemory(process, (char *)address + offset, data, size, nullptr);
    }
};

std::string Utf8(const wchar_t *text)
{
    char out[1024] = "";
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out, sizeof out, nullptr, nullptr);
    return out;
}

HWND FindTree()
{
    HWND main = FindWindowW(L"Tarnwick", nullptr);
    return main ? FindWindowExW(main, nullptr, WC_TREEVIEWW, nullptr) : nullptr;
}

std::wstring Caption(HWND tree, Remote &memory, HTREEITEM item, bool *expanded)
{
    // The item record first, then room for its text.
    TVITEMW read = {};
    read.mask = TVIF_TEXT | TVIF_STATE;
    read.hItem = item;
    read.stateMask = TVIS_EXPANDED;
    read.pszText = (wchar_t *)((char *)memory.address + sizeof(TVITEMW));
    read.cchTextMax = 260;
    wchar_t text[260] = L"";
    if (!memory.Write(&read, sizeof read) || !SendMessageW(tree, TVM_GETITEMW, 0, (LPARAM)memory.address) ||
        !memory.Read(&read, sizeof read) || !memory.Read(text, sizeof text, sizeof(TVITEMW)))
        return L"";
    text[259] = L'\0';
    if (expanded)
        *expanded = (read.state & TVIS_EXPANDED) != 0;
    return text;
}

int ListTree()
{
    HWND tree = FindTree();
    if (!tree)
        return 1;
    DWORD id = 0;
    GetWindowThreadProcessId(tree, &id);
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, id);
    if (!process)
        return 1;
    {
        Remote memory(process, sizeof(TVITEMW) + 260 * sizeof(wchar_t) + sizeof(RECT));
        HTREEITEM item = (HTREEITEM)SendMessageW(tree, TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0);
        for (; item; item = (HTREEITEM)SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXTVISIBLE, (LPARAM)item)) {
            RECT rect = {};
            memcpy(&rect, &item, sizeof item); // the message reads the item from the rectangle
            memory.Write(&rect, sizeof rect);
            if (!SendMessageW(tree, TVM_GETITEMRECT, TRUE, (LPARAM)memory.address))
                break; // below the visible part
            memory.Read(&rect, sizeof rect);
            MapWindowPoints(tree, nullptr, (POINT *)&rect, 2);
            bool expanded = false;
            std::wstring path = Caption(tree, memory, item, &expanded);
            for (HTREEITEM up = (HTREEITEM)SendMessageW(tree, TVM_GETNEXTITEM, TVGN_PARENT, (LPARAM)item); up;
                 up = (HTREEITEM)SendMessageW(tree, TVM_GETNEXTITEM, TVGN_PARENT, (LPARAM)up))
                path = Caption(tree, memory, up, nullptr) + L"/" + path;
            printf("%ld %ld %ld %ld %d %s\n", rect.left, rect.top, rect.right, rect.bottom, expanded ? 1 : 0,
                   Utf8(path.c_str()).c_str());
        }
    }
    CloseHandle(process);
    return 0;
}

// The menu's entries belong to the process that shows it; only its window can be read from here.
int ListMenu()
{
    HWND window = FindWindowW(L"#32768", nullptr);
    RECT rect;
    if (!window || !IsWindowVisible(window) || !GetWindowRect(window, &rect))
        return 1;
    printf("%ld %ld %ld %ld\n", rect.left, rect.top, rect.right, rect.bottom);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 2 && !strcmp(argv[1], "tree"))
        return ListTree();
    if (argc == 2 && !strcmp(argv[1], "menu"))
        return ListMenu();
    fprintf(stderr, "usage: treeprobe tree|menu\n");
    return 2;
}
