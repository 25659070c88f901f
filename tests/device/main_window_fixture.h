// The real main window of Tarnwick on a throw-away device, and small readers of its tree.
#pragma once

#include "harness/harness.h"

#include "shell/appstate.h"
#include "shell/settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class MainWindowTest : public ::testing::Test {
protected:
    TestDevice dev;
    HANDLE lock = nullptr;
    void SetUp() override;
    void TearDown() override;
    // Starts Tarnwick (class, window, menu bar, tree) on the device as built so far.
    void Start();
    // Stores a display option ("FileSize", "saf", ...) for the next start.
    void StoreOption(const wchar_t *name, int value);
};

// Caption, pictures, children flag and expanded state of one item.
struct ItemView {
    std::wstring caption;
    int image = -1, selectedImage = -1, children = -1;
    bool expanded = false;
};
ItemView ViewOf(HTREEITEM item);

// The item below parent (none: the root) whose caption is exactly `caption`; none when missing.
HTREEITEM ChildNamed(HTREEITEM parent, const std::wstring &caption);
// Follows captions from the root: {"Windows", "Fonts"}.
HTREEITEM ItemAt(const std::vector<std::wstring> &captions);
// Captions of parent's direct children, in tree order.
std::vector<std::wstring> ChildCaptions(HTREEITEM parent);
// Expands or collapses the item as a user does (keyboard on the selected item), so the control
// reports it every time.
void UserExpand(HTREEITEM item);
void UserCollapse(HTREEITEM item);
// The selected item's caption ("" for none).
std::wstring SelectedCaption();
