// Start-up: one instance, the window in the work area, the menu bar and the expanded root.
#include "main_window_fixture.h"
#include "replaced_import.h"

#include "resources/resource.h"
#include "shell/menubar.h"
#include "shell/startup.h"
#include "tree/captions.h"

namespace {

using Texts = std::vector<std::wstring>;

// The items of a menu as "text" (separators "-", sub-menus "text>" followed by their items and
// "<").
void ListMenu(HMENU menu, Texts &out)
{
    for (int i = 0, n = GetMenuItemCount(menu); i < n; ++i) {
        // The text starts empty in each round, so an entry without text cannot show the one before
        // it.
        wchar_t text[100] = L"";
        MENUITEMINFOW info = {};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_FTYPE | MIIM_STRING | MIIM_SUBMENU | MIIM_ID;
        info.dwTypeData = text;
        // GetMenuItemInfo replaces this size with the length of the text, so it is set afresh for
        // each item.
        info.cch = ARRAYSIZE(text);
        // ASSERT macros need a function returning void, which is why the list is handed back
        // through out. A failure here ends just this level of the recursion.
        ASSERT_TRUE(GetMenuItemInfoW(menu, i, TRUE, &info));
        if (info.fType & MFT_SEPARATOR) {
            out.push_back(L"-");
        } else if (info.hSubMenu) {
            // The recursion writes the sub-menu's items into the same list, and the closing "<"
            // marks where the outer menu goes on.
            out.push_back(std::wstring(text) + L">");
            ListMenu(info.hSubMenu, out);
            out.push_back(L"<");
        } else {
            // The command id goes in front of the text, so one comparison covers both.
            out.push_back(std::to_wstring(info.wID) + L" " + text);
        }
    }
}

// The bar finds the drop-down by the button's command id, not by its position.
HMENU DropDown(int button)
{
    return (HMENU)SendMessageW(MenuBar, SHCMBM_GETSUBMENU, 0, button);
}

// The item must be in the menu: GetMenuState answers -1 for one it cannot find, which has every
// bit set and would read as checked.
bool Checked(int button, int item)
{
    return (GetMenuState(DropDown(button), item, MF_BYCOMMAND) & MF_CHECKED) != 0;
}

// Works like Checked and has the same condition, that the item is in the menu.
bool Grayed(int button, int item)
{
    return (GetMenuState(DropDown(button), item, MF_BYCOMMAND) & MF_GRAYED) != 0;
}

// The set-up stops short of Start, so a test can first store settings, block a control or replace
// an import, and then start the program under those conditions.
class Startup : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        AddFile(dev, L"\\Windows\\a.txt", "a");
        AddFolder(dev, L"\\My Documents");
        // One byte gives the caption "top.txt (1 bytes)" when sizes are shown, and plain "top.txt"
        // when they are not.
        AddFile(dev, L"\\top.txt", "t");
    }
};

TEST_F(Startup, TheWindowFillsTheWorkAreaBelowTheNavigationBar)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    RECT window;
    GetWindowRect(MainWindow, &window);
    EXPECT_EQ(window.left, 0);
    EXPECT_EQ(window.top, 26);
    EXPECT_EQ(window.right - window.left, 240);
    // The window runs from 26 to 26 + 268 = 294, the same span the About box is expected to cover.
    EXPECT_EQ(window.bottom - window.top, 268);

    RECT client, tree;
    GetClientRect(MainWindow, &client);
    GetWindowRect(TreeWindow, &tree);
    // A RECT is two points in a row, so a count of 2 converts both corners from screen to client
    // coordinates of the main window.
    MapWindowPoints(nullptr, MainWindow, (POINT *)&tree, 2);
    EXPECT_EQ(tree.left, 0);
    // The tree leaves one pixel free at the top and reaches the other three edges, which makes it
    // 267 high.
    EXPECT_EQ(tree.top, 1);
    EXPECT_EQ(tree.right, client.right);
    EXPECT_EQ(tree.bottom, client.bottom);
    EXPECT_EQ(client.bottom, 268) << "the window has no caption or border of its own";
    EXPECT_EQ(GetDlgCtrlID(TreeWindow), IDC_MAIN_TREE);
    wchar_t className[32];
    GetClassNameW(TreeWindow, className, ARRAYSIZE(className));
    EXPECT_STREQ(className, L"SysTreeView32");
    EXPECT_TRUE(IsWindowVisible(MainWindow));
    // WM_GETICON answers 0 when a window has no icon set for that size.
    EXPECT_NE(SendMessageW(MainWindow, WM_GETICON, ICON_SMALL, 0), 0);
    EXPECT_NE(SendMessageW(MainWindow, WM_GETICON, ICON_BIG, 0), 0);
}

TEST_F(Startup, TheRootIsTheDeviceExpandedOverTheTopLevel)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    HTREEITEM root = TreeView_GetRoot(TreeWindow);
    ItemView view = ViewOf(root);
    EXPECT_EQ(view.caption, L"My Device");
    EXPECT_EQ(view.image, DevicePicture);
    EXPECT_EQ(view.selectedImage, DevicePicture);
    EXPECT_TRUE(view.expanded);
    // The device is the single top-level item, which is why ChildNamed can take none to mean the
    // root.
    EXPECT_EQ(TreeView_GetNextSibling(TreeWindow, root), nullptr);
    // Folders come before files, so "top.txt" is last although "Windows" follows it in the
    // alphabet.
    EXPECT_EQ(ChildCaptions(root), (Texts{L"My Documents", L"Windows", L"top.txt (1 bytes)"}));
    EXPECT_EQ(ImageList_GetImageCount(TreeImageList), 6);
    // The tree must use the very list in TreeImageList, not a copy with the same pictures.
    EXPECT_EQ(TreeView_GetImageList(TreeWindow, TVSIL_NORMAL), TreeImageList);

    // The control's own face, size and weight, with the smoothing named.
    LOGFONTW system = {}, tree = {};
    // The icon title font serves as the reference for the tree's font, so the test does not depend
    // on the fonts of one machine.
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETICONTITLELOGFONT, sizeof(system), &system, 0));
    HFONT font = GetWindowFont(TreeWindow);
    ASSERT_NE(font, nullptr);
    // GetObject returns the number of bytes it filled in, so a full LOGFONTW proves the handle is
    // a font.
    ASSERT_EQ(GetObjectW(font, sizeof(tree), &tree), (int)sizeof(tree));
    EXPECT_STREQ(tree.lfFaceName, system.lfFaceName);
    EXPECT_EQ(tree.lfHeight, system.lfHeight);
    EXPECT_EQ(tree.lfWeight, system.lfWeight);
    EXPECT_NE(tree.lfQuality, DEFAULT_QUALITY);
}

TEST_F(Startup, MenusAsTheTemplateListsThemWithPasteDisabled)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NE(MenuBar, nullptr);
    Texts file, edit, view;
    // The drop-downs are read from the running bar, so changes made during start-up are part of
    // what is compared.
    ListMenu(DropDown(IDM_FILE_BUTTON), file);
    ListMenu(DropDown(IDM_EDIT_BUTTON), edit);
    ListMenu(DropDown(IDM_VIEW_BUTTON), view);
    EXPECT_EQ(file, (Texts{L"40004 New Folder...", L"-", L"40005 Rename...", L"40006 Delete",
                           L"40007 Find...", L"40008 Run...", L"-", L"Communications>",
                           L"40020 Send...", L"40021 Receive...", L"<", L"-",
                           L"40009 Properties...", L"40047 Folder Options", L"-",
                           L"40003 About...", L"-", L"40002 Exit"}));
    EXPECT_EQ(edit, (Texts{L"40010 Cut", L"40011 Copy", L"40012 Paste", L"-",
                           L"40013 Paste Shortcut"}));
    EXPECT_EQ(view, (Texts{L"40014 Refresh", L"40016 Show File Size", L"40017 True Icon", L"-",
                           L"40022 Drag && Drop", L"-"}));

    // Both paste commands are grey after start-up, while Cut and Copy, checked next, can be used.
    EXPECT_TRUE(Grayed(IDM_EDIT_BUTTON, IDM_PASTE));
    EXPECT_TRUE(Grayed(IDM_EDIT_BUTTON, IDM_PASTE_SHORTCUT));
    EXPECT_FALSE(Grayed(IDM_EDIT_BUTTON, IDM_CUT));
    EXPECT_FALSE(Grayed(IDM_EDIT_BUTTON, IDM_COPY));

    // Three menu buttons, then Cut, Copy, Paste (disabled), Delete, a separator, Properties.
    ASSERT_EQ(SendMessageW(MenuBar, TB_BUTTONCOUNT, 0, 0), 9);
    // The list follows the order on the bar, 3 menu buttons and 6 more places, and command 0
    // stands for the separator.
    struct Button {
        int command;
        bool enabled;
    } buttons[] = {{IDM_FILE_BUTTON, true}, {IDM_EDIT_BUTTON, true}, {IDM_VIEW_BUTTON, true},
                   {IDM_CUT, true},         {IDM_COPY, true},        {IDM_PASTE, false},
                   {IDM_DELETE, true},      {0, true},               {IDM_PROPERTIES, true}};
    for (int i = 0; i < 9; ++i) {
        TBBUTTON button = {};
        // TB_GETBUTTON takes a position, unlike TB_GETBUTTONTEXT further down, which takes a
        // command id.
        ASSERT_TRUE(SendMessageW(MenuBar, TB_GETBUTTON, i, (LPARAM)&button));
        EXPECT_EQ(button.idCommand, buttons[i].command) << i;
        // The separator cannot be pressed, so its enabled state is not compared.
        if (buttons[i].command) {
            EXPECT_EQ((button.fsState & TBSTATE_ENABLED) != 0, buttons[i].enabled) << i;
        }
    }
    // Every button can be seen and tapped: it lies inside the bar.
    RECT bar;
    GetClientRect(MenuBar, &bar);
    for (int i = 0; i < 9; ++i) {
        RECT rect = {};
        SendMessageW(MenuBar, TB_GETITEMRECT, i, (LPARAM)&rect);
        EXPECT_LE(rect.right, bar.right) << "button " << i << " of the menu bar is cut off";
    }
    // Preset to empty, so a bar that returns no text fails the comparison instead of showing
    // leftovers.
    wchar_t text[32] = L"";
    SendMessageW(MenuBar, TB_GETBUTTONTEXTW, IDM_VIEW_BUTTON, (LPARAM)text);
    EXPECT_STREQ(text, L"View");
}

TEST_F(Startup, ToolTipsInButtonOrderAndTheMenuButtonsOfTheTemplate)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    // The bar asks its owner for a button's tip by command; separators have none.
    struct Tip {
        int command;
        const wchar_t *text;
    } tips[] = {{IDM_FILE_BUTTON, L""}, {IDM_EDIT_BUTTON, L""}, {IDM_VIEW_BUTTON, L""},
                {IDM_CUT, L"Cut"},      {IDM_COPY, L"Copy"},    {IDM_PASTE, L"Paste"},
                {IDM_DELETE, L"Delete"}, {IDM_PROPERTIES, L"Properties"}};
    for (const Tip &tip : tips) {
        // A fresh structure for each tip starts with a null text pointer, so an answer left over
        // from the previous button cannot pass.
        NMTTDISPINFOW info = {};
        info.hdr.hwndFrom = nullptr;
        info.hdr.idFrom = tip.command;
        info.hdr.code = TTN_GETDISPINFOW;
        // The request is sent to the bar's parent just as a tooltip would send it, and the answer
        // comes back in lpszText.
        SendMessageW(GetParent(MenuBar), WM_NOTIFY, 0, (LPARAM)&info);
        // The menu buttons must answer with an empty text, which is not the same as no answer at
        // all.
        ASSERT_NE(info.lpszText, nullptr) << tip.command;
        EXPECT_STREQ(info.lpszText, tip.text) << tip.command;
    }
    // The three menu buttons: no picture, drop-down, with their texts.
    struct Menu {
        int command;
        const wchar_t *text;
    } menus[] = {{IDM_FILE_BUTTON, L"File"}, {IDM_EDIT_BUTTON, L"Edit"}, {IDM_VIEW_BUTTON, L"View"}};
    for (int i = 0; i < 3; ++i) {
        TBBUTTON button = {};
        ASSERT_TRUE(SendMessageW(MenuBar, TB_GETBUTTON, i, (LPARAM)&button));
        EXPECT_EQ(button.idCommand, menus[i].command);
        // I_IMAGENONE says that the button has no picture and reserves no room for one.
        EXPECT_EQ(button.iBitmap, I_IMAGENONE) << i;
        wchar_t text[32] = L"";
        SendMessageW(MenuBar, TB_GETBUTTONTEXTW, menus[i].command, (LPARAM)text);
        EXPECT_STREQ(text, menus[i].text) << i;
    }
    // Tool buttons show the pictures of bitmap 116 in order, Delete's cross before Properties.
    int pictures[] = {0, 1, 2, 3, -1, 4};
    // Adding 3 skips the menu buttons: i = 4 is position 7, the separator marked with -1, and i =
    // 5 is position 8, Properties with picture 4.
    for (int i = 0; i < 6; ++i) {
        TBBUTTON button = {};
        ASSERT_TRUE(SendMessageW(MenuBar, TB_GETBUTTON, 3 + i, (LPARAM)&button));
        if (pictures[i] >= 0) {
            EXPECT_EQ(button.iBitmap, pictures[i]) << i;
        } else {
            EXPECT_TRUE(button.fsStyle & BTNS_SEP);
        }
    }
}

TEST(StartupResources, TheMenuBarTemplateWordByWord)
{
    // A null module means the running program, so the template has to be linked into the test
    // program itself.
    HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(IDR_MAIN_MENUBAR), RT_RCDATA);
    ASSERT_NE(found, nullptr);
    // The size is 2 words for the head and 7 for each of the 3 buttons, 2 + 3 * 7 = 23. Checking
    // it first keeps the loop below inside the resource.
    ASSERT_EQ(SizeofResource(nullptr, found), 23u * sizeof(WORD));
    const WORD *words = (const WORD *)LockResource(LoadResource(nullptr, found));
    // Menu id, button count; per button image, command, state, style, string, 0, sub-menu.
    const WORD none = (WORD)I_IMAGENONE, enabled = TBSTATE_ENABLED,
               dropDown = BTNS_DROPDOWN | BTNS_AUTOSIZE;
    const WORD expected[23] = {102,  3,
                               none, 40046, enabled, dropDown, 40023, 0, 0,
                               none, 40045, enabled, dropDown, 40042, 0, 1,
                               none, 40044, enabled, dropDown, 40041, 0, 2};
    for (int i = 0; i < 23; ++i)
        EXPECT_EQ(words[i], expected[i]) << "word " << i;
}

TEST(StartupResources, AcceleratorsGiveAboutAndCommandOne)
{
    HACCEL table = LoadAcceleratorsW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDA_MAIN));
    ASSERT_NE(table, nullptr);
    // Room for four although two are expected: a third entry would be copied as well and change
    // the count. Places not filled stay zero and match neither key in the loop.
    ACCEL keys[4] = {};
    ASSERT_EQ(CopyAcceleratorTableW(table, keys, ARRAYSIZE(keys)), 2);
    for (const ACCEL &key : keys) {
        if (key.key == 'A') {
            EXPECT_EQ(key.cmd, IDM_ABOUT);
            // The mask keeps the modifier bits and drops the rest, so the key must need Ctrl
            // without Shift or Alt.
            EXPECT_EQ(key.fVirt & (FVIRTKEY | FCONTROL | FSHIFT | FALT), FVIRTKEY | FCONTROL);
        } else if (key.key == 'Q') {
            EXPECT_EQ(key.cmd, 1);
            EXPECT_EQ(key.fVirt & (FVIRTKEY | FCONTROL | FSHIFT | FALT), FVIRTKEY | FCONTROL);
        }
    }
    // The loop passes over unknown keys in silence, so this line makes sure that both are there,
    // in either order.
    EXPECT_TRUE((keys[0].key == 'A' && keys[1].key == 'Q') || (keys[0].key == 'Q' && keys[1].key == 'A'));
}

TEST_F(Startup, TheMenuUpdatesReachMenusAndButtons)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    // The menu entry and the bar button for Paste have separate states, so they are switched and
    // checked by separate calls.
    SetMenuItemEnabled(IDM_EDIT_BUTTON, IDM_PASTE, 1);
    EXPECT_FALSE(Grayed(IDM_EDIT_BUTTON, IDM_PASTE));
    SetMenuItemChecked(IDM_VIEW_BUTTON, IDM_TRUE_ICON, 1);
    EXPECT_TRUE(Checked(IDM_VIEW_BUTTON, IDM_TRUE_ICON));
    // Setting and clearing are both tried, because a call that could just set the mark would pass
    // the first half.
    SetMenuItemChecked(IDM_VIEW_BUTTON, IDM_TRUE_ICON, 0);
    EXPECT_FALSE(Checked(IDM_VIEW_BUTTON, IDM_TRUE_ICON));
    SetToolbarButtonEnabled(IDM_PASTE, 1);
    EXPECT_TRUE(SendMessageW(MenuBar, TB_ISBUTTONENABLED, IDM_PASTE, 0));
    SetToolbarButtonEnabled(IDM_PASTE, 0);
    EXPECT_FALSE(SendMessageW(MenuBar, TB_ISBUTTONENABLED, IDM_PASTE, 0));
}

TEST_F(Startup, ViewCheckMarksFollowTheStoredSettingsNotTheTemplate)
{
    // The values must be in the registry before Start, which reads them for the check marks and
    // for the first filling of the root.
    HKEY key;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, SettingsKeyPath, 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const wchar_t zero[] = L"0", one[] = L"1";
    // The options are stored as text, and sizeof counts the terminator that REG_SZ data should
    // include.
    RegSetValueExW(key, L"FileSize", 0, REG_SZ, (const BYTE *)zero, sizeof(zero));
    RegSetValueExW(key, L"DragDrop", 0, REG_SZ, (const BYTE *)one, sizeof(one));
    RegCloseKey(key);
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_FALSE(Checked(IDM_VIEW_BUTTON, IDM_SHOW_FILE_SIZE));
    // True Icon is not stored by this test, so it has to come up without a mark.
    EXPECT_FALSE(Checked(IDM_VIEW_BUTTON, IDM_TRUE_ICON));
    EXPECT_TRUE(Checked(IDM_VIEW_BUTTON, IDM_DRAG_DROP));
    EXPECT_NE(ChildNamed(nullptr, L"top.txt"), nullptr) << "the root was filled without sizes";
}

TEST_F(Startup, ASecondInstanceActivatesTheFirstAndCreatesNothing)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    // Another window takes the foreground first; otherwise the main window would still be in front
    // and its activation would prove nothing.
    HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10,
                                 nullptr, nullptr, nullptr, nullptr);
    SetForegroundWindow(other);
    PumpMessages();

    // The program is looked for in the folder named by TARNWICK_BIN, or in the current folder when
    // that is not set.
    std::wstring exe = std::wstring(_wgetenv(L"TARNWICK_BIN") ? _wgetenv(L"TARNWICK_BIN") : L".") +
                       L"\\Tarnwick.exe";
    // The new process inherits this environment, so it runs on the same device folder as this
    // test.
    SetEnvironmentVariableW(L"CE_DEVICE_DIR", dev.folder.c_str());
    STARTUPINFOW startup = {sizeof(startup)};
    PROCESS_INFORMATION process = {};
    std::wstring command = L"\"" + exe + L"\"";
    // CreateProcessW may write into its command line, so it gets the string's own buffer and not a
    // literal.
    ASSERT_TRUE(CreateProcessW(exe.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &startup, &process))
        << "cannot start " << std::string(exe.begin(), exe.end());
    // Keep this thread's messages flowing while the other process talks to the window.
    EXPECT_TRUE(WaitUntil([&] { return WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0; },
                          20000));
    // If the exit code cannot be read, 1234 remains and fails the comparison with 0.
    DWORD code = 1234;
    GetExitCodeProcess(process.hProcess, &code);
    if (code == STILL_ACTIVE)
        TerminateProcess(process.hProcess, 1); // a second window must not outlive the test
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // The code was read before any termination, so a process that had to be ended still shows
    // STILL_ACTIVE here and fails.
    EXPECT_EQ(code, 0u);

    int windows = 0;
    // A lambda used as a callback cannot capture, so the counter travels as the LPARAM. Returning
    // TRUE keeps the enumeration going to the last window.
    EnumWindows([](HWND window, LPARAM count) -> BOOL {
        wchar_t name[32];
        if (GetClassNameW(window, name, ARRAYSIZE(name)) && wcscmp(name, L"Tarnwick") == 0)
            ++*(int *)count;
        return TRUE;
    }, (LPARAM)&windows);
    EXPECT_EQ(windows, 1);
    // The activation reaches this thread as a message.
    WaitUntil([] { return GetForegroundWindow() == MainWindow; }, 3000);
    // The class name of the front window is fetched for the failure message, which then tells who
    // held the foreground.
    wchar_t foreground[64] = L"";
    GetClassNameW(GetForegroundWindow(), foreground, ARRAYSIZE(foreground));
    EXPECT_EQ(GetForegroundWindow(), MainWindow) << foreground;
    DestroyWindow(other);
}

// Refuses the creation of tree controls on this thread while it lives.
struct NoTreeControls {
    // The hook needs a plain function pointer, hence static. A nonzero result for HCBT_CREATEWND
    // makes the creation fail, and other windows, such as the message box, go on to the next hook.
    static LRESULT CALLBACK Refuse(int code, WPARAM wParam, LPARAM lParam)
    {
        wchar_t name[32] = L"";
        if (code == HCBT_CREATEWND && GetClassNameW((HWND)wParam, name, ARRAYSIZE(name)) &&
            wcscmp(name, WC_TREEVIEWW) == 0)
            return 1;
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    // The hook is tied to this thread, so windows made by other threads and processes are
    // unaffected.
    HHOOK hook = SetWindowsHookExW(WH_CBT, Refuse, nullptr, GetCurrentThreadId());
    ~NoTreeControls() { UnhookWindowsHookEx(hook); }
};

TEST_F(Startup, WithoutATreeTheFailureIsShownBeforeTheWindowGoes)
{
    DialogScript script;
    bool windowUp = false;
    DialogAnswer answer;
    // The action runs while the box is open, the one moment to see whether the main window still
    // exists.
    answer.action = [&](HWND box) {
        windowUp = IsWindow(MainWindow) != FALSE;
        EXPECT_EQ(GetWindow(box, GW_OWNER), nullptr);
        // Posted, not sent, so the action returns before the box handles its OK button.
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    };
    script.answers.push_back(answer);
    BeginDialogScript(script);
    {
        // The block limits the refusal to StartTarnwick; the hook is gone before the checks and
        // the next test.
        NoTreeControls refuse;
        ASSERT_NE(refuse.hook, nullptr);
        EXPECT_EQ(StartTarnwick(GetModuleHandleW(nullptr), SW_SHOW), 1);
    }
    EndDialogScript();
    ASSERT_EQ(script.seen.size(), 1u) << "the message box closed before it could be read";
    EXPECT_EQ(script.seen[0].caption, L"ERROR");
    EXPECT_EQ(script.seen[0].text, L"InitTreeView failed");
    EXPECT_EQ(script.seen[0].buttons, std::vector<int>{IDOK});
    EXPECT_TRUE(windowUp) << "the main window was gone while the message showed";
    EXPECT_EQ(TreeWindow, nullptr);
    // Together with windowUp this fixes the order: the message first, then the end of the main
    // window.
    EXPECT_FALSE(IsWindow(MainWindow));
    // PM_REMOVE also takes the quit message out of the queue, where it would end the message loop
    // of a later test.
    MSG quit;
    EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the loop would not end";
}

// Signature and calling convention must match ImageList_Create, because the program's calls arrive
// here through the swapped import.
HIMAGELIST WINAPI NoImageList(int, int, UINT, int, int)
{
    return nullptr;
}

TEST_F(Startup, WithoutItsImageListTheWindowStaysUpWithoutATree)
{
    DialogScript script;
    // One default answer is enough, as nothing has to be looked at while the box is open.
    script.answers.resize(1);
    BeginDialogScript(script);
    {
        // The import points back to the real function when noList goes out of scope, so later
        // tests get their pictures.
        ReplacedImport noList("comctl32.dll", "ImageList_Create", (const void *)NoImageList);
        // Without a slot nothing was replaced and the start would succeed, so the test stops here.
        ASSERT_NE(noList.slot, nullptr);
        EXPECT_EQ(StartTarnwick(GetModuleHandleW(nullptr), SW_SHOW), 1);
    }
    EndDialogScript();
    ASSERT_EQ(script.seen.size(), 1u);
    EXPECT_EQ(script.seen[0].text, L"InitTreeView failed");
    EXPECT_EQ(TreeWindow, nullptr);
    // The result and the message are the same as when the tree control is refused, but here the
    // window stays and no quit message is posted.
    EXPECT_TRUE(IsWindow(MainWindow));
    EXPECT_TRUE(IsWindowVisible(MainWindow));
    MSG quit;
    EXPECT_FALSE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the program would end";
}

TEST_F(Startup, AboutBoxAndExit)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    DialogScript script;
    std::vector<std::wstring> texts;
    DialogAnswer answer;
    // Walks the dialog's children in their window order and notes each text, so the list compared
    // below also fixes the order of the controls.
    answer.action = [&](HWND dialog) {
        for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
                // An icon control has no useful text, so whether it holds a picture is noted
                // instead.
                texts.push_back(SendMessageW(child, STM_GETICON, 0, 0) ? L"icon" : L"no icon");
                continue;
            }
            wchar_t text[200] = L"";
            GetWindowTextW(child, text, ARRAYSIZE(text));
            if (text[0])
                texts.push_back(text);
        }
        RECT rect;
        GetWindowRect(dialog, &rect);
        // The top and bottom edges go in last and end up as "26,294", the span of the main window.
        texts.push_back(std::to_wstring(rect.top) + L"," + std::to_wstring(rect.bottom));
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    };
    script.answers.push_back(answer);
    BeginDialogScript(script);
    SendMessageW(MainWindow, WM_COMMAND, IDM_ABOUT, 0);
    EndDialogScript();
    ASSERT_EQ(script.seen.size(), 1u);
    EXPECT_EQ(script.seen[0].caption, L"About Tarnwick");
    EXPECT_EQ(texts, (Texts{L"icon", L"Version 2.10 for Pocket PC",
                            L"You can use Tarnwick to display and manage files and folders on your "
                            L"device.",
                            L"26,294"}));

    // Exit must destroy the window before the send returns, and leave a quit message that ends the
    // loop.
    SendMessageW(MainWindow, WM_COMMAND, IDM_EXIT, 0);
    EXPECT_FALSE(IsWindow(MainWindow));
    MSG quit;
    EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

} // namespace
