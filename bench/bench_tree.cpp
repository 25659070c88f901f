// What the in-process benchmarks share: the message pump and the tree's captions.
#include "bench_tree.h"

#include "shell/appstate.h"

// Lets a benchmark drive the tree from its own thread: Pump delivers queued messages, and
// ChildNamed finds items by the text Caption reads.
void Pump()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

std::wstring Caption(HTREEITEM item)
{
    wchar_t text[260] = L"";
    TVITEMW get = {};
    get.mask = TVIF_TEXT;
    get.hItem = item;
    get.pszText = text;
    get.cchTextMax = ARRAYSIZE(text);
    TreeView_GetItem(TreeWindow, &get);
    return text;
}

HTREEITEM ChildNamed(HTREEITEM parent, const wchar_t *caption)
{
    for (HTREEITEM child = TreeView_GetChild(TreeWindow, parent); child;
         child = TreeView_GetNextSibling(TreeWindow, child)) {
        // The whole caption must match, case included, with any size the program shows in it.
        if (Caption(child) == caption)
            return child;
    }
    return nullptr;
}
