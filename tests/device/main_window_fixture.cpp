// The real main window of Tarnwick on a throw-away device.
#include "main_window_fixture.h"

#include "shell/startup.h"
#include "tree/captions.h"
#include "tree/expand.h"
#include "tree/items.h"

// Test processes run side by side in one prefix: one main window at a time (the program allows
// one instance per desktop) and one user of the options key.
const wchar_t MainWindowLock[] = L"TarnwickMainWindowTest";

void MainWindowTest::SetUp()
{
    // Created without ownership; the wait below takes it, whether this process made the mutex or
    // opened an existing one.
    lock = CreateMutexW(nullptr, FALSE, MainWindowLock);
    ASSERT_NE(lock, nullptr);
    DWORD waited = WaitForSingleObject(lock, 300000);
    // An abandoned mutex means that its last owner ended without releasing it. The wait still
    // grants ownership, and the steps below rebuild the device and options from scratch.
    ASSERT_TRUE(waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) << "another test holds the main window";
    CreateTestDevice(dev);
    DeleteRegistryTree(SettingsKeyPath);
    // These globals outlive a test within the same process, so they return to their starting
    // values here. The values follow the order of the fields.
    Settings = {1, 0, 0, 0, 1};
    BaseImageCount = 6;
    PopulateOnExpand = true;
}

void MainWindowTest::TearDown()
{
    // A test may have closed the window already, so the handle alone doesn't show that it still
    // exists.
    if (MainWindow && IsWindow(MainWindow))
        DestroyWindow(MainWindow);
    PumpMessages(); // takes the quit message of WM_DESTROY off the queue
    MainWindow = TreeWindow = MenuBar = nullptr;
    EXPECT_EQ(ItemRecordCount, 0) << "every item record is released when its tree goes";
    // Reset after the check, so a leak fails this test and not the ones after it.
    ItemRecordCount = 0;
    DestroyTestDevice(dev);
    DeleteRegistryTree(SettingsKeyPath);
    // Released last, when the device and the options key are gone, because the next process may
    // start using them at once.
    if (lock) {
        ReleaseMutex(lock);
        CloseHandle(lock);
        lock = nullptr;
    }
}

void MainWindowTest::Start()
{
    ASSERT_EQ(StartTarnwick(GetModuleHandleW(nullptr), SW_SHOW), 1) << GetLastError();
    ASSERT_TRUE(IsWindow(MainWindow));
    ASSERT_TRUE(IsWindow(TreeWindow));
    // Lets the messages from opening the window run, so tests begin with a settled tree.
    PumpMessages();
}

void MainWindowTest::StoreOption(const wchar_t *name, int value)
{
    HKEY key;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, SettingsKeyPath, 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const wchar_t *text = value ? L"1" : L"0";
    // The size is in bytes and includes the terminating zero: two wide characters, the digit and
    // the zero.
    RegSetValueExW(key, name, 0, REG_SZ, (const BYTE *)text, 2 * sizeof(wchar_t));
    RegCloseKey(key);
}

ItemView ViewOf(HTREEITEM item)
{
    ItemView view;
    wchar_t caption[260] = L"";
    TVITEMW data = {};
    data.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN | TVIF_STATE;
    data.stateMask = TVIS_EXPANDED;
    data.hItem = item;
    data.pszText = caption;
    data.cchTextMax = 260;
    // A null item or a failed query gives a default view, so callers can pass on the result of a
    // search unchecked.
    if (!item || !TreeView_GetItem(TreeWindow, &data))
        return view;
    view.caption = caption;
    view.image = data.iImage;
    view.selectedImage = data.iSelectedImage;
    view.children = data.cChildren;
    view.expanded = (data.state & TVIS_EXPANDED) != 0;
    return view;
}

HTREEITEM ChildNamed(HTREEITEM parent, const std::wstring &caption)
{
    if (!parent)
        parent = TreeView_GetRoot(TreeWindow);
    for (HTREEITEM child = TreeView_GetChild(TreeWindow, parent); child;
         child = TreeView_GetNextSibling(TreeWindow, child)) {
        // The match is exact, including letter case and a size such as " (1 bytes)" when sizes are
        // shown.
        if (ViewOf(child).caption == caption)
            return child;
    }
    return nullptr;
}

HTREEITEM ItemAt(const std::vector<std::wstring> &captions)
{
    HTREEITEM item = TreeView_GetRoot(TreeWindow);
    for (const std::wstring &caption : captions) {
        item = ChildNamed(item, caption);
        // Must stop here: a null parent means the root to ChildNamed, so going on would search the
        // top level and could return a wrong item.
        if (!item)
            return nullptr;
    }
    return item;
}

std::vector<std::wstring> ChildCaptions(HTREEITEM parent)
{
    std::vector<std::wstring> captions;
    for (HTREEITEM child = TreeView_GetChild(TreeWindow, parent); child;
         child = TreeView_GetNextSibling(TreeWindow, child))
        captions.push_back(ViewOf(child).caption);
    return captions;
}

void UserExpand(HTREEITEM item)
{
    // The tree's plus key acts on the selected item, so the item is selected first. The selection
    // stays there afterwards.
    TreeView_SelectItem(TreeWindow, item);
    SendMessageW(TreeWindow, WM_KEYDOWN, VK_ADD, 0);
    PumpMessages();
}

void UserCollapse(HTREEITEM item)
{
    TreeView_SelectItem(TreeWindow, item);
    SendMessageW(TreeWindow, WM_KEYDOWN, VK_SUBTRACT, 0);
    PumpMessages();
}

std::wstring SelectedCaption()
{
    // With nothing selected, ViewOf gets null and the caption is that of a default view.
    return ViewOf(TreeView_GetSelection(TreeWindow)).caption;
}
