// The menu bar built from the tests' own menu-bar resource: its buttons and menus, tool
// buttons, tips, and commands that reach the owner.
#include "shell_fixture.h"
#include "shell_test_res.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// An owner window records the commands it receives in seen, and a menu bar is created for it from
// IDM_BAR. The tests post mouse messages to the bar, then compare seen.commands with what the taps
// should have sent.
struct MenuBarTest : ::testing::Test {
    Seen seen;
    HWND owner = nullptr;
    HWND bar = nullptr;

    void SetUp() override
    {
        owner = CreateTestWindow(seen);
        ASSERT_TRUE(owner);
        SHMENUBARINFO mbi = {};
        mbi.cbSize = 32; // as the handheld program fills it
        mbi.hwndParent = owner;
        mbi.nToolBarId = IDM_BAR;
        mbi.hInstRes = GetModuleHandleW(nullptr);
        // A failed ASSERT in SetUp skips the test body, but TearDown still runs, so the owner is
        // destroyed either way.
        ASSERT_TRUE(SHCreateMenuBar(&mbi));
        bar = mbi.hwndMB;
        ASSERT_TRUE(IsWindow(bar));
    }
    void TearDown() override
    {
        // Null when the window was never created or when GoesWithItsOwner has already destroyed
        // it. The bar needs no call of its own because it goes with its owner.
        if (owner)
            DestroyWindow(owner);
        PumpMessages(0);
    }

    // Adds three entries after the template's three buttons: Cut, a separator and a disabled Copy.
    // A failed ASSERT leaves only this helper, and the calling test goes on.
    void AddTools()
    {
        // The result is the index of the first image added. It has to be 0 here because the
        // buttons below name images 0 and 1 directly.
        ASSERT_EQ(0, CommandBar_AddBitmap(bar, GetModuleHandleW(nullptr), IDB_TOOLS, 4, 16, 16));
        TBBUTTON buttons[] = {
            {0, IDC_CUT, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, 0},
            {0, 0, TBSTATE_ENABLED, BTNS_SEP, {}, 0, 0},
            {1, IDC_COPY, 0, BTNS_BUTTON, {}, 0, 0},
        };
        ASSERT_TRUE(SendMessageW(bar, TB_ADDBUTTONS, ARRAYSIZE(buttons), (LPARAM)buttons));
    }

    // Takes a command id, not a position, and answers in the bar's client coordinates. The
    // rectangle stays all zero if the bar does not fill it.
    RECT ButtonRect(int command)
    {
        RECT rc = {};
        SendMessageW(bar, TB_GETRECT, command, (LPARAM)&rc);
        return rc;
    }

    // Presses and releases at the button's centre. Both messages are posted before any pumping, so
    // the release is already queued when the bar handles the press.
    void Tap(int command)
    {
        RECT rc = ButtonRect(command);
        LPARAM at = At((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
        PostMessageW(bar, WM_LBUTTONDOWN, MK_LBUTTON, at);
        PostMessageW(bar, WM_LBUTTONUP, 0, at);
        PumpMessages(100);
    }
};

std::wstring ButtonText(HWND bar, int index)
{
    TBBUTTON b = {};
    // The text message below wants a command id, so the position is first turned into one through
    // the button's record.
    SendMessageW(bar, TB_GETBUTTON, index, (LPARAM)&b);
    wchar_t text[64] = L"";
    SendMessageW(bar, TB_GETBUTTONTEXTW, b.idCommand, (LPARAM)text);
    return text;
}

std::vector<UINT> MenuIds(HMENU menu)
{
    std::vector<UINT> ids;
    // A separator shows up as id 0, which is why the File menu's expected list has a 0 between
    // Save and Exit.
    for (int i = 0; i < GetMenuItemCount(menu); i++)
        ids.push_back(GetMenuItemID(menu, i));
    return ids;
}

TEST_F(MenuBarTest, StandsAtTheBottomWithTheTemplatesButtonsAndMenus)
{
    RECT frame;
    // The bar sits inside a top-level frame, and it is the frame that is measured: 320 - 294 makes
    // it 26 high.
    GetWindowRect(GetAncestor(bar, GA_ROOT), &frame);
    EXPECT_EQ(0, frame.left);
    EXPECT_EQ(294, frame.top);
    EXPECT_EQ(240, frame.right);
    EXPECT_EQ(320, frame.bottom);

    ASSERT_EQ(3, SendMessageW(bar, TB_BUTTONCOUNT, 0, 0));
    EXPECT_EQ(L"File", ButtonText(bar, 0));
    EXPECT_EQ(L"Edit", ButtonText(bar, 1));
    EXPECT_EQ(L"View", ButtonText(bar, 2));
    RECT file = ButtonRect(IDC_FILEBTN), edit = ButtonRect(IDC_EDITBTN);
    EXPECT_LT(file.right - file.left, 40);
    EXPECT_EQ(file.right, edit.left);

    HMENU fileMenu = (HMENU)SendMessageW(bar, SHCMBM_GETSUBMENU, 0, IDC_FILEBTN);
    HMENU viewMenu = (HMENU)SendMessageW(bar, SHCMBM_GETSUBMENU, 0, IDC_VIEWBTN);
    ASSERT_TRUE(fileMenu);
    ASSERT_TRUE(viewMenu);
    EXPECT_EQ((std::vector<UINT>{IDC_OPEN, IDC_SAVE, 0, IDC_EXIT}), MenuIds(fileMenu));
    EXPECT_EQ((std::vector<UINT>{IDC_SIZES, IDC_REFRESH}), MenuIds(viewMenu));
    EXPECT_TRUE(GetMenuState(viewMenu, IDC_SIZES, MF_BYCOMMAND) & MF_CHECKED);
    // IDC_OPEN is an item inside a menu, not a button of the bar, so it has no submenu to return.
    EXPECT_EQ(nullptr, (HMENU)SendMessageW(bar, SHCMBM_GETSUBMENU, 0, IDC_OPEN));
}

// Inside the menu's own loop: what the open menu shows, then a choice made with the keys.
struct OpenMenu {
    HMENU shown = nullptr;
    RECT rect = {};
    HWND owner = nullptr;
    // Down presses sent before Return. A menu opened by the mouse starts with nothing selected, so
    // 1 picks the first item.
    int keysDown = 1;
};
// A timer callback gets no pointer of the caller's, so the test leaves its OpenMenu here. It
// points at a local variable and must be null again before that test returns.
OpenMenu *Watching;

// Runs from the timer while the menu's modal loop holds the thread. Until a visible popup is found
// it returns with the timer still running, so the next tick looks again.
void CALLBACK LookAtMenu(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND popup = FindWindowW(L"#32768", nullptr);
    if (!popup || !IsWindowVisible(popup) || !Watching)
        return;
    // Stopped before the keys are posted, so that a later tick cannot send them a second time.
    KillTimer(nullptr, id);
    Watching->shown = (HMENU)SendMessageW(popup, MN_GETHMENU, 0, 0);
    GetWindowRect(popup, &Watching->rect);
    for (int i = 0; i < Watching->keysDown; i++)
        PostMessageW(popup, WM_KEYDOWN, VK_DOWN, 0);
    PostMessageW(popup, WM_KEYDOWN, VK_RETURN, 0);
}

TEST_F(MenuBarTest, TapOnAMenuButtonOpensItsMenuAboveTheBarAndTheChoiceReachesTheOwner)
{
    HMENU fileMenu = (HMENU)SendMessageW(bar, SHCMBM_GETSUBMENU, 0, IDC_FILEBTN);
    OpenMenu open;
    open.owner = owner;
    open.keysDown = 3; // Open, Save, then past the separator to Exit
    Watching = &open;
    // With no window the id passed in is ignored, so the returned one has to be kept for
    // KillTimer.
    UINT_PTR timer = SetTimer(nullptr, 0, 50, LookAtMenu);
    RECT file = ButtonRect(IDC_FILEBTN);
    // Only the press is posted, since the menu opens on it. The choice is then made by the keys
    // from LookAtMenu.
    PostMessageW(bar, WM_LBUTTONDOWN, MK_LBUTTON, At(file.left + 5, file.top + 5));
    bool chosen = WaitUntil([&] { return !seen.commands.empty(); }, 5000);
    // Needed when no menu appeared and the callback never stopped its own timer. This and the
    // reset of Watching come before the ASSERT, which would otherwise leave with the pointer aimed
    // at a dead local.
    KillTimer(nullptr, timer);
    Watching = nullptr;
    ASSERT_TRUE(chosen);
    EXPECT_EQ(fileMenu, open.shown);
    EXPECT_EQ(0, open.rect.left);
    // The popup must end at or above the bar's top edge, 294, yet lower than 250, so it stands
    // close to the bar.
    EXPECT_LE(open.rect.bottom, 294);
    EXPECT_GT(open.rect.bottom, 250);
    EXPECT_EQ(std::vector<UINT>{IDC_EXIT}, seen.commands);
}

TEST_F(MenuBarTest, ToolButtonsSendTheirCommandsWhileEnabled)
{
    AddTools();
    ASSERT_EQ(6, SendMessageW(bar, TB_BUTTONCOUNT, 0, 0));
    RECT view = ButtonRect(IDC_VIEWBTN), cut = ButtonRect(IDC_CUT), copy = ButtonRect(IDC_COPY);
    EXPECT_GE(cut.left, view.right);
    EXPECT_LE(copy.right, 240 - 24); // clear of the input panel's button
    EXPECT_LE(cut.right - cut.left, 26);

    Tap(IDC_CUT);
    Tap(IDC_COPY); // disabled by its initial state
    EXPECT_EQ(std::vector<UINT>{IDC_CUT}, seen.commands);

    // TBIF_STATE limits the change to the state. Without TBIF_BYINDEX the message's wParam is a
    // command id, so IDC_COPY names the button.
    TBBUTTONINFOW info = {sizeof info, TBIF_STATE};
    info.fsState = TBSTATE_ENABLED;
    ASSERT_TRUE(SendMessageW(bar, TB_SETBUTTONINFOW, IDC_COPY, (LPARAM)&info));
    Tap(IDC_COPY);
    EXPECT_EQ((std::vector<UINT>{IDC_CUT, IDC_COPY}), seen.commands);

    // While the owner is disabled (a modal dialog is up) the bar takes no taps.
    EnableWindow(owner, FALSE);
    Tap(IDC_CUT);
    EnableWindow(owner, TRUE);
    // Still the two commands from before: the tap on Cut while the owner was disabled added
    // nothing.
    EXPECT_EQ(2u, seen.commands.size());
}

TEST_F(MenuBarTest, ThreeMenusAndFiveToolsFitBesideThePanelButton)
{
    ASSERT_EQ(0, CommandBar_AddBitmap(bar, GetModuleHandleW(nullptr), IDB_TOOLS, 4, 16, 16));
    TBBUTTON buttons[] = {
        {0, IDC_CUT, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, 0},
        {1, IDC_COPY, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, 0},
        {2, IDC_PASTE, 0, BTNS_BUTTON, {}, 0, 0},
        {3, IDC_DELETE, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, 0},
        {0, 0, TBSTATE_ENABLED, BTNS_SEP, {}, 0, 0},
        {1, IDC_PROPERTIES, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, 0},
    };
    ASSERT_TRUE(SendMessageW(bar, TB_ADDBUTTONS, ARRAYSIZE(buttons), (LPARAM)buttons));
    RECT last = ButtonRect(IDC_PROPERTIES), barRect;
    GetClientRect(bar, &barRect);
    EXPECT_GT(last.right, 0);
    EXPECT_LE(last.right, barRect.right);
    RECT inScreen = last;
    // Two points are passed so that both corners of the rectangle are converted from the bar's
    // coordinates to the screen's.
    MapWindowPoints(bar, nullptr, (POINT *)&inScreen, 2);
    EXPECT_LE(inScreen.right, 240 - 20); // the input panel's button keeps the right end
}

TEST_F(MenuBarTest, BitmapsAddUpAndMustMatchTheImageSize)
{
    HINSTANCE inst = GetModuleHandleW(nullptr);
    EXPECT_EQ(0, CommandBar_AddBitmap(bar, inst, IDB_TOOLS, 4, 16, 16));
    // Returns 4 because the first call filled images 0 to 3. Two more bring the list to 6, and the
    // refused calls below must leave that count alone.
    EXPECT_EQ(4, CommandBar_AddBitmap(bar, inst, IDB_TOOLS, 2, 16, 16));
    HIMAGELIST images = (HIMAGELIST)SendMessageW(bar, TB_GETIMAGELIST, 0, 0);
    EXPECT_EQ(6, ImageList_GetImageCount(images));
    EXPECT_EQ(-1, CommandBar_AddBitmap(bar, inst, IDB_TOOLS, 1, 32, 32));
    EXPECT_EQ(-1, CommandBar_AddBitmap(bar, inst, 4242, 1, 16, 16));
    EXPECT_EQ(-1, CommandBar_AddBitmap(bar, inst, IDB_TOOLS, 5, 16, 16)); // the bitmap holds four
    // The owner is a plain window, not a toolbar, so it cannot take images.
    EXPECT_EQ(-1, CommandBar_AddBitmap(owner, inst, IDB_TOOLS, 4, 16, 16));
    EXPECT_EQ(6, ImageList_GetImageCount(images));
}

std::wstring TipOf(HWND bar, int command)
{
    HWND tips = (HWND)SendMessageW(bar, TB_GETTOOLTIPS, 0, 0);
    wchar_t text[80] = L"";
    TTTOOLINFOW ti = {};
    ti.cbSize = sizeof ti;
    // The tooltip control finds a tool by window and id together, and the bar's tools go by
    // command id. Without a tip the buffer stays empty.
    ti.hwnd = bar;
    ti.uId = command;
    ti.lpszText = text;
    SendMessageW(tips, TTM_GETTEXTW, ARRAYSIZE(text), (LPARAM)&ti);
    return text;
}

TEST_F(MenuBarTest, TipsFollowTheButtonsSkippingSeparators)
{
    AddTools();
    // Five tips serve six buttons: three blanks for the menus, then Cut and Copy. The separator
    // between those two uses up no entry; if it did, Copy would be left without its text.
    LPCWSTR tips[] = {L"", L"", L"", L"Cut", L"Copy"};
    ASSERT_TRUE(SendMessageW(bar, TB_SETTOOLTIPS, ARRAYSIZE(tips), (LPARAM)tips));
    EXPECT_EQ(WM_USER + 81, TB_SETTOOLTIPS);
    EXPECT_EQ(L"Cut", TipOf(bar, IDC_CUT));
    EXPECT_EQ(L"Copy", TipOf(bar, IDC_COPY));
    EXPECT_EQ(L"", TipOf(bar, IDC_FILEBTN));
}

TEST_F(MenuBarTest, GoesWithItsOwner)
{
    // Fetched while the bar still exists, as a destroyed window has no ancestor to ask for.
    HWND frame = GetAncestor(bar, GA_ROOT);
    DestroyWindow(owner);
    // Keeps TearDown from destroying the same window again.
    owner = nullptr;
    EXPECT_FALSE(IsWindow(bar));
    EXPECT_FALSE(IsWindow(frame));
}

// Menu bars of this process (tests of other processes may run at the same time).
int CountMenuBars()
{
    int n = 0;
    // Each search resumes after the window found last, so every top-level bar is visited once.
    for (HWND h = FindWindowExW(nullptr, nullptr, L"CeShell.MenuBar", nullptr); h;
         h = FindWindowExW(nullptr, h, L"CeShell.MenuBar", nullptr)) {
        DWORD pid = 0;
        GetWindowThreadProcessId(h, &pid);
        // The comparison adds 1 for a bar of this process and 0 for others.
        n += pid == GetCurrentProcessId();
    }
    return n;
}

TEST(MenuBarRefusals, DamagedOrMissingResourcesAndBadArgumentsMakeNoBar)
{
    Seen seen;
    HWND owner = CreateTestWindow(seen);
    // Taken before the refusals, so the closing comparison shows that no half-built bar was left
    // behind.
    int before = CountMenuBars();
    struct Case {
        const char *what;
        DWORD cbSize;
        HWND parent;
        UINT id;
    } cases[] = {
        {"template cut short", 32, owner, IDM_BROKEN},
        {"no such template", 32, owner, 4242},
        {"template names a missing menu", 32, owner, IDM_NOMENU},
        {"no owner", 32, nullptr, IDM_BAR},
        {"size of nothing", 0, owner, IDM_BAR},
    };
    for (const Case &c : cases) {
        SHMENUBARINFO mbi = {};
        mbi.cbSize = c.cbSize;
        mbi.hwndParent = c.parent;
        mbi.nToolBarId = c.id;
        mbi.hInstRes = GetModuleHandleW(nullptr);
        EXPECT_FALSE(SHCreateMenuBar(&mbi)) << c.what;
        EXPECT_EQ(nullptr, mbi.hwndMB) << c.what;
    }
    EXPECT_FALSE(SHCreateMenuBar(nullptr));
    EXPECT_EQ(before, CountMenuBars());
    DestroyWindow(owner);
}

} // namespace
