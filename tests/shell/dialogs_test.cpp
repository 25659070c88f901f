// Full-screen dialogs, the navigation bar's "ok", and the input panel.
#include "shell_fixture.h"
#include "shell_test_res.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs dialog IDD_FULL modally: WM_INITDIALOG calls SHInitDialog with `flags` (and SHDoneButton
// with `done` when set), then `act` runs once from inside the dialog's loop.
struct DialogRun {
    DWORD flags = 0;
    DWORD done = 0;
    std::function<void(HWND)> act;
    RECT rect = {};
    LONG_PTR style = 0;
    bool sipUpAtInit = false;
    bool answered = false;
    INT_PTR result = 0;
};

INT_PTR CALLBACK RunProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    DialogRun *run = (DialogRun *)GetWindowLongPtrW(dlg, DWLP_USER);
    switch (message) {
    case WM_INITDIALOG: {
        run = (DialogRun *)lParam;
        SetWindowLongPtrW(dlg, DWLP_USER, lParam);
        SHINITDLGINFO info = {SHIDIM_FLAGS, dlg, run->flags};
        EXPECT_TRUE(SHInitDialog(&info));
        if (run->done) {
            EXPECT_TRUE(SHDoneButton(GetDlgItem(dlg, IDC_EDIT), run->done)); // any window of the dialog
        }
        GetWindowRect(dlg, &run->rect);
        run->style = GetWindowLongPtrW(dlg, GWL_STYLE);
        run->sipUpAtInit = CeShellSipIsUp();
        SetTimer(dlg, 1, 100, nullptr);
        return TRUE;
    }
    case WM_TIMER:
        KillTimer(dlg, wParam);
        if (wParam == 2) { // nothing answered the dialog: give up
            EndDialog(dlg, -2);
            return TRUE;
        }
        if (run->act)
            run->act(dlg);
        SetTimer(dlg, 2, 3000, nullptr);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            run->answered = true;
            EndDialog(dlg, LOWORD(wParam));
            return TRUE;
        }
        break;
    }
    return FALSE;
}

INT_PTR RunDialog(DialogRun &run)
{
    Seen seen;
    HWND owner = CreateTestWindow(seen);
    run.result = DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_FULL), owner, RunProc, (LPARAM)&run);
    DestroyWindow(owner);
    PumpMessages(0);
    return run.result;
}

// Taps the navigation bar's "ok" as the stylus would, down and up on it, until the dialog has
// its answer. The bar answers the active window; windows of tests running beside this one may
// take that for a moment, so a tap that found another window active is tried again.
bool TapOk(HWND dlg, DialogRun &run)
{
    for (int attempt = 0; attempt < 10 && !run.answered; attempt++) {
        RECT ok;
        if (!WaitUntil([&] { return SetForegroundWindow(dlg) && CeShellOkRect(&ok); }, 2000))
            return false;
        HWND nav = CeShellNavBar();
        POINT pt = {(ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2};
        ScreenToClient(nav, &pt);
        PostMessageW(nav, WM_LBUTTONDOWN, MK_LBUTTON, At(pt.x, pt.y));
        PostMessageW(nav, WM_LBUTTONUP, 0, At(pt.x, pt.y));
        WaitUntil([&] { return run.answered; }, 300);
    }
    return run.answered;
}

TEST(FullScreenDialog, FillsTheWorkAreaWithoutAFrameAndLowersThePanel)
{
    ASSERT_TRUE(SipShowIM(SIPF_ON));
    DialogRun run;
    run.flags = SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN;
    EXPECT_EQ(13u, run.flags);
    run.act = [](HWND dlg) { PostMessageW(dlg, WM_COMMAND, IDCANCEL, 0); };
    RunDialog(run);
    EXPECT_EQ(0, run.rect.left);
    EXPECT_EQ(26, run.rect.top);
    EXPECT_EQ(240, run.rect.right);
    EXPECT_EQ(294, run.rect.bottom);
    EXPECT_FALSE(run.style & WS_CAPTION);
    EXPECT_FALSE(run.sipUpAtInit);
}

TEST(FullScreenDialog, SizesForTheOtherFlags)
{
    struct Case {
        DWORD flags;
        bool sipUp;
        LONG bottom;
    } cases[] = {
        {SHIDIF_FULLSCREENNOMENUBAR, false, 320},
        {SHIDIF_SIZEDLG, true, 294 - CE_SIP_HEIGHT}, // above the raised panel
        {SHIDIF_SIZEDLG, false, 294},
    };
    for (const Case &c : cases) {
        SipShowIM(c.sipUp ? SIPF_ON : SIPF_OFF);
        DialogRun run;
        run.flags = c.flags;
        run.act = [](HWND dlg) { PostMessageW(dlg, WM_COMMAND, IDCANCEL, 0); };
        RunDialog(run);
        EXPECT_EQ(26, run.rect.top) << c.flags;
        EXPECT_EQ(c.bottom, run.rect.bottom) << c.flags;
        EXPECT_EQ(240, run.rect.right) << c.flags;
    }
    SipShowIM(SIPF_OFF);
}

TEST(FullScreenDialog, WithoutSizingFlagsKeepsItsTemplateSizeAndFrame)
{
    DialogRun run;
    run.flags = SHIDIF_DONEBUTTON;
    run.act = [](HWND dlg) { PostMessageW(dlg, WM_COMMAND, IDCANCEL, 0); };
    RunDialog(run);
    EXPECT_TRUE(run.style & WS_CAPTION);
    EXPECT_LT(run.rect.right - run.rect.left, 240);
}

TEST(NavigationBarOk, SendsIdokToADoneButtonDialog)
{
    DialogRun run;
    run.flags = SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN;
    bool tapped = false;
    run.act = [&](HWND dlg) { tapped = TapOk(dlg, run); };
    EXPECT_EQ(IDOK, RunDialog(run));
    EXPECT_TRUE(tapped);
}

TEST(NavigationBarOk, IsNotOfferedAfterSHDoneButtonHide)
{
    DialogRun run;
    run.flags = SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN;
    run.done = SHDB_HIDE;
    bool offered = true;
    run.act = [&](HWND dlg) {
        RECT ok;
        PumpMessages(300);
        offered = CeShellOkRect(&ok) != FALSE;
        // A tap where the "ok" would be does nothing either.
        HWND nav = CeShellNavBar();
        PostMessageW(nav, WM_LBUTTONDOWN, MK_LBUTTON, At(225, 13));
        PostMessageW(nav, WM_LBUTTONUP, 0, At(225, 13));
        PumpMessages(200);
        PostMessageW(dlg, WM_COMMAND, IDCANCEL, 0);
    };
    EXPECT_EQ(IDCANCEL, RunDialog(run));
    EXPECT_FALSE(offered);
}

TEST(NavigationBarOk, SHDoneButtonShowOffersItToAnyWindow)
{
    DialogRun run;
    run.done = SHDB_SHOW; // no SHIDIF_DONEBUTTON
    run.act = [&](HWND dlg) { TapOk(dlg, run); };
    EXPECT_EQ(IDOK, RunDialog(run));
    EXPECT_FALSE(SHDoneButton(nullptr, SHDB_HIDE));
}

TEST(InputPanel, RaisedAboveTheMenuBarAndLowered)
{
    ASSERT_TRUE(SipShowIM(SIPF_ON));
    EXPECT_TRUE(CeShellSipIsUp());
    RECT rc;
    GetWindowRect(CeShellSipWindow(), &rc);
    EXPECT_EQ(0, rc.left);
    EXPECT_EQ(240, rc.right);
    EXPECT_EQ(294, rc.bottom);
    EXPECT_EQ(294 - CE_SIP_HEIGHT, rc.top);
    EXPECT_TRUE(IsWindowVisible(CeShellSipWindow()));
    ASSERT_TRUE(SipShowIM(SIPF_OFF));
    EXPECT_FALSE(CeShellSipIsUp());
    EXPECT_FALSE(IsWindowVisible(CeShellSipWindow()));
    EXPECT_FALSE(SipShowIM(7));
    EXPECT_FALSE(CeShellSipIsUp());
}

TEST(InputPanel, KeysTypeIntoTheFocusedControl)
{
    Seen seen;
    HWND hwnd = CreateTestWindow(seen);
    HWND edit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 10, 10, 200, 20, hwnd, (HMENU)5, nullptr,
                                nullptr);
    SetFocus(edit);
    ASSERT_TRUE(SipShowIM(SIPF_ON));
    HWND sip = CeShellSipWindow();
    auto tap = [&](int x, int y) {
        PostMessageW(sip, WM_LBUTTONDOWN, MK_LBUTTON, At(x, y));
        PostMessageW(sip, WM_LBUTTONUP, 0, At(x, y));
        PumpMessages(50);
    };
    // Keys go to the active window; windows of tests running beside this one may take it for a
    // moment, so the typing is tried again when they did.
    wchar_t text[32] = L"";
    for (int attempt = 0; attempt < 5 && wcscmp(text, L"qZ ") != 0; attempt++) {
        SetWindowTextW(edit, L"");
        bool ours = true;
        auto activeTap = [&](int x, int y) {
            WaitUntil([&] { return SetForegroundWindow(hwnd) && GetForegroundWindow() == hwnd; }, 2000);
            SetFocus(edit); // a plain window does not give the focus back to its control
            tap(x, y);
            ours = ours && GetForegroundWindow() == hwnd;
        };
        activeTap(32, 24);  // q (second row, after Tab)
        activeTap(18, 56);  // Shift (fourth row)
        activeTap(44, 56);  // z, shifted
        activeTap(100, 72); // space
        WaitUntil([&] { return GetWindowTextW(edit, text, 32) >= 3; }, ours ? 2000 : 200);
    }
    EXPECT_STREQ(L"qZ ", text);
    SipShowIM(SIPF_OFF);
    DestroyWindow(hwnd);
}

} // namespace
