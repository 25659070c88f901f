// Tap and hold on a tree view: GN_CONTEXTMENU with the item and the point while the stylus is
// still down, after a right click too; a quick tap and a drag stay what they are.
#include "shell_fixture.h"
#include "shell_test_res.h"

#include <gtest/gtest.h>

namespace {

// Posts stylus and mouse messages to a tree view and checks what its parent window is told: a
// hold, a tap or a drag. SetUp builds the recording window, an empty menu bar and a tree with two
// items; Down and Up then play a press, and the results are read from seen. Down only posts, so
// nothing happens until the test pumps or waits. The last test leaves the tree out and calls
// SHRecognizeGesture directly on a plain child window.
struct TapHoldTest : ::testing::Test {
    Seen seen;
    HWND owner = nullptr;
    HWND tree = nullptr;
    HTREEITEM alpha = nullptr, beta = nullptr;

    void SetUp() override
    {
        owner = CreateTestWindow(seen);
        // As the device program does: the menu bar first, then the tree.
        SHMENUBARINFO mbi = {};
        mbi.cbSize = sizeof mbi;
        mbi.hwndParent = owner;
        mbi.dwFlags = SHCMBF_EMPTYBAR;
        ASSERT_TRUE(SHCreateMenuBar(&mbi));
        tree = CreateWindowExW(0, WC_TREEVIEWW, L"", WS_CHILD | WS_VISIBLE | TVS_HASLINES | TVS_SHOWSELALWAYS, 0, 1,
                               240, 200, owner, (HMENU)77, nullptr, nullptr);
        ASSERT_TRUE(tree);
        alpha = Insert(L"Alpha");
        beta = Insert(L"Beta");
        SetPressOpen(false);
    }
    void TearDown() override
    {
        // A failed ASSERT can end a test between Down and Up; the flag is shared by the whole
        // process and must not stay set for the next one.
        SetPressOpen(false);
        DestroyWindow(owner);
        PumpMessages(0);
    }

    HTREEITEM Insert(const wchar_t *text)
    {
        TVINSERTSTRUCTW tis = {};
        tis.hParent = TVI_ROOT;
        tis.hInsertAfter = TVI_LAST;
        tis.item.mask = TVIF_TEXT;
        tis.item.pszText = (LPWSTR)text;
        return TreeView_InsertItem(tree, &tis);
    }

    // TRUE asks for the rectangle of the text alone, so the point lands on the caption and not on
    // the empty part of the row. It is in the tree's client coordinates.
    POINT CentreOf(HTREEITEM item)
    {
        RECT rc = {};
        TreeView_GetItemRect(tree, item, &rc, TRUE);
        return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    }

    // The flag is set before posting, so it already holds when the tree gets to the press.
    void Down(POINT pt, UINT message = WM_LBUTTONDOWN)
    {
        SetPressOpen(true);
        PostMessageW(tree, message, message == WM_RBUTTONDOWN ? MK_RBUTTON : MK_LBUTTON, At(pt.x, pt.y));
    }
    // Pumps before clearing the flag, so the press counts as open until the button-up has been
    // handled.
    void Up(POINT pt, UINT message = WM_LBUTTONUP)
    {
        PostMessageW(tree, message, 0, At(pt.x, pt.y));
        PumpMessages(0);
        SetPressOpen(false);
    }
};

TEST_F(TapHoldTest, HeldStylusNotifiesTheParentWithItemAndPointWhileStillDown)
{
    POINT pt = CentreOf(beta);
    Down(pt);
    ASSERT_TRUE(WaitUntil([&] { return !seen.holds.empty(); }, 3000));
    EXPECT_TRUE(seen.heldWhileDown);
    Up(pt);
    // Leaves time for a second hold or a late click to arrive before they are counted.
    PumpMessages(100);

    ASSERT_EQ(1u, seen.holds.size());
    const NMRGINFO &nm = seen.holds[0];
    EXPECT_EQ(tree, nm.hdr.hwndFrom);
    EXPECT_EQ(77u, nm.hdr.idFrom);
    EXPECT_EQ((DWORD_PTR)beta, nm.dwItemSpec);
    // The press was posted in the tree's client coordinates, but the notification carries screen
    // coordinates.
    POINT screen = pt;
    ClientToScreen(tree, &screen);
    EXPECT_EQ(screen.x, nm.ptAction.x);
    EXPECT_EQ(screen.y, nm.ptAction.y);
    EXPECT_EQ(beta, TreeView_GetSelection(tree)); // the menu acts on the held item
    EXPECT_EQ(0, seen.clicks);                    // the held press was no tap
}

TEST_F(TapHoldTest, RightClickNotifiesAtOnce)
{
    POINT pt = CentreOf(alpha);
    Down(pt, WM_RBUTTONDOWN);
    // The limit is 500 ms here against 3000 for a held stylus, as a right click has no hold to
    // wait for.
    ASSERT_TRUE(WaitUntil([&] { return !seen.holds.empty(); }, 500));
    EXPECT_TRUE(seen.heldWhileDown);
    Up(pt, WM_RBUTTONUP);
    EXPECT_EQ((DWORD_PTR)alpha, seen.holds[0].dwItemSpec);
    EXPECT_EQ(alpha, TreeView_GetSelection(tree));
}

TEST_F(TapHoldTest, QuickTapIsATapAndNoHold)
{
    POINT pt = CentreOf(beta);
    Down(pt);
    // Nothing is pumped between Down and Up, so the button-up is already queued when the tree
    // handles the press.
    Up(pt);
    // Waits past the hold delay, so a hold that came late in spite of the tap would be caught.
    PumpMessages(CE_HOLD_DELAY_MS + 300);
    EXPECT_TRUE(seen.holds.empty());
    EXPECT_EQ(1, seen.clicks);
    EXPECT_EQ(beta, TreeView_GetSelection(tree));
}

TEST_F(TapHoldTest, StylusMovedAwayStartsADragInstead)
{
    POINT pt = CentreOf(alpha);
    Down(pt);
    // Queued right behind the press, so the move is seen before the hold delay can run out.
    PostMessageW(tree, WM_MOUSEMOVE, MK_LBUTTON, At(pt.x + 30, pt.y + 20));
    PumpMessages(CE_HOLD_DELAY_MS + 300);
    Up(POINT{pt.x + 30, pt.y + 20});
    EXPECT_TRUE(seen.holds.empty());
    EXPECT_EQ(1, seen.dragStarts);
}

TEST_F(TapHoldTest, HoldBelowTheItemsNamesNoItem)
{
    // Below the two rows, yet still inside the tree, which is 200 high.
    POINT pt = {100, 180};
    Down(pt);
    ASSERT_TRUE(WaitUntil([&] { return !seen.holds.empty(); }, 3000));
    Up(pt);
    EXPECT_EQ(0u, seen.holds[0].dwItemSpec);
}

TEST(Gesture, SHRecognizeGestureAnswersTheHoldAndZeroForATap)
{
    Seen seen;
    HWND owner = CreateTestWindow(seen);
    HWND child = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, owner, (HMENU)5, nullptr,
                                 nullptr);
    SHRGINFO shrg = {sizeof shrg, child, {10, 10}, SHRG_RETURNCMD};
    EXPECT_EQ((DWORD)GN_CONTEXTMENU, SHRecognizeGesture(&shrg)); // nothing comes up: held
    // SHRG_RETURNCMD gives the answer to the caller alone; with SHRG_NOTIFYPARENT below, the
    // parent is told as well.
    EXPECT_TRUE(seen.holds.empty());

    shrg.dwFlags = SHRG_NOTIFYPARENT;
    EXPECT_EQ((DWORD)GN_CONTEXTMENU, SHRecognizeGesture(&shrg));
    ASSERT_EQ(1u, seen.holds.size());
    EXPECT_EQ(child, seen.holds[0].hdr.hwndFrom);

    // Queued before the call, so the wait finds it and the answer is 0, a tap.
    PostMessageW(child, WM_LBUTTONUP, 0, At(10, 10));
    EXPECT_EQ(0u, SHRecognizeGesture(&shrg));
    // The button-up that ended the wait is left for the window.
    MSG msg;
    EXPECT_TRUE(PeekMessageW(&msg, child, WM_LBUTTONUP, WM_LBUTTONUP, PM_REMOVE));
    // The button-up was taken off the queue above, so the 0 now comes from the bad size and not
    // from a tap.
    shrg.cbSize = 0;
    EXPECT_EQ(0u, SHRecognizeGesture(&shrg));
    DestroyWindow(owner);
}

} // namespace
