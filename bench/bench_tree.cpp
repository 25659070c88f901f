// What the in-process benchmarks share: the message pump and the tree's items by caption.
#include "bench_tree.h"

#include "shell/appstate.h"

void Pump()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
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
