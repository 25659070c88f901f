// Dragging tree items through the real main window: the drag is started by the tree's
// notification, then driven by the mouse messages the captured main window receives; the drop
// menu is answered from inside its own loop.
#include "app_fixture.h"
#include "items.h"

#include "fileops/clipboard.h"
#include "fileops/dragdrop.h"
#include "resources/launch_ids.h"
#include "resources/resource.h"
#include "shell/appstate.h"
#include "shell/contextmenu.h"
#include "shell/settings.h"

#include <string>
#include <vector>

namespace {

// The drop menu: what it offered and where, answered with one of its entries (0: closed).
struct DropMenu {
    // Filled in two steps by AnswerMenus: entries and owner when the menu is about to open, rect
    // once its window exists. A rect.right of 0 means that the second step is still to come.
    std::vector<std::pair<UINT, std::wstring>> entries; // command (0 for a separator), text
    RECT rect = {};
    HWND owner = nullptr;
};

thread_local std::vector<DropMenu> *t_menus;
thread_local UINT t_choice;
thread_local HHOOK t_menuHook;

// Sees messages sent to this thread's windows before they are handled. WM_INITMENUPOPUP is the
// time to read the entries; the first WM_ENTERIDLE after it means the menu is up and waiting for
// input, and brings the menu window in lParam. The keys are posted then, and not again, because
// rect.right is no longer 0 when the next idle message comes.
LRESULT CALLBACK AnswerMenus(int code, WPARAM wParam, LPARAM lParam)
{
    const CWPSTRUCT *call = (const CWPSTRUCT *)lParam;
    if (code == HC_ACTION && t_menus) {
        if (call->message == WM_INITMENUPOPUP) {
            HMENU menu = (HMENU)call->wParam;
            DropMenu seen;
            seen.owner = call->hwnd;
            for (int i = 0; i < GetMenuItemCount(menu); ++i) {
                wchar_t text[64] = L"";
                GetMenuStringW(menu, i, text, ARRAYSIZE(text), MF_BYPOSITION);
                UINT state = GetMenuState(menu, i, MF_BYPOSITION);
                // Separators are stored with command 0, so the key count below can pass over them.
                seen.entries.push_back({(state & MF_SEPARATOR) ? 0 : GetMenuItemID(menu, i), text});
            }
            t_menus->push_back(seen);
        } else if (call->message == WM_ENTERIDLE && call->wParam == MSGF_MENU && !t_menus->empty() &&
                   !t_menus->back().rect.right) {
            HWND window = (HWND)call->lParam;
            GetWindowRect(window, &t_menus->back().rect);
            // Down to the chosen entry, separators skipped by the menu itself, then Enter.
            int presses = 0;
            // Nothing is selected at first, so one Down reaches the first entry. With Move, Copy,
            // Shortcut, separator, Cancel, choosing Copy takes two presses and Cancel four, since
            // the separator adds none.
            const auto &entries = t_menus->back().entries;
            for (size_t i = 0; i < entries.size(); ++i) {
                if (entries[i].first)
                    ++presses;
                if (t_choice && entries[i].first == t_choice)
                    break;
            }
            // Choice 0 closes the menu without a command, which lets a test count menus it does
            // not want.
            if (!t_choice) {
                EndMenu();
            } else {
                for (int i = 0; i < presses; ++i)
                    PostMessageW(window, WM_KEYDOWN, VK_DOWN, 0);
                PostMessageW(window, WM_KEYDOWN, VK_RETURN, 0);
            }
        }
    }
    return CallNextHookEx(t_menuHook, code, wParam, lParam);
}

// Answers the menus that open on this thread with `choice` while it lives.
struct MenuAnswer {
    // The hook writes here through t_menus, so the object must stay alive while menus can open.
    // Only one may live at a time on a thread: a second would take over the shared pointers, and
    // its destructor would clear them for the first.
    std::vector<DropMenu> menus;
    explicit MenuAnswer(UINT choice)
    {
        t_menus = &menus;
        t_choice = choice;
        t_menuHook = SetWindowsHookExW(WH_CALLWNDPROC, AnswerMenus, nullptr, GetCurrentThreadId());
    }
    ~MenuAnswer()
    {
        UnhookWindowsHookEx(t_menuHook);
        t_menus = nullptr;
    }
};

// Through the object store.
bool DeviceFileExists(const wchar_t *devicePath)
{
    return GetFileAttributesW(devicePath) != INVALID_FILE_ATTRIBUTES;
}

class DragTest : public AppTest {
protected:
    void Populate() override
    {
        AppTest::Populate();
        // Enough rows to overflow the tree for the scrolling test.
        for (int i = 0; i < 30; ++i) {
            wchar_t name[64];
            StringCchPrintfW(name, ARRAYSIZE(name), L"\\Many\\file%02d.txt", i);
            AddFile(device, name, "x");
        }
    }
    void StartDragging()
    {
        // The option has to be stored before Start, so that the application finds it when it loads
        // its settings; the last check confirms that it did.
        PutOption(L"DragDrop", L"1");
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_TRUE(Settings.DragDropEnabled);
    }

    // Captions may carry a size, as in "readme.txt (1.5 KB)", so items are looked up by the start
    // of the caption.
    HTREEITEM Child(HTREEITEM parent, const std::wstring &name) { return ChildStartingWith(parent, name); }
    // A point inside the item's text, in the tree's client coordinates.
    POINT On(HTREEITEM item)
    {
        RECT text = {};
        // TRUE asks for the rectangle of the text alone. The item's parents must be expanded: for
        // an item that isn't shown the call fails, the rectangle stays zero and the point would be
        // {4, 0}.
        TreeView_GetItemRect(TreeWindow, item, &text, TRUE);
        return {text.left + 4, (text.top + text.bottom) / 2};
    }
    // The tree's begin-drag notification for the item, pressed at `at`.
    LRESULT BeginDrag(HTREEITEM item, POINT at)
    {
        NMTREEVIEWW drag = {};
        drag.hdr = {TreeWindow, IDC_MAIN_TREE, (UINT)TVN_BEGINDRAGW};
        drag.action = TVC_BYMOUSE;
        drag.itemNew.mask = TVIF_HANDLE;
        drag.itemNew.hItem = item;
        drag.ptDrag = at;
        // Sent, not posted, so the drag has begun or been refused by the time this returns.
        return SendMessageW(MainWindow, WM_NOTIFY, IDC_MAIN_TREE, (LPARAM)&drag);
    }
    LRESULT BeginDrag(HTREEITEM item) { return BeginDrag(item, On(item)); }
    // The stylus at a point of the tree (client coordinates); the main window has the capture, so
    // the move reaches it in its own client coordinates.
    void MoveTo(POINT tree)
    {
        POINT screen = tree;
        ClientToScreen(TreeWindow, &screen);
        // The real cursor moves too, so that code asking for the cursor position agrees with the
        // message.
        SetCursorPos(screen.x, screen.y);
        POINT main = tree;
        MapWindowPoints(TreeWindow, MainWindow, &main, 1);
        SendMessageW(MainWindow, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(main.x, main.y));
    }
    // The stylus comes up at a point of the tree: the drop takes the message's position.
    void ReleaseAt(POINT tree)
    {
        POINT screen = tree;
        ClientToScreen(TreeWindow, &screen);
        SetCursorPos(screen.x, screen.y);
        POINT main = tree;
        MapWindowPoints(TreeWindow, MainWindow, &main, 1);
        // Posted, so the drop runs inside PumpMessages below. If a menu opens, its modal loop runs
        // there as well, and PumpMessages returns only after the menu has been answered.
        PostMessageW(MainWindow, WM_LBUTTONUP, 0, MAKELPARAM(main.x, main.y));
        PumpMessages(100);
    }
    // A whole drag of source onto target, the drop menu answered with `choice`.
    std::vector<DropMenu> DragOnto(HTREEITEM source, HTREEITEM target, UINT choice)
    {
        return DragOnto(source, On(target), choice);
    }
    std::vector<DropMenu> DragOnto(HTREEITEM source, POINT target, UINT choice)
    {
        // Installed before the drag starts, since the menu opens and has to be answered within
        // ReleaseAt.
        MenuAnswer answer(choice);
        BeginDrag(source);
        EXPECT_TRUE(DragState.Active);
        MoveTo(target);
        ReleaseAt(target);
        return answer.menus;
    }
    // Nothing of the drag is left: no picture, no timer, no capture, no highlight.
    void ExpectDragOver()
    {
        EXPECT_FALSE(DragState.Active);
        EXPECT_EQ(nullptr, DragState.DragImages) << "the picture is released";
        EXPECT_NE(MainWindow, GetCapture());
        // KillTimer fails when no such timer exists, so FALSE is the proof that the drag stopped
        // it.
        EXPECT_FALSE(KillTimer(MainWindow, IDT_DRAG_SCROLL)) << "the scroll timer still runs";
        EXPECT_EQ(nullptr, TreeView_GetDropHilight(TreeWindow));
    }
};

// Colours of a picture drawn at 0,0 on white, row by row.
std::vector<COLORREF> Pixels(HIMAGELIST list, int index, int width, int height)
{
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all = {0, 0, width, height};
    // Transparent pixels keep this white, so pictures drawn from two different lists can be
    // compared pixel by pixel.
    FillRect(dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
    ImageList_Draw(list, index, dc, 0, 0, ILD_NORMAL);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back(GetPixel(dc, x, y));
    // A bitmap can't be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return pixels;
}

TEST_F(DragTest, StartShowsTheItemsPictureAndCaptionAndRemembersTheItem)
{
    ASSERT_NO_FATAL_FAILURE(StartDragging());
    HTREEITEM readme = Child(nullptr, L"readme.txt");
    ASSERT_NE(nullptr, readme);
    POINT press = On(readme);
    MenuAnswer answer(0); // a menu would be a fault: it is closed and counted
    BeginDrag(readme, press);
    EXPECT_TRUE(DragState.Active);
    EXPECT_EQ(readme, DragState.SourceItem);
    EXPECT_EQ(readme, TreeView_GetSelection(TreeWindow));
    EXPECT_EQ(MainWindow, GetCapture());
    EXPECT_STREQ(L"readme.txt", FileClipboard.Name);
    EXPECT_STREQ(L"\\readme.txt", FileClipboard.Path);
    EXPECT_EQ(readme, FileClipboard.CutItem);
    EXPECT_EQ(ClipboardEmpty, FileClipboard.ClipboardMode) << "the mode waits for the drop";

    // The picture: the item's own picture, then its caption, one row below the item.
    ASSERT_NE(nullptr, DragState.DragImages);
    int width = 0, height = 0;
    ImageList_GetIconSize(DragState.DragImages, &width, &height);
    HDC dc = GetDC(TreeWindow);
    // The caption must be measured in the tree's own font; the default font of the device context
    // would give another width.
    HGDIOBJ old = SelectObject(dc, (HGDIOBJ)SendMessageW(TreeWindow, WM_GETFONT, 0, 0));
    SIZE text = {};
    std::wstring caption = CaptionOf(readme);
    GetTextExtentPoint32W(dc, caption.c_str(), (int)caption.size(), &text);
    SelectObject(dc, old);
    ReleaseDC(TreeWindow, dc);
    EXPECT_GE(width, 16 + text.cx) << "the caption fits the picture";
    EXPECT_GE(height, 16);
    std::vector<COLORREF> drag = Pixels(DragState.DragImages, 0, width, height);
    std::vector<COLORREF> own = Pixels(TreeImageList, PictureOf(readme), 16, 16);
    // The 16-pixel picture is centred vertically: in a drag picture 20 pixels high it takes rows 2
    // to 17.
    int top = (height - 16) / 2;
    int differing = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            differing += drag[(top + y) * width + x] != own[y * 16 + x];
    EXPECT_EQ(0, differing) << "the item's picture stands at the left";
    int dark = 0;
    // Starts at 18 to stay clear of the 16-pixel picture. Counting dark pixels shows that
    // something was written without depending on exact glyph shapes.
    for (int y = 0; y < height; ++y)
        for (int x = 18; x < width; ++x)
            dark += GetRValue(drag[y * width + x]) < 128;
    EXPECT_GT(dark, 10) << "the caption is written right of it";

    POINT hotSpot = {};
    ASSERT_TRUE(ImageList_GetDragImage(nullptr, &hotSpot));
    RECT itemText;
    TreeView_GetItemRect(TreeWindow, readme, &itemText, TRUE);
    // The caption starts 16 pixels into the drag picture, so a press 4 pixels into the item's text
    // gives x = 20. The y value is negative, as the press lies above the item's bottom edge: at
    // mid-height of a 20-pixel row it is -10, which hangs the picture just below the item.
    EXPECT_EQ(press.x - itemText.left + 16, hotSpot.x);
    EXPECT_EQ(press.y - itemText.bottom, hotSpot.y);

    // Releasing where the press was drops the item on itself, which must open no menu.
    ReleaseAt(press);
    ExpectDragOver();
    EXPECT_TRUE(answer.menus.empty());
}

TEST_F(DragTest, NoDragWhileDraggingIsOffOrOfTheRoot)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    HTREEITEM readme = Child(nullptr, L"readme.txt");
    struct Case {
        bool enabled;
        HTREEITEM item;
        const char *what;
    } cases[] = {{false, readme, "dragging off"}, {true, Root(), "the root"}};
    for (const Case &c : cases) {
        Settings.DragDropEnabled = c.enabled;
        // Selects another item and plants a stale source item, so the checks below show that a
        // refused drag leaves the selection alone but clears SourceItem.
        TreeView_SelectItem(TreeWindow, Child(nullptr, L"Windows"));
        DragState.SourceItem = readme;
        EXPECT_EQ(0, BeginDrag(c.item)) << c.what;
        EXPECT_FALSE(DragState.Active) << c.what;
        EXPECT_EQ(nullptr, DragState.SourceItem) << c.what;
        EXPECT_NE(MainWindow, GetCapture()) << c.what;
        EXPECT_STREQ(L"", FileClipboard.Path) << c.what << ": the clipboard is left alone";
        EXPECT_EQ(nullptr, FileClipboard.CutItem) << c.what;
        EXPECT_EQ(Child(nullptr, L"Windows"), TreeView_GetSelection(TreeWindow)) << c.what;
        ExpectDragOver();
    }
}

TEST_F(DragTest, TheItemUnderTheStylusIsHighlightedAndEmptySpaceKeepsIt)
{
    ASSERT_NO_FATAL_FAILURE(StartDragging());
    HTREEITEM readme = Child(nullptr, L"readme.txt");
    HTREEITEM windows = Child(nullptr, L"Windows");
    MenuAnswer answer(0);
    BeginDrag(readme);
    MoveTo(On(windows));
    EXPECT_EQ(windows, TreeView_GetDropHilight(TreeWindow));
    EXPECT_EQ(readme, TreeView_GetSelection(TreeWindow)) << "the selection stays on the dragged item";
    // The picture follows the stylus, also along the highlighted item; it is drawn over the main
    // window, in its window coordinates.
    POINT stylus = On(windows), picture = {};
    // Still on the same item, so this checks that the picture moves even when the highlight does
    // not change.
    stylus.x += 6;
    MoveTo(stylus);
    // Converted in place to screen coordinates, only after MoveTo has used the client ones.
    ClientToScreen(TreeWindow, &stylus);
    RECT window;
    GetWindowRect(MainWindow, &window);
    ASSERT_TRUE(ImageList_GetDragImage(&picture, nullptr));
    // Measured from the corner of the whole window, frame and caption included, not from the
    // client area.
    EXPECT_EQ(stylus.x - window.left, picture.x);
    EXPECT_EQ(stylus.y - window.top, picture.y);
    RECT client;
    GetClientRect(TreeWindow, &client);
    MoveTo({client.right / 2, client.bottom - 30}); // below the last item
    EXPECT_EQ(windows, TreeView_GetDropHilight(TreeWindow));
    ReleaseAt({client.right / 2, client.bottom - 30});
    ExpectDragOver();
}

TEST_F(DragTest, DropOnItselfOrOnEmptySpaceShowsNoMenuButTheClipboardHoldsTheItem)
{
    ASSERT_NO_FATAL_FAILURE(StartDragging());
    HTREEITEM readme = Child(nullptr, L"readme.txt");
    RECT client;
    GetClientRect(TreeWindow, &client);
    std::vector<std::wstring> before = ChildCaptions(Root());
    // Each round first highlights Windows and then releases elsewhere without another move. No
    // menu may open, which shows that the drop goes by the position of the release and not by the
    // last highlight.
    for (POINT drop : {On(readme), POINT{client.right / 2, client.bottom - 30}}) {
        MenuAnswer answer(IDM_COPY_HERE);
        BeginDrag(readme);
        MoveTo(On(Child(nullptr, L"Windows")));
        ReleaseAt(drop);
        EXPECT_TRUE(answer.menus.empty()) << "no menu at " << drop.y;
        ExpectDragOver();
    }
    // IDM_COPY_HERE was ready as the answer, so a menu opened by mistake would have shown up here
    // as a changed tree.
    EXPECT_EQ(before, ChildCaptions(Root()));
    EXPECT_STREQ(L"\\readme.txt", FileClipboard.Path);
    EXPECT_EQ(readme, FileClipboard.CutItem);
}

TEST_F(DragTest, TheDropMenuOffersMoveCopyAndShortcutAndCancelChangesNothing)
{
    ASSERT_NO_FATAL_FAILURE(StartDragging());
    HTREEITEM readme = Child(nullptr, L"readme.txt");
    HTREEITEM windows = Child(nullptr, L"Windows");
    std::vector<std::wstring> before = ChildCaptions(Root());
    // Right of the caption, on the item's row: the menu has room to its left.
    RECT client;
    GetClientRect(TreeWindow, &client);
    POINT drop = {client.right - 20, On(windows).y};
    std::vector<DropMenu> menus = DragOnto(readme, drop, IDM_DROP_CANCEL);
    ASSERT_EQ(1u, menus.size());
    std::vector<std::pair<UINT, std::wstring>> expected = {{IDM_MOVE_HERE, L"Move Here"},
                                                           {IDM_COPY_HERE, L"Copy Here"},
                                                           {IDM_SHORTCUT_HERE, L"Create Shortcut(s) Here"},
                                                           {0, L""},
                                                           {IDM_DROP_CANCEL, L"Cancel"}};
    EXPECT_EQ(expected, menus[0].entries);
    EXPECT_EQ(TreeWindow, menus[0].owner);
    // The menu's rectangle is in screen coordinates, so the drop point is converted before
    // comparing; two pixels are allowed for the menu's border.
    ClientToScreen(TreeWindow, &drop);
    EXPECT_LE(std::abs(menus[0].rect.right - drop.x), 2) << "its right edge at the stylus";
    EXPECT_LE(std::abs(menus[0].rect.top - drop.y), 2);
    ExpectDragOver();
    EXPECT_EQ(before, ChildCaptions(Root()));
    EXPECT_EQ(readme, TreeView_GetSelection(TreeWindow)) << "Cancel selects nothing else";
    // The drag alone leaves the mode empty; it is the chosen command that sets it, so Cancel
    // leaves it as it was.
    EXPECT_EQ(ClipboardEmpty, FileClipboard.ClipboardMode);
    EXPECT_TRUE(DeviceFileExists(L"\\readme.txt"));
    EXPECT_FALSE(DeviceFileExists(L"\\Windows\\readme.txt"));
}

TEST_F(DragTest, CopyHereOntoAFileOfAnotherFolderCopiesIntoThatFolder)
{
    ASSERT_NO_FATAL_FAILURE(StartDragging());
    HTREEITEM documents = Child(nullptr, L"My Documents");
    HTREEITEM windows = Child(nullptr, L"Windows");
    // Both branches have to be open, because the drag needs on-screen positions for the source and
    // for the target file.
    ASSERT_NO_FATAL_FAILURE(Expand(documents));
    ASSERT_NO_FATAL_FAILURE(Expand(windows));
    HTREEITEM fonts = Child(windows, L"Fonts");
    ASSERT_NO_FATAL_FAILURE(Expand(fonts));
    HTREEITEM a = Child(documents, L"a.txt");
    std::vector<DropMenu> menus = DragOnto(a, Child(fonts, L"f.txt"), IDM_COPY_HERE);
    EXPECT_EQ(1u, menus.size());
    ExpectDragOver();
    EXPECT_EQ(ClipboardCopy, FileClipboard.ClipboardMode);
    EXPECT_TRUE(DeviceFileExists(L"\\Windows\\Fonts\\a.txt")) << "the copy is in the target file's folder";
    EXPECT_TRUE(DeviceFileExists(L"\\My Documents\\a.txt"));
    EXPECT_EQ((std::vector<std::wstring>{L"a.txt (5 bytes)", L"f.txt (4 bytes)"}), ChildCaptions(fonts));
    // Comparing handles shows that the item itself survived and was not removed and added again.
    EXPECT_EQ(a, Child(documents, L"a.txt")) << "the source item stays";
}

TEST_F(DragTest, MoveHereOntoAnExpandedFolderMovesTheItemThere)
{
    ASSERT_NO_FATAL_FAILURE(StartDragging());
    HTREEITEM documents = Child(nullptr, L"My Documents");
    // Expanded first, so that the moved file can be checked as a child item as well as on the
    // device.
    ASSERT_NO_FATAL_FAILURE(Expand(documents));
    HTREEITEM readme = Child(nullptr, L"readme.txt");
    DragOnto(readme, documents, IDM_MOVE_HERE);
    ExpectDragOver();
    EXPECT_EQ(ClipboardMove, FileClipboard.ClipboardMode);
    EXPECT_FALSE(DeviceFileExists(L"\\readme.txt"));
    EXPECT_TRUE(DeviceFileExists(L"\\My Documents\\readme.txt"));
    EXPECT_EQ(nullptr, Child(nullptr, L"readme.txt")) << "the dragged item left the tree";
    EXPECT_EQ((std::vector<std::wstring>{L"a.txt (5 bytes)", L"readme.txt (1.5 KB)"}), ChildCaptions(documents));
    // The item it pointed to is gone from the tree, so keeping the handle would leave it dangling.
    EXPECT_EQ(nullptr, FileClipboard.CutItem);
}

TEST_F(DragTest, CreateShortcutHerePutsAShortcutToTheItemInTheTargetsFolder)
{
    ASSERT_NO_FATAL_FAILURE(StartDragging());
    HTREEITEM windows = Child(nullptr, L"Windows");
    ASSERT_NO_FATAL_FAILURE(Expand(windows));
    DragOnto(Child(nullptr, L"readme.txt"), windows, IDM_SHORTCUT_HERE);
    ExpectDragOver();
    wchar_t target[MAX_PATH] = L"";
    ASSERT_TRUE(SHGetShortcutTarget(L"\\Windows\\readme.txt.lnk", target, MAX_PATH));
    // The stored target is wrapped in quotes, which belong to the expected text.
    EXPECT_STREQ(L"\"\\readme.txt\"", target);
    EXPECT_TRUE(DeviceFileExists(L"\\readme.txt"));
    EXPECT_NE(nullptr, Child(windows, L"readme.txt.lnk"));
}

TEST_F(DragTest, LosingTheCaptureEndsTheDragWithoutAMenu)
{
    ASSERT_NO_FATAL_FAILURE(StartDragging());
    HTREEITEM readme = Child(nullptr, L"readme.txt");
    HTREEITEM windows = Child(nullptr, L"Windows");
    MenuAnswer answer(IDM_COPY_HERE);
    BeginDrag(readme);
    MoveTo(On(windows));
    ASSERT_EQ(windows, TreeView_GetDropHilight(TreeWindow));
    // Another window takes the stylus, as a window popping up would.
    HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_POPUP | WS_VISIBLE, 300, 300, 50, 20, nullptr,
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
    // Windows tells the old capture window of its loss during this call, so the end of the drag
    // can be checked at once without pumping messages.
    SetCapture(other);
    ExpectDragOver();
    ReleaseCapture();
    DestroyWindow(other);
    // The stylus coming up later drops nothing.
    ReleaseAt(On(windows));
    EXPECT_TRUE(answer.menus.empty());
    EXPECT_FALSE(DeviceFileExists(L"\\Windows\\readme.txt"));
    EXPECT_STREQ(L"\\readme.txt", FileClipboard.Path) << "the dragged item stays remembered";

    // A new drag works as the first.
    BeginDrag(readme);
    // Repeating the start shows that the interrupted drag left no state behind that blocks the
    // next one.
    EXPECT_TRUE(DragState.Active);
    EXPECT_NE(nullptr, DragState.DragImages);
    ReleaseAt(On(readme));
    ExpectDragOver();
}

TEST_F(DragTest, HoldingTheStylusNearAnEdgeScrollsTheTree)
{
    ASSERT_NO_FATAL_FAILURE(StartDragging());
    HTREEITEM many = Child(nullptr, L"Many");
    ASSERT_NO_FATAL_FAILURE(Expand(many));
    RECT client;
    GetClientRect(TreeWindow, &client);
    int rows = (int)TreeView_GetVisibleCount(TreeWindow);
    ASSERT_GT(rows, 4);
    // Approximate row height, used to aim at the edges: 300 pixels with 18 full rows gives 16.
    // More than four rows are required so that the top, the middle and the bottom are distinct
    // places.
    int row = client.bottom / rows;
    MenuAnswer answer(0);
    BeginDrag(Child(many, L"file00.txt"));

    // The tree's scroll position counts the rows above the first visible one.
    int start = GetScrollPos(TreeWindow, SB_VERT);
    // Half a row above the bottom edge. The stylus is not moved again, so the scrolling that
    // follows can only come from the timer, whose messages WaitUntil delivers.
    MoveTo({40, client.bottom - row / 2});
    ASSERT_TRUE(WaitUntil([&] { return GetScrollPos(TreeWindow, SB_VERT) >= start + 3; }, 3000))
        << "near the bottom the tree scrolls down, one line a tick";
    HTREEITEM highlighted = TreeView_GetDropHilight(TreeWindow);
    ASSERT_NE(nullptr, highlighted);
    RECT highlightRect;
    ASSERT_TRUE(TreeView_GetItemRect(TreeWindow, highlighted, &highlightRect, FALSE));
    // Rows pass under a resting stylus, so the highlight has to be renewed on each scroll; two
    // rows of slack allow for a partly visible last row.
    EXPECT_GE(highlightRect.bottom, client.bottom - 2 * row) << "the highlight follows the stylus";

    // Read before the move to the top edge, so the wait measures upward scrolling from the lowest
    // point reached.
    int low = GetScrollPos(TreeWindow, SB_VERT);
    MoveTo({40, row / 2});
    ASSERT_TRUE(WaitUntil([&] { return GetScrollPos(TreeWindow, SB_VERT) <= low - 2; }, 3000))
        << "near the top the tree scrolls up";
    MoveTo({40, client.bottom / 2});
    int still = GetScrollPos(TreeWindow, SB_VERT);
    // Long enough for a timer that was still scrolling to show itself as a changed position.
    PumpMessages(300);
    EXPECT_EQ(still, GetScrollPos(TreeWindow, SB_VERT)) << "in the middle it stays";
    // This release may land on a file and open the drop menu; the answer 0 closes it, so nothing
    // is copied or moved.
    ReleaseAt({40, client.bottom / 2});
    ExpectDragOver();
}

} // namespace
