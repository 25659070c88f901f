// A running main window over a small test device, with a clean options key.
#include "app_fixture.h"

#include "fileops/clipboard.h"
#include "fileops/dragdrop.h"
#include "properties/properties.h"
#include "shell/appstate.h"
#include "shell/contextmenu.h"
#include "shell/settings.h"
#include "shell/startup.h"
#include "tree/captions.h"
#include "tree/expand.h"

// Runs the program's real main window inside the test process and lets tests read its tree, menu
// and options. SetUp takes a lock shared between processes, clears the options key, builds a small
// device and resets the program's globals; Start then opens the window, and TearDown undoes it all
// and gives the lock back last. The tree helpers work on the global TreeWindow, so they are of use
// only after Start.
const wchar_t *const OptionsKey = L"Software\\Halbrook\\Ostrel";

void PutOption(const wchar_t *name, const wchar_t *text)
{
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, OptionsKey, 0, nullptr, 0, KEY_ALL_ACCESS,
                                             nullptr, &key, nullptr));
    // The size is in bytes with the ending zero: "1" takes 2 * (1 + 1) = 4.
    RegSetValueExW(key, name, 0, REG_SZ, (const BYTE *)text, (DWORD)(2 * (wcslen(text) + 1)));
    RegCloseKey(key);
}

// A missing key returns false and leaves text alone; a missing value returns false too but empties
// text, since the buffer starts zeroed.
bool GetOption(const wchar_t *name, std::wstring &text)
{
    HKEY key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, OptionsKey, 0, KEY_READ, &key))
        return false;
    wchar_t data[300] = {};
    // One character is held back, so the text ends in a zero even if the stored value has none.
    DWORD size = sizeof(data) - sizeof(wchar_t);
    LONG status = RegQueryValueExW(key, name, nullptr, nullptr, (BYTE *)data, &size);
    RegCloseKey(key);
    text = data;
    return status == ERROR_SUCCESS;
}

// Gives -1 when the key does not exist, which keeps that apart from a key with no values.
int OptionValueCount()
{
    HKEY key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, OptionsKey, 0, KEY_READ, &key))
        return -1;
    DWORD values = 0;
    RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr,
                     nullptr, nullptr);
    RegCloseKey(key);
    return (int)values;
}

// A null or unknown item gives an empty string; longer captions are cut at 259 characters.
std::wstring CaptionOf(HTREEITEM item)
{
    wchar_t text[260] = L"";
    TVITEMW tv = {};
    tv.mask = TVIF_TEXT;
    tv.hItem = item;
    tv.pszText = text;
    tv.cchTextMax = 260;
    if (!item || !TreeView_GetItem(TreeWindow, &tv))
        return L"";
    return text;
}

int PictureOf(HTREEITEM item)
{
    TVITEMW tv = {};
    tv.mask = TVIF_IMAGE;
    tv.hItem = item;
    if (!item || !TreeView_GetItem(TreeWindow, &tv))
        return -1;
    return tv.iImage;
}

bool IsExpanded(HTREEITEM item)
{
    return item && (TreeView_GetItemState(TreeWindow, item, TVIS_EXPANDED) & TVIS_EXPANDED);
}

HTREEITEM Root()
{
    return TreeView_GetRoot(TreeWindow);
}

// A null parent means the root. Only direct children already in the tree are looked at, and the
// first exact match wins.
HTREEITEM ChildByCaption(HTREEITEM parent, const std::wstring &caption)
{
    if (!parent)
        parent = Root();
    for (HTREEITEM child = TreeView_GetChild(TreeWindow, parent); child;
         child = TreeView_GetNextSibling(TreeWindow, child))
        if (CaptionOf(child) == caption)
            return child;
    return nullptr;
}

std::vector<std::wstring> ChildCaptions(HTREEITEM parent)
{
    std::vector<std::wstring> captions;
    for (HTREEITEM child = TreeView_GetChild(TreeWindow, parent); child;
         child = TreeView_GetNextSibling(TreeWindow, child))
        captions.push_back(CaptionOf(child));
    return captions;
}

// Builds the path from the captions, walking up from the selection: "\a.txt" grows to "\My
// Documents\a.txt". The root's own caption is left out, so the root alone gives "\", and no
// selection gives an empty string.
std::wstring SelectedPath()
{
    HTREEITEM selection = TreeView_GetSelection(TreeWindow);
    if (!selection)
        return L"";
    std::wstring path;
    for (HTREEITEM item = selection; item; item = TreeView_GetParent(TreeWindow, item)) {
        std::wstring caption = CaptionOf(item);
        if (item == Root())
            return path.empty() ? L"\\" : path;
        path = L"\\" + caption + path;
    }
    return path;
}

// Bold serves as a tag on the item itself: one that is deleted and inserted again comes back
// without it, so IsMarked can tell a kept item from a new one.
void MarkItem(HTREEITEM item)
{
    TreeView_SetItemState(TreeWindow, item, TVIS_BOLD, TVIS_BOLD);
}

bool IsMarked(HTREEITEM item)
{
    return item && (TreeView_GetItemState(TreeWindow, item, TVIS_BOLD) & TVIS_BOLD);
}

bool ViewMenuChecked(int command)
{
    HMENU menu = (HMENU)SendMessageW(MenuBar, SHCMBM_GETSUBMENU, 0, 40044);
    return menu && (GetMenuState(menu, command, MF_BYCOMMAND) & MF_CHECKED);
}

// The mutex has a name, so it holds between test processes, and only one at a time runs a main
// window. On failure lock is null, which TearDown relies on; callers must check for the fatal
// failure, as FAIL only leaves this function.
void TakeMainWindowLock(HANDLE &lock)
{
    lock = CreateMutexW(nullptr, FALSE, L"TarnwickMainWindowTest");
    ASSERT_NE(nullptr, lock);
    DWORD waited = WaitForSingleObject(lock, 300000);
    // An abandoned mutex is owned by this thread as well: its last holder ended without releasing
    // it.
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
        CloseHandle(lock);
        lock = nullptr;
        FAIL() << "another test process held the main window for five minutes";
    }
}

// Must run on the thread that took the lock, since a mutex belongs to a thread. Clearing the
// handle makes a second call harmless.
void ReleaseMainWindowLock(HANDLE &lock)
{
    if (!lock)
        return;
    ReleaseMutex(lock);
    CloseHandle(lock);
    lock = nullptr;
}

void AppTest::SetUp()
{
    // Comes first, because the options key cleared next is shared with other test processes.
    ASSERT_NO_FATAL_FAILURE(TakeMainWindowLock(lock));
    DeleteRegistryTree(OptionsKey);
    CreateTestDevice(device);
    Populate();

    // A started program begins with these; earlier tests in this process changed them.
    Settings = {1, 0, 0, 0, 1};
    BaseImageCount = 6;
    FileClipboard = {L"", L"", ClipboardEmpty, nullptr};
    ContextMenuPending = false;
    DragState = {false, nullptr, nullptr};
    PopulateOnExpand = true;
    PropertiesFromFind = false;
}

void AppTest::Populate()
{
    AddFile(device, L"\\Windows\\Fonts\\f.txt", "font");
    AddFile(device, L"\\Windows\\x.dll", "dll");
    AddFile(device, L"\\Windows\\rom.txt", "rom");
    AddFile(device, L"\\My Documents\\a.txt", "hello");
    AddFile(device, L"\\readme.txt", std::string(1536, 'r'));
    AddFile(device, L"\\sys.cpl", "cpl");
    AddFile(device, L"\\romfile.txt", "rom");
    // Both files were added above; they are now entered as ROM files too, and CommitRom follows
    // once the last is in.
    AddRom(device, L"\\Windows\\rom.txt", false);
    AddRom(device, L"\\romfile.txt", false);
    CommitRom(device);
}

// SetUp does not call this, so a test can still add files or options before the window exists.
void AppTest::Start()
{
    ASSERT_EQ(1, StartTarnwick(GetModuleHandleW(nullptr), SW_SHOW))
        << "no main window (is another Tarnwick running in this prefix?)";
    ASSERT_TRUE(IsWindow(MainWindow));
    ASSERT_TRUE(IsWindow(TreeWindow));
    PumpMessages(50);
}

void AppTest::Expand(HTREEITEM item)
{
    ASSERT_NE(nullptr, item);
    TreeView_Expand(TreeWindow, item, TVE_EXPAND);
    std::wstring caption = CaptionOf(item);
    // TreeView_Expand can leave an item closed, for one when it has no children, so the state is
    // read back.
    ASSERT_TRUE(IsExpanded(item)) << "could not expand " << std::string(caption.begin(), caption.end());
}

void AppTest::TearDown()
{
    if (!lock)
        return; // SetUp did nothing without it
    // Ends a dialog script that a test left running when it stopped halfway.
    EndDialogScript();
    if (MainWindow && IsWindow(MainWindow))
        DestroyWindow(MainWindow);
    // Cleared so that the next test cannot take a destroyed window for a live one.
    MainWindow = nullptr;
    TreeWindow = nullptr;
    MenuBar = nullptr;
    PumpMessages(20); // takes the quit message of WM_DESTROY off the queue
    MSG msg;
    // The condition does the work: a WM_QUIT left in the queue would end a message loop of the
    // next test.
    while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    DestroyTestDevice(device);
    DeleteRegistryTree(OptionsKey);
    // Released only after the device and the options key are gone, so the next process does not
    // meet them half removed.
    ReleaseMainWindowLock(lock);
}
