// The test helpers that answer modal dialogs and wait on conditions.
#include "harness/harness.h"

#include <gtest/gtest.h>

namespace {

TEST(DialogScript, AnswersMessageBoxesInOrderAndRecordsThem)
{
    DialogScript script;
    script.answers.resize(2);
    script.answers[0].button = IDNO;
    script.answers[1].button = IDOK;
    // The script must be running before the first box opens, since MessageBoxW does not return
    // until its box is answered.
    BeginDialogScript(script);
    int first = MessageBoxW(nullptr, L"Are you sure?", L"Warning", MB_YESNO | MB_ICONEXCLAMATION);
    int second = MessageBoxW(nullptr, L"Done.", L"Setup", MB_OK | MB_ICONHAND);
    // Only two answers were given, so this third box falls outside the script. It has a Cancel
    // button, which makes the result distinct from OK.
    int third = MessageBoxW(nullptr, L"Unexpected", L"Other", MB_OKCANCEL);
    EndDialogScript();

    EXPECT_EQ(IDNO, first);
    EXPECT_EQ(IDOK, second);
    EXPECT_EQ(IDCANCEL, third) << "dialogs beyond the script are cancelled";
    // Boxes beyond the script are recorded too, so a test can find out about a dialog it did not
    // expect.
    ASSERT_EQ(3u, script.seen.size());
    EXPECT_EQ(L"Warning", script.seen[0].caption);
    EXPECT_EQ(L"Are you sure?", script.seen[0].text);
    EXPECT_EQ((std::vector<int>{IDYES, IDNO}), script.seen[0].buttons);
    EXPECT_EQ((UINT)MB_ICONEXCLAMATION, MessageBoxIconOf(script.seen[0]));
    EXPECT_EQ(L"Done.", script.seen[1].text);
    EXPECT_EQ((UINT)MB_ICONHAND, MessageBoxIconOf(script.seen[1]));
    // The third box was opened without an icon flag, which reads as 0.
    EXPECT_EQ(0u, MessageBoxIconOf(script.seen[2]));
}

// Hands the text of edit 100 to the caller when OK or Cancel is pressed, and ends the dialog with
// that button's id. The target is a std::wstring whose address must be in DWLP_USER by then; this
// procedure does not put it there itself, so the caller has to do so at WM_INITDIALOG.
INT_PTR CALLBACK EchoDialog(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_INITDIALOG)
        return TRUE;
    if (msg == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        wchar_t text[64];
        // At most 63 characters fit beside the terminating zero; longer text is cut.
        GetDlgItemTextW(dlg, 100, text, ARRAYSIZE(text));
        *(std::wstring *)GetWindowLongPtrW(dlg, DWLP_USER) = text;
        EndDialog(dlg, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

// A dialog template in memory: caption "Name", an edit 100, OK and Cancel.
std::vector<WORD> EchoTemplate()
{
    std::vector<WORD> t;
    // The template is built from 16-bit words, so an even count means the next one falls on a
    // DWORD boundary.
    auto align = [&] { if (t.size() % 2) t.push_back(0); };
    auto str = [&](const wchar_t *s) { for (; *s; ++s) t.push_back(*s); t.push_back(0); };
    auto dword = [&](DWORD v) { t.push_back(LOWORD(v)); t.push_back(HIWORD(v)); };
    dword(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_VISIBLE);
    dword(0);
    // The number of controls; it must match the rows of items below.
    t.push_back(3);
    t.insert(t.end(), {0, 0, 120, 60});
    // Two zero words: no menu, and the standard dialog class. The style has no DS_SETFONT, so no
    // font data follows the caption.
    t.push_back(0);
    t.push_back(0);
    str(L"Name");
    struct { DWORD style; short x, y, cx, cy; WORD id; WORD cls; const wchar_t *text; } items[] = {
        {WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 5, 5, 110, 12, 100, 0x0081, L""},
        {WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, 5, 40, 50, 14, IDOK, 0x0080, L"OK"},
        {WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 65, 40, 50, 14, IDCANCEL, 0x0080, L"Cancel"},
    };
    // Each control must start on a DWORD boundary. The header takes 11 words and the caption 5, so
    // the first control starts at word 16. It takes 13 words and ends at 29, so one zero word
    // moves the second to 30.
    for (auto &i : items) {
        while (t.size() % 2) t.push_back(0);
        if ((t.size() * 2) % 4) t.push_back(0); // DWORD alignment
        dword(i.style);
        dword(0);
        // The value 0xFFFF says that the next word is the number of a predefined control class and
        // not the start of a class name.
        t.insert(t.end(), {(WORD)i.x, (WORD)i.y, (WORD)i.cx, (WORD)i.cy, i.id, 0xFFFF, i.cls});
        str(i.text);
        // No creation data follows the control.
        t.push_back(0);
    }
    align();
    return t;
}

TEST(DialogScript, FillsEditsBeforePressingTheButton)
{
    std::vector<WORD> tmpl = EchoTemplate();
    DialogScript script;
    script.answers.resize(1);
    // Pairs of control id and text. They must be typed before the button is pressed, because
    // EchoDialog reads the edit at that moment.
    script.answers[0].edits = {{100, L"New Folder 2"}};
    script.answers[0].button = IDOK;
    BeginDialogScript(script);
    std::wstring typed;
    HWND owner = nullptr;
    INT_PTR r = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), (LPCDLGTEMPLATEW)tmpl.data(), owner,
                                        [](HWND d, UINT m, WPARAM w, LPARAM l) -> INT_PTR {
                                            // The address of typed arrives as the dialog's
                                            // parameter and is stored here before a button can be
                                            // pressed. The string outlives the dialog, because the
                                            // call returns only once the dialog has ended.
                                            if (m == WM_INITDIALOG)
                                                SetWindowLongPtrW(d, DWLP_USER, l);
                                            return EchoDialog(d, m, w, l);
                                        },
                                        (LPARAM)&typed);
    EndDialogScript();
    EXPECT_EQ(IDOK, r);
    EXPECT_EQ(L"New Folder 2", typed);
    ASSERT_EQ(1u, script.seen.size());
    EXPECT_EQ(L"Name", script.seen[0].caption);
    EXPECT_EQ((std::vector<std::wstring>{L"OK", L"Cancel"}), script.seen[0].buttonTexts);
}

// A global, because a lambda used as a timer procedure cannot capture a local variable.
bool g_fired;

TEST(WaitUntil, KeepsMessagesFlowingAndGivesUpAtItsBound)
{
    // The timer fires only if the wait dispatches the thread's messages.
    g_fired = false;
    UINT_PTR timer = SetTimer(nullptr, 0, 30, [](HWND, UINT, UINT_PTR, DWORD) { g_fired = true; });
    EXPECT_TRUE(WaitUntil([] { return g_fired; }, 2000));
    // The timer repeats until it is killed.
    KillTimer(nullptr, timer);
    DWORD start = GetTickCount();
    EXPECT_FALSE(WaitUntil([] { return false; }, 100));
    // Unsigned subtraction gives the right span even if the tick count wraps to 0 in between. The
    // check sets a lower bound only, so a slow machine does not fail it.
    EXPECT_GE(GetTickCount() - start, 100u);
}

} // namespace
