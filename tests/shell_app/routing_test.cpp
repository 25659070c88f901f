// Routing of the main window: commands, accelerators, taps, the tap-and-hold context menu and
// the go-to-folder message.
#include "app_fixture.h"

#include "find/finddialog.h"
#include "fileops/clipboard.h"
#include "fileops/dragdrop.h"
#include "fileops/launch.h"
#include "fileops/namedialog.h"
#include "properties/properties.h"
#include "resources/resource.h"
#include "shell/about.h"
#include "shell/appstate.h"
#include "shell/contextmenu.h"
#include "shell/mainwindow.h"
#include "shell/settings.h"
#include "shell/startup.h"
#include "tree/refresh.h"

namespace {

// Feeds the main window the messages that menus, the tree, the keyboard and other windows would
// send, and checks what it does with them. Menus and dialogs run their own modal loops, so the
// tests watch them through window hooks on this thread or through a DialogScript, which must be in
// place before the triggering message. Sent messages have been handled when the helper returns;
// posted ones and timers need PumpMessages or WaitUntil. The hook procedures get no context, so
// they reach their recorder through thread-local pointers that are set only while recording.
class RoutingTest : public AppTest {
protected:
    // A zero high word and a zero lParam are how a menu choice arrives. The message is sent, so a
    // modal dialog opened by the command has closed again on return.
    void Command(int id) { SendMessageW(MainWindow, WM_COMMAND, MAKEWPARAM(id, 0), 0); }

    // The tree's notifications as the tree sends them.
    LRESULT Notify(UINT code)
    {
        NMHDR header = {TreeWindow, IDC_MAIN_TREE, code};
        return SendMessageW(MainWindow, WM_NOTIFY, IDC_MAIN_TREE, (LPARAM)&header);
    }
    // Imitates the tree's tap-and-hold notification. The position is read from the cursor in
    // screen coordinates, so a test that cares where the menu opens must place the cursor first.
    LRESULT TapAndHold(HTREEITEM item)
    {
        NMRGINFO info = {};
        info.hdr = {TreeWindow, IDC_MAIN_TREE, (UINT)GN_CONTEXTMENU};
        GetCursorPos(&info.ptAction);
        info.dwItemSpec = (DWORD_PTR)item;
        return SendMessageW(MainWindow, WM_NOTIFY, IDC_MAIN_TREE, (LPARAM)&info);
    }
    // Makes (x, y) of the tree's client area the position of the current message, then taps there.
    void TapAt(int x, int y)
    {
        POINT point = {x, y};
        ClientToScreen(TreeWindow, &point);
        SetCursorPos(point.x, point.y);
        // The position of a message is fixed when it is taken from the queue. Pumping an empty
        // message after moving the cursor makes the new point current; without it the click
        // handler would see an old position.
        PostMessageW(MainWindow, WM_NULL, 0, 0);
        PumpMessages(0);
        Notify(NM_CLICK);
    }
};

// Menus opened on this thread: the entries of the first popup and where it showed. Each menu is
// closed as soon as it is idle.
struct SeenMenu {
    std::vector<std::pair<UINT, std::wstring>> entries; // command (0 for a separator), text
    // Runs parallel to entries, one flag for each. Separators are always false here.
    std::vector<bool> grayed;
    RECT rect = {};
};

// Null means that nobody is recording, and the hook then just passes calls on.
thread_local std::vector<SeenMenu> *t_menus;
thread_local HHOOK t_menuHook;

// Sees each message sent to a window of this thread before the window does. The entries are
// recorded when the popup is about to open; its rectangle is only known later, when the menu
// reports itself idle. At that point the menu is closed, since its modal loop would otherwise
// block the test.
LRESULT CALLBACK WatchMenus(int code, WPARAM wParam, LPARAM lParam)
{
    const CWPSTRUCT *call = (const CWPSTRUCT *)lParam;
    if (code == HC_ACTION && t_menus) {
        if (call->message == WM_INITMENUPOPUP) {
            HMENU menu = (HMENU)call->wParam;
            SeenMenu seen;
            for (int i = 0; i < GetMenuItemCount(menu); ++i) {
                wchar_t text[64] = L"";
                GetMenuStringW(menu, i, text, ARRAYSIZE(text), MF_BYPOSITION);
                UINT state = GetMenuState(menu, i, MF_BYPOSITION);
                // Separators are stored as command 0 so that expected lists can be written
                // plainly.
                seen.entries.push_back({(state & MF_SEPARATOR) ? 0 : GetMenuItemID(menu, i), text});
                seen.grayed.push_back(!(state & MF_SEPARATOR) && (state & MF_GRAYED) != 0);
            }
            t_menus->push_back(seen);
        } else if (call->message == WM_ENTERIDLE && call->wParam == MSGF_MENU && !t_menus->empty()) {
            // For a menu, lParam of WM_ENTERIDLE is the menu's own window, whose rectangle shows
            // where it opened.
            GetWindowRect((HWND)call->lParam, &t_menus->back().rect);
            EndMenu();
        }
    }
    return CallNextHookEx(t_menuHook, code, wParam, lParam);
}

// Records menus for as long as the object lives. The list is published before the hook is set and
// withdrawn after it is removed, so the hook never finds a stale pointer. The thread has one
// pointer and one hook handle, so two watches must not overlap.
struct MenuWatch {
    std::vector<SeenMenu> menus;
    MenuWatch()
    {
        t_menus = &menus;
        t_menuHook = SetWindowsHookExW(WH_CALLWNDPROC, WatchMenus, nullptr, GetCurrentThreadId());
    }
    ~MenuWatch()
    {
        UnhookWindowsHookEx(t_menuHook);
        t_menus = nullptr;
    }
};

TEST_F(RoutingTest, CommandsReachTheirSubsystemsHandlers)
{
    struct Route {
        int command;
        MainCommand handler;
    } routes[] = {
        {IDM_ABOUT, ShowAboutBox},         {IDM_DELETE, DeleteCommand},
        {IDM_CUT, CutCommand},             {IDM_COPY, CopyCommand},
        {IDM_PASTE, PasteCommand},         {IDM_PASTE_SHORTCUT, PasteShortcutCommand},
        {IDM_REFRESH, RefreshTree},        {IDM_SHOW_FILE_SIZE, ToggleShowFileSize},
        {IDM_TRUE_ICON, ToggleTrueIcon},   {IDM_SEND, SendSelectedItem},
        {IDM_RECEIVE, ReceiveItems},       {IDM_DRAG_DROP, ToggleDragDrop},
        {IDM_FOLDER_OPTIONS, ShowFolderOptions},
    };
    // Only function pointers are compared, so the test needs no running window and no command is
    // carried out.
    for (const Route &route : routes)
        EXPECT_EQ(route.handler, MainCommandHandler(route.command)) << route.command;
    // Exit and the dialogs that need a flag first have handlers of the main window's own: what
    // they do is tested below.
    // Ctrl+Q and the menu buttons' own commands have none and go to DefWindowProcW.
    for (int command : {IDM_CTRL_Q, IDM_VIEW_BUTTON, IDM_EDIT_BUTTON, IDM_FILE_BUTTON, 0, 40015, 40048})
        EXPECT_EQ(nullptr, MainCommandHandler(command)) << command;
}

// A dialog as it was about to start: its template's caption, its procedure, its owner and the
// flags of the dialogs at that moment. The procedure is replaced by one that ends the dialog
// at once, so the subsystem's own is never run on a stand-in template.
struct StartedDialog {
    // Identifies a dialog already recorded, so that its later messages are passed over.
    HWND window = nullptr;
    std::wstring caption;
    DLGPROC procedure = nullptr;
    HWND owner = nullptr;
    bool newFolderMode = false, propertiesFromFind = false;
};

thread_local std::vector<StartedDialog> *t_started;
thread_local HHOOK t_dialogHook;

// Closes the dialog during its initialization with IDCANCEL, so the command that opened it
// continues as after a cancel. Other messages get the default treatment.
INT_PTR CALLBACK EndAtOnce(HWND dialog, UINT message, WPARAM, LPARAM)
{
    if (message == WM_INITDIALOG) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    return FALSE;
}

// Catches a dialog at the first sent message for which it already has its procedure. It notes the
// procedure and swaps in EndAtOnce, so the real one does not see WM_INITDIALOG. Windows of other
// classes pass through untouched.
LRESULT CALLBACK TakeOverDialogs(int code, WPARAM wParam, LPARAM lParam)
{
    const CWPSTRUCT *call = (const CWPSTRUCT *)lParam;
    wchar_t name[16] = L"";
    if (code == HC_ACTION && t_started && GetClassNameW(call->hwnd, name, ARRAYSIZE(name)) &&
        wcscmp(name, L"#32770") == 0) {
        DLGPROC procedure = (DLGPROC)GetWindowLongPtrW(call->hwnd, DWLP_DLGPROC);
        bool seen = false;
        for (const StartedDialog &dialog : *t_started)
            seen = seen || dialog.window == call->hwnd;
        // Without the check for known windows, the next message would record the same dialog
        // again, this time with EndAtOnce as its procedure.
        if (procedure && !seen) {
            // Taken over first: reading the caption sends the dialog a message of its own.
            SetWindowLongPtrW(call->hwnd, DWLP_DLGPROC, (LONG_PTR)EndAtOnce);
            t_started->push_back(StartedDialog());
            StartedDialog &started = t_started->back();
            // Set before the caption is read: that read sends a message which enters this hook
            // again. Since the window is already listed, nothing is appended and the reference
            // into the vector stays valid.
            started.window = call->hwnd;
            started.procedure = procedure;
            started.owner = GetWindow(call->hwnd, GW_OWNER);
            started.newFolderMode = NewFolderMode;
            started.propertiesFromFind = PropertiesFromFind;
            wchar_t caption[64] = L"";
            GetWindowTextW(call->hwnd, caption, ARRAYSIZE(caption));
            started.caption = caption;
        }
    }
    return CallNextHookEx(t_dialogHook, code, wParam, lParam);
}

TEST_F(RoutingTest, DialogCommandsStartTheirDialogsWithTheirFlagsSet)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    wchar_t folder[MAX_PATH];
    GetModuleFileNameW(nullptr, folder, ARRAYSIZE(folder));
    *wcsrchr(folder, L'\\') = L'\0';
    // The library is looked for beside the test program, whatever the current directory is.
    HMODULE templates = LoadLibraryW((std::wstring(folder) + L"\\routing_templates.dll").c_str());
    ASSERT_NE(nullptr, templates);

    // Each command starts with the flags set the other way; PropertiesFromFind starts true.
    struct Case {
        int command;
        const wchar_t *caption;
        DLGPROC procedure;
        // The first flag is the state before the command; the other two are what the dialog must
        // find when it starts.
        bool newFolderBefore, newFolderMode, propertiesFromFind;
    } cases[] = {
        {IDM_NEW_FOLDER, L"Template 105", NameDialogProc, false, true, true},
        {IDM_RENAME, L"Template 105", NameDialogProc, true, false, true},
        {IDM_FIND, L"Template 106", FindDialogProc, true, true, true},
        {IDM_RUN, L"Template 107", RunDialogProc, true, true, true},
        {IDM_PROPERTIES, L"Template 110", PropertiesDialogProc, true, true, false},
    };
    for (const Case &c : cases) {
        // The starting value is the opposite of the expected one where a command sets the flag:
        // New Folder goes from false to true, Rename from true to false. For the other commands it
        // must stay true.
        NewFolderMode = c.newFolderBefore;
        PropertiesFromFind = true;
        std::vector<StartedDialog> started;
        t_started = &started;
        t_dialogHook = SetWindowsHookExW(WH_CALLWNDPROC, TakeOverDialogs, nullptr, GetCurrentThreadId());
        HINSTANCE program = AppInstance;
        AppInstance = templates;
        Command(c.command);
        AppInstance = program;
        UnhookWindowsHookEx(t_dialogHook);
        t_started = nullptr;
        // Exactly one dialog proves both that the command opened one and that the hook did not
        // record it twice.
        ASSERT_EQ(1u, started.size()) << c.command;
        EXPECT_EQ(c.caption, started[0].caption) << c.command;
        EXPECT_EQ(c.procedure, started[0].procedure) << c.command;
        EXPECT_EQ(MainWindow, started[0].owner) << c.command;
        EXPECT_EQ(c.newFolderMode, started[0].newFolderMode) << c.command;
        EXPECT_EQ(c.propertiesFromFind, started[0].propertiesFromFind) << c.command;
    }
    FreeLibrary(templates);
    EXPECT_TRUE(IsWindow(MainWindow));
}

TEST_F(RoutingTest, MenuCommandsOpenTheirDialogsAndExitEnds)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    DialogScript script;
    // One default answer for each of the two dialogs that are expected.
    script.answers.resize(2);
    BeginDialogScript(script);
    Command(IDM_ABOUT);
    Command(IDM_FOLDER_OPTIONS);
    EndDialogScript();
    ASSERT_EQ(2u, script.seen.size());
    EXPECT_EQ(L"About Tarnwick", script.seen[0].caption);
    EXPECT_EQ(L"Folder Options", script.seen[1].caption);

    HTREEITEM windows = ChildByCaption(nullptr, L"Windows");
    MarkItem(windows);
    Command(IDM_REFRESH);
    EXPECT_FALSE(IsMarked(ChildByCaption(nullptr, L"Windows")));

    Command(IDM_EXIT);
    EXPECT_FALSE(IsWindow(MainWindow));
    MSG quit;
    // Exit must have posted WM_QUIT. Taking it off the queue also keeps it from ending a later
    // message loop on this thread.
    EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

// Runs the program's message loop over a Ctrl+key pressed in `target`, until a timer ends it.
void PressCtrlKey(HWND target, WORD key)
{
    // Accelerators are matched against the thread's key state, so Ctrl is faked there, and no real
    // key is pressed. The high bit, 0x80, means that the key is down.
    BYTE keys[256];
    GetKeyboardState(keys);
    BYTE saved = keys[VK_CONTROL];
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    PostMessageW(target, WM_KEYDOWN, key, 1);
    // The loop ends only on WM_QUIT. The timer has no window, so its callback runs from the loop
    // itself; it stops itself first and then posts the quit message.
    SetTimer(nullptr, 0, 700, [](HWND, UINT, UINT_PTR id, DWORD) {
        KillTimer(nullptr, id);
        PostQuitMessage(0);
    });
    RunMessageLoop();
    // Only the Ctrl entry is put back; left down, it would turn later keystrokes into
    // accelerators.
    keys[VK_CONTROL] = saved;
    SetKeyboardState(keys);
}

TEST_F(RoutingTest, CtrlAOpensAboutOnlyForTheMainWindow)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    // Another window of the program's thread has the keyboard: the accelerator's command goes
    // to it, not to the main window.
    HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_POPUP | WS_VISIBLE, 300, 300, 50, 20, nullptr,
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(nullptr, other);
    DialogScript script;
    script.answers.resize(1);
    BeginDialogScript(script);
    PressCtrlKey(other, 'A');
    // Nothing may have opened yet, so the single dialog counted at the end comes from the second
    // key press.
    EXPECT_EQ(0u, script.seen.size()) << "the keystroke was meant for another window";
    PressCtrlKey(MainWindow, 'A');
    EndDialogScript();
    DestroyWindow(other);
    ASSERT_EQ(1u, script.seen.size());
    EXPECT_EQ(L"About Tarnwick", script.seen[0].caption);
}

TEST_F(RoutingTest, CtrlQDoesNothing)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    // The script has no answers because no dialog is expected; it is there to notice one.
    DialogScript script;
    BeginDialogScript(script);
    PressCtrlKey(MainWindow, 'Q');
    PressCtrlKey(TreeWindow, 'Q'); // the tree hands commands on to the main window
    EndDialogScript();
    EXPECT_EQ(0u, script.seen.size());
    EXPECT_TRUE(IsWindow(MainWindow));
    // The command is also sent directly, past the accelerator table, and gets the default result
    // 0.
    EXPECT_EQ(0, SendMessageW(MainWindow, WM_COMMAND, IDM_CTRL_Q, 0));
    EXPECT_TRUE(IsWindow(MainWindow));
}

TEST_F(RoutingTest, ContextMenuOpensAfterTheDelayWithItsEntries)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    HTREEITEM readme = ChildByCaption(nullptr, L"readme.txt (1.5 KB)");
    TreeView_SelectItem(TreeWindow, readme);
    RECT rect;
    TreeView_GetItemRect(TreeWindow, readme, &rect, TRUE);
    // A point just inside the label of the item, converted to screen coordinates because the
    // cursor and the menu use those.
    POINT stylus = {rect.left + 5, rect.top + 3};
    ClientToScreen(TreeWindow, &stylus);
    SetCursorPos(stylus.x, stylus.y);

    MenuWatch watch;
    TapAndHold(readme);
    EXPECT_TRUE(ContextMenuPending);
    PumpMessages(300);
    EXPECT_TRUE(watch.menus.empty()) << "opened before the 500 ms";
    ASSERT_TRUE(WaitUntil([&] { return !watch.menus.empty(); }, 2000));
    // The flag covers only the wait: it is cleared once the menu has opened.
    EXPECT_FALSE(ContextMenuPending);

    const SeenMenu &menu = watch.menus[0];
    std::vector<std::pair<UINT, std::wstring>> expected = {
        {IDM_CUT, L"Cut"},       {IDM_COPY, L"Copy"},     {IDM_PASTE, L"Paste"},
        {0, L""},                {IDM_PASTE_SHORTCUT, L"Paste Shortcut"},
        {IDM_DELETE, L"Delete"}, {IDM_RENAME, L"Rename"}, {0, L""},
        {IDM_PROPERTIES, L"Properties"}};
    EXPECT_EQ(expected, menu.entries);
    // Only the third and fifth entries are gray, Paste and Paste Shortcut, as no file has been cut
    // or copied yet.
    EXPECT_EQ((std::vector<bool>{false, false, true, false, true, false, false, false, false}), menu.grayed);
    // At the stylus.
    EXPECT_LE(std::abs(menu.rect.left - stylus.x), 2);
    EXPECT_LE(std::abs(menu.rect.top - stylus.y), 2);
}

TEST_F(RoutingTest, ContextMenuPasteEntriesFollowTheClipboardPath)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    // A path in the file clipboard is what enables both paste entries, so none of the nine is gray
    // below.
    StringCchCopyW(FileClipboard.Path, 260, L"\\readme.txt");
    MenuWatch watch;
    TapAndHold(Root());
    ASSERT_TRUE(WaitUntil([&] { return !watch.menus.empty(); }, 2000));
    EXPECT_EQ((std::vector<bool>(9, false)), watch.menus[0].grayed);
}

TEST_F(RoutingTest, TapAStylusReleaseOrASecondHoldBeforeTheDelay)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    MenuWatch watch;

    TapAndHold(Root());
    Notify(NM_CLICK);
    EXPECT_FALSE(ContextMenuPending);
    // 800 ms is well past the 500 ms delay, so a timer left running would have opened the menu by
    // now.
    PumpMessages(800);
    EXPECT_TRUE(watch.menus.empty()) << "a tap cancels the menu";

    TapAndHold(Root());
    SendMessageW(MainWindow, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    EXPECT_FALSE(ContextMenuPending);
    PumpMessages(800);
    EXPECT_TRUE(watch.menus.empty()) << "the stylus coming up cancels the menu";

    // A second hold restarts the delay: the menu opens 500 ms after it, once.
    TapAndHold(Root());
    PumpMessages(300);
    TapAndHold(Root());
    // By now 600 ms have passed since the first hold but only 300 since the second. Had the second
    // hold not restarted the delay, the menu would be open already.
    PumpMessages(300);
    EXPECT_TRUE(watch.menus.empty());
    ASSERT_TRUE(WaitUntil([&] { return !watch.menus.empty(); }, 2000));
    // Leaves time for a second menu to appear if the first timer had survived as well.
    PumpMessages(700);
    EXPECT_EQ(1u, watch.menus.size());
}

TEST_F(RoutingTest, TheStartOfADragCancelsThePendingContextMenu)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    MenuWatch watch;
    NMTREEVIEWW drag = {};
    drag.hdr = {TreeWindow, IDC_MAIN_TREE, (UINT)TVN_BEGINDRAGW};
    drag.itemNew.hItem = ChildByCaption(nullptr, L"Windows");

    // With dragging allowed, the same notification starts a drag, and that has to cancel the
    // waiting menu. The second half repeats it with dragging off.
    Settings.DragDropEnabled = 1;
    TapAndHold(Root());
    SendMessageW(MainWindow, WM_NOTIFY, IDC_MAIN_TREE, (LPARAM)&drag);
    EXPECT_FALSE(ContextMenuPending);
    PumpMessages(800);
    EXPECT_TRUE(watch.menus.empty()) << "the menu opened over a drag";

    // With dragging off no drag starts: the stylus moving while held keeps the menu coming.
    Settings.DragDropEnabled = 0;
    TapAndHold(Root());
    SendMessageW(MainWindow, WM_NOTIFY, IDC_MAIN_TREE, (LPARAM)&drag);
    EXPECT_TRUE(ContextMenuPending);
    EXPECT_TRUE(WaitUntil([&] { return !watch.menus.empty(); }, 2000));
}

TEST_F(RoutingTest, NotificationResults)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    // Dragging is off: the main window answers 0 and no drag starts.
    NMTREEVIEWW drag = {};
    drag.hdr = {TreeWindow, IDC_MAIN_TREE, (UINT)TVN_BEGINDRAGW};
    drag.itemNew.hItem = Root();
    EXPECT_EQ(0, SendMessageW(MainWindow, WM_NOTIFY, IDC_MAIN_TREE, (LPARAM)&drag));
    EXPECT_FALSE(DragState.Active);
    // Unknown timers and mouse moves without a drag change nothing.
    EXPECT_EQ(0, SendMessageW(MainWindow, WM_TIMER, 7, 0));
    EXPECT_EQ(0, SendMessageW(MainWindow, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5)));
    EXPECT_TRUE(IsWindow(MainWindow));
}

TEST_F(RoutingTest, TapOnEmptySpaceKeepsOrClearsTheSelectionByTheDragAndDropSetting)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    HTREEITEM windows = ChildByCaption(nullptr, L"Windows");
    MarkItem(windows);
    RECT client;
    GetClientRect(TreeWindow, &client);
    HTREEITEM last = Root();
    // Steps through the visible items to the lowest one; everything below it is empty space.
    for (HTREEITEM next = last; next; next = TreeView_GetNextVisible(TreeWindow, next))
        last = next;
    RECT lastRect;
    ASSERT_TRUE(TreeView_GetItemRect(TreeWindow, last, &lastRect, FALSE));
    // Halfway between the last row and the bottom edge: with a row ending at 120 and a client
    // height of 200 the tap lands at 160.
    int emptyY = (lastRect.bottom + client.bottom) / 2;
    ASSERT_LT(lastRect.bottom + 4, client.bottom) << "the fixture must leave empty space";

    TreeView_SelectItem(TreeWindow, windows);
    TapAt(20, emptyY);
    EXPECT_EQ(windows, TreeView_GetSelection(TreeWindow)) << "drag and drop off keeps the selection";

    Settings.DragDropEnabled = 1;
    RECT rect;
    // TRUE asks for the rectangle of the text alone, so the tap is sure to hit the item and not
    // the space beside it.
    TreeView_GetItemRect(TreeWindow, last, &rect, TRUE);
    TapAt(rect.left + 3, (rect.top + rect.bottom) / 2);
    EXPECT_EQ(last, TreeView_GetSelection(TreeWindow)) << "a tap selects the tapped item";
    TapAt(20, emptyY);
    EXPECT_EQ(nullptr, TreeView_GetSelection(TreeWindow)) << "drag and drop on clears the selection";
}

TEST_F(RoutingTest, GoToFolderOpensThePathAndSelectsTheFolder)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    StringCchCopyW(GoToFolderPath, ARRAYSIZE(GoToFolderPath), L"\\Windows\\Fonts");
    // The message carries the address of the program's own path buffer and the handle of the root
    // item. The buffer must be filled first and left alone until the posted message has been
    // handled.
    PostMessageW(MainWindow, WM_GOTO_FOLDER, (WPARAM)GoToFolderPath, (LPARAM)Root());
    PumpMessages(50);
    EXPECT_EQ(L"\\Windows\\Fonts", SelectedPath());
    HTREEITEM windows = ChildByCaption(nullptr, L"Windows");
    EXPECT_TRUE(IsExpanded(windows));
    EXPECT_TRUE(IsExpanded(ChildByCaption(windows, L"Fonts")));
}

// Another process can post the message with anything in it.
TEST_F(RoutingTest, GoToFolderIgnoresParametersThatAreNotItsOwn)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    HTREEITEM windows = ChildByCaption(nullptr, L"Windows");
    ASSERT_NE(nullptr, windows);
    // Holds a perfectly good path, so only its address can be the reason for ignoring the message.
    // It is static, so the pointer stays valid whenever the message is handled.
    static wchar_t otherBuffer[260] = L"\\Windows\\Fonts";
    struct Case {
        const char *what;
        const wchar_t *path; // put into the program's buffer
        WPARAM wParam;
        LPARAM lParam;
    } cases[] = {
        {"another buffer", L"\\Windows", (WPARAM)otherBuffer, (LPARAM)Root()},
        {"an item that is not the root", L"\\Fonts", (WPARAM)GoToFolderPath, (LPARAM)windows},
        {"a number as the root", L"\\Windows", (WPARAM)GoToFolderPath, 0x20},
        {"no root", L"\\Windows", (WPARAM)GoToFolderPath, 0},
        {"a small number as the path", L"\\Windows", 0x10, (LPARAM)Root()},
    };
    // With the root selected and Windows closed, a message that was followed after all would
    // change at least one of the two states checked below.
    TreeView_SelectItem(TreeWindow, Root());
    for (const Case &c : cases) {
        // Refilled for each case with a path that exists below the item given, such as \Fonts
        // below Windows. Were the parameters not checked, the message would have something to
        // open.
        StringCchCopyW(GoToFolderPath, ARRAYSIZE(GoToFolderPath), c.path);
        PostMessageW(MainWindow, WM_GOTO_FOLDER, c.wParam, c.lParam);
        PumpMessages(50);
        ASSERT_TRUE(IsWindow(MainWindow)) << c.what;
        EXPECT_FALSE(IsExpanded(windows)) << c.what;
        EXPECT_EQ(Root(), TreeView_GetSelection(TreeWindow)) << c.what;
    }
}

} // namespace
