// The device screen as the device program reads it.
#define CE_HOST_SIDE
#include "ce_store.h"

#include <gtest/gtest.h>

TEST(Screen, WorkAreaIsBelowTheNavigationBar)
{
    RECT r = {};
    ASSERT_TRUE(CeSystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0));
    EXPECT_EQ(0, r.left);
    // The area runs from row 26 to row 320, which leaves programs 294 rows under the bar.
    EXPECT_EQ(26, r.top);
    EXPECT_EQ(240, r.right);
    EXPECT_EQ(320, r.bottom);
    EXPECT_FALSE(CeSystemParametersInfoW(SPI_GETWORKAREA, 0, nullptr, 0));
    // Other queries reach the desktop.
    NONCLIENTMETRICSW m = {};
    // The desktop reads cbSize to learn which form of the structure it may fill, so it has to be
    // set before the call.
    m.cbSize = sizeof m;
    EXPECT_TRUE(CeSystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof m, &m, 0));
}

TEST(Screen, TopLevelWindowsHaveNoCaptionUnlessTheyAskForOne)
{
    // WS_OVERLAPPED is 0, and the desktop by itself gives such a top-level window a caption, so
    // that row shows the caption being kept off.
    struct {
        DWORD style;
        bool caption;
    } cases[] = {{WS_VISIBLE, false}, {WS_OVERLAPPED, false}, {WS_CAPTION | WS_SYSMENU, true}, {WS_POPUP, false}};
    for (auto &c : cases) {
        HWND w = CeCreateWindowExW(0, L"STATIC", L"t", c.style, 0, 26, 100, 100, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, w);
        // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so the whole mask is compared; a
        // window with just a border does not count as captioned.
        EXPECT_EQ(c.caption, (GetWindowLongW(w, GWL_STYLE) & WS_CAPTION) == WS_CAPTION) << std::hex << c.style;
        RECT r;
        GetWindowRect(w, &r);
        EXPECT_EQ(26, r.top);
        DestroyWindow(w);
    }
    // Child windows keep their style.
    HWND parent = CeCreateWindowExW(0, L"STATIC", L"p", 0, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    HWND child = CeCreateWindowExW(0, L"STATIC", L"c", WS_CHILD, 0, 0, 10, 10, parent, nullptr, nullptr, nullptr);
    EXPECT_EQ(0, GetWindowLongW(child, GWL_STYLE) & WS_POPUP);
    DestroyWindow(parent);
}

TEST(Screen, ActivationWithTheLowBitBringsTheOwnedWindowForward)
{
    HWND main = CeCreateWindowExW(0, L"STATIC", L"main", WS_VISIBLE, 0, 26, 100, 100, nullptr, nullptr, nullptr, nullptr);
    // Without WS_CHILD the parent argument names an owner, so destroying main later destroys this
    // window too.
    HWND owned = CeCreateWindowExW(0, L"STATIC", L"owned", WS_VISIBLE, 10, 40, 50, 50, main, nullptr, nullptr, nullptr);
    HWND other = CeCreateWindowExW(0, L"STATIC", L"other", WS_VISIBLE, 120, 26, 50, 50, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(main && owned && other);
    // The owned pop-up was the last active window of the program, then another one came forward.
    SetForegroundWindow(owned);
    SetForegroundWindow(other);
    ASSERT_EQ(other, GetForegroundWindow());

    EXPECT_TRUE(CeSetForegroundWindow((HWND)((ULONG_PTR)main | 1)));
    EXPECT_EQ(owned, GetForegroundWindow()) << "with the low bit, the window and its owned pop-up";
    // Puts the other window in front again, so that the second call starts from the same state as
    // the first.
    SetForegroundWindow(other);
    EXPECT_TRUE(CeSetForegroundWindow(main));
    EXPECT_EQ(main, GetForegroundWindow()) << "without it, the window itself";

    DestroyWindow(main);
    DestroyWindow(other);
    // The handle is stale by now, and the low bit must not hide that.
    EXPECT_FALSE(CeSetForegroundWindow((HWND)((ULONG_PTR)main | 1)));
}
