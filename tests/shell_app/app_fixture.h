// A running main window over a small test device, with a clean options key.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/harness.h"
#include "ce.h"

extern const wchar_t *const OptionsKey;

// Writes one string value under the options key (before the window starts).
void PutOption(const wchar_t *name, const wchar_t *text);
// The stored text of an option; false when the value is missing.
bool GetOption(const wchar_t *name, std::wstring &text);
// Number of values under the options key (-1 when the key does not exist).
int OptionValueCount();

// Caption of an item of the main tree ("" when it cannot be read).
std::wstring CaptionOf(HTREEITEM item);
int PictureOf(HTREEITEM item);
bool IsExpanded(HTREEITEM item);
// The child of parent (none: the root) whose caption is `caption`, or none.
HTREEITEM ChildByCaption(HTREEITEM parent, const std::wstring &caption);
// Captions of the parent's children, in tree order.
std::vector<std::wstring> ChildCaptions(HTREEITEM parent);
HTREEITEM Root();
// Path of the main tree's selection ("" when nothing is selected).
std::wstring SelectedPath();
// Marks an item (bold, which the program never sets) to tell afterwards whether it was rebuilt.
void MarkItem(HTREEITEM item);
bool IsMarked(HTREEITEM item);
// Check state of an item of the View menu.
bool ViewMenuChecked(int command);

// Test processes run side by side in one prefix (ctest -j): only one of them at a time may have a
// main window (the program allows one per desktop) and use the options key. Each test holds this
// lock from the start of its SetUp to the end of its TearDown; the device tests take the same one.
void TakeMainWindowLock(HANDLE &lock);
void ReleaseMainWindowLock(HANDLE &lock);

class AppTest : public ::testing::Test {
protected:
    TestDevice device;
    HANDLE lock = nullptr;

    void SetUp() override;
    void TearDown() override;
    // Populates the device: override for other images. The default one is
    //   \Windows\Fonts\f.txt, \Windows\x.dll, \Windows\rom.txt (ROM), \My Documents\a.txt (5 bytes),
    //   \readme.txt (1536 bytes), \sys.cpl, \romfile.txt (ROM)
    virtual void Populate();
    // Starts the main window with its tree, as the program does, and pumps until it is up.
    void Start();
    // Expands a folder item as a user's tap on its button would.
    void Expand(HTREEITEM item);
};
