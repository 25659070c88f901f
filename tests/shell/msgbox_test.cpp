// Message boxes as the handheld shows them: within the 240-pixel screen, the text whole.
#include "shell_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Shows message boxes with CeMessageBoxW and checks that box, text and OK button lie properly
// within each other and on the screen. ShowBox hands over a scripted action that runs while the
// box is up, fills a BoxLayout from the live windows and posts OK. The test compares the
// rectangles, all in screen coordinates, once the box has gone. The height the text needs is
// measured afresh, so a cut or covered line is noticed even where the label's own rectangle fits.
struct BoxLayout {
    RECT box = {}, text = {}, button = {};
    std::wstring shownText;
    int textLines = 0;
    LONG textEnd = 0; // where the text's last line ends on the screen
};

// Shows a message box and reads its layout while it is up, then presses OK.
BoxLayout ShowBox(const wchar_t *text, UINT type)
{
    BoxLayout layout;
    DialogScript script;
    DialogAnswer answer;
    answer.action = [&](HWND box) {
        GetWindowRect(box, &layout.box);
        // The text label of a message box has the control ID 0xFFFF, which is IDC_STATIC (-1) as a
        // 16-bit number.
        HWND label = GetDlgItem(box, 0xFFFF);
        GetWindowRect(label, &layout.text);
        wchar_t shown[512] = L"";
        GetWindowTextW(label, shown, ARRAYSIZE(shown));
        layout.shownText = shown;
        // How many lines the text needs at the width it was given, in its own font.
        HDC dc = GetDC(label);
        // A fresh DC holds the system font, so without this the text would be measured in the
        // wrong one; the old font goes back before the DC is released.
        HGDIOBJ old = SelectObject(dc, (HFONT)SendMessageW(label, WM_GETFONT, 0, 0));
        // Only the width counts here: DT_CALCRECT with DT_WORDBREAK keeps it and moves the bottom
        // down to fit the wrapped lines.
        RECT measure = {0, 0, layout.text.right - layout.text.left, 0};
        DrawTextW(dc, shown, -1, &measure, DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX);
        TEXTMETRICW metrics;
        GetTextMetricsW(dc, &metrics);
        SelectObject(dc, old);
        ReleaseDC(label, dc);
        // With a line height of 13, for instance, a measured height of 39 gives 3 lines.
        layout.textLines = (measure.bottom - measure.top) / metrics.tmHeight;
        layout.textEnd = layout.text.top + (measure.bottom - measure.top);
        EXPECT_LE(measure.bottom - measure.top, layout.text.bottom - layout.text.top) << "the text is cut";
        GetWindowRect(GetDlgItem(box, IDOK), &layout.button);
        // Posted rather than sent, so the action returns before the box handles OK and closes.
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    };
    script.answers.push_back(answer);
    BeginDialogScript(script);
    EXPECT_EQ(IDOK, CeMessageBoxW(nullptr, text, L"Warning", type));
    EndDialogScript();
    EXPECT_EQ(1u, script.seen.size());
    return layout;
}

bool Inside(const RECT &inner, const RECT &outer)
{
    // Touching edges count as inside: a box from 0 to 240 fits a screen 240 wide.
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

TEST(HandheldMessageBox, StaysWithinTheScreenWithItsTextWhole)
{
    const RECT screen = {0, 0, CE_SCREEN_WIDTH, CE_SCREEN_HEIGHT};
    struct Case {
        const wchar_t *text;
        UINT type;
    } cases[] = {
        {L"There is no application associated with Field notes.xyz, Run the application first, then open "
         L"this file from within the application.", MB_OK | MB_ICONERROR},
        {L"Are you sure you want to delete 'A rather long file name for a handheld screen.txt' ?",
         MB_OK | MB_ICONEXCLAMATION},
        {L"Cannot copy file.", MB_OK | MB_ICONEXCLAMATION},
    };
    for (const Case &c : cases) {
        BoxLayout layout = ShowBox(c.text, c.type);
        EXPECT_TRUE(Inside(layout.box, screen)) << "box off the screen: " << layout.box.left << ".."
                                                << layout.box.right;
        EXPECT_TRUE(Inside(layout.text, layout.box)) << layout.text.left << "," << layout.text.top << ","
                                                     << layout.text.right << "," << layout.text.bottom << " in "
                                                     << layout.box.left << "," << layout.box.top << ","
                                                     << layout.box.right << "," << layout.box.bottom;
        EXPECT_TRUE(Inside(layout.button, layout.box));
        // Compared with the end of the measured text and not with the label's bottom, since a
        // label may be taller than its text.
        EXPECT_GE(layout.button.top, layout.textEnd) << "the button covers the text of case " << (&c - cases);
        EXPECT_EQ(layout.shownText, c.text);
    }
    EXPECT_GE(ShowBox(cases[0].text, cases[0].type).textLines, 3) << "a long text wraps";
}

} // namespace
