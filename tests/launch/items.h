// Small readers of the main tree shared by the launch and drag tests.
#pragma once

#include "app_fixture.h"
#include "shell/appstate.h"

#include <string>

// The child of parent (none: the root) whose caption starts with name (captions carry a size).
inline HTREEITEM ChildStartingWith(HTREEITEM parent, const std::wstring &name)
{
    for (HTREEITEM child = TreeView_GetChild(TreeWindow, parent ? parent : Root()); child;
         child = TreeView_GetNextSibling(TreeWindow, child))
        if (CaptionOf(child).compare(0, name.size(), name) == 0)
            return child;
    return nullptr;
}

inline std::string Narrow(const std::wstring &s)
{
    return std::string(s.begin(), s.end());
}
